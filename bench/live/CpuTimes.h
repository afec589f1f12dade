#pragma once
// CPU time (user + system) as the kernel accounts it in /proc: of every thread of this process,
// of this process as a whole (threads that ended included) and of another process; the calling
// thread's own, finer; and the machine's load.
#include <sys/types.h>

#include <string>
#include <vector>

namespace live {

struct ThreadCpu {
  pid_t tid = 0;
  std::string name;  // its comm
  double seconds = 0.0;
};

// [thread-safe] The threads running now; empty when /proc cannot be read.
std::vector<ThreadCpu> ThreadCpuTimes();
// [thread-safe] A process's CPU seconds; 0 for this process; -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid = 0);
// [thread-safe] The calling thread's CPU seconds so far, to the nanosecond the scheduler
// counts (not in /proc's 10 ms steps).
double CurrentThreadCpuSeconds() noexcept;
// [thread-safe] The calling thread's id, as /proc/self/task names it.
pid_t CurrentThreadId() noexcept;
// [thread-safe] What else keeps the machine busy: the load averages over 1, 5 and 15 minutes
// ("0.52 0.58 0.59"); empty when unknown.
std::string LoadAverages();

}  // namespace live
