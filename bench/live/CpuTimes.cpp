#include "bench/live/CpuTimes.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

namespace live {

namespace {

// The comm and utime + stime of a stat file; false when it cannot be read. The comm may hold
// spaces and parentheses: the fields resume after its last ')'.
bool ReadStat(const std::string& path, std::string& name, double& seconds) {
  std::ifstream file(path);
  std::string line;
  if (!std::getline(file, line)) return false;
  const size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  name = line.substr(open + 1, close - open - 1);
  std::istringstream fields(line.substr(close + 1));
  // state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt cmajflt, then utime stime.
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return false;
  seconds = static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return true;
}

}  // namespace

std::vector<ThreadCpu> ThreadCpuTimes() {
  std::vector<ThreadCpu> threads;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return threads;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    ThreadCpu thread;
    thread.tid = static_cast<pid_t>(std::atoi(entry->d_name));
    // A thread that ended meanwhile has no stat any more.
    if (ReadStat(std::string("/proc/self/task/") + entry->d_name + "/stat", thread.name, thread.seconds))
      threads.push_back(thread);
  }
  closedir(tasks);
  return threads;
}

double ProcessCpuSeconds(pid_t pid) {
  std::string name;
  double seconds = 0.0;
  const std::string path = pid == 0 ? std::string("/proc/self/stat") : "/proc/" + std::to_string(pid) + "/stat";
  return ReadStat(path, name, seconds) ? seconds : -1.0;
}

double CurrentThreadCpuSeconds() noexcept {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

pid_t CurrentThreadId() noexcept { return gettid(); }

std::string LoadAverages() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  if (!(file >> one >> five >> fifteen)) return {};
  return one + " " + five + " " + fifteen;
}

}  // namespace live
