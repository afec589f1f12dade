// What a user pays for Korvel's open editor in a real X11 host: the built Korvel.so and
// Korvel.clap, loaded from beside this program as a Linux host loads them, each open in a
// window of a private Xvfb server while audio streams through at 48 kHz in real time and the
// host ticks the editor at 60 Hz. Per case it reports the CPU time of each thread of the
// process, of the process and of the X server, and the frames the editor showed.
//   bench_live [--seconds N] [Google Benchmark flags, e.g. --benchmark_filter=CLAP/freq]
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/live/LiveCase.h"
#include "bench/live/LiveScreen.h"
#include "bench/live/LiveSession.h"
#include "bench/live/LiveTable.h"

namespace {

using live::Format;
using live::LiveCase;
using live::Picture;

int serverPid = 0;

// Ctrl-C or a kill still stops the X server, which would otherwise outlive the program.
void StopServerAndDie(int signalNumber) {
  if (serverPid > 0 && kill(serverPid, SIGTERM) == 0) waitpid(serverPid, nullptr, 0);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

std::string FolderOfThisProgram() {
  char path[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string self = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
  const size_t slash = self.find_last_of('/');
  return slash == std::string::npos ? "." : self.substr(0, slash);
}

// Takes --seconds N (or --seconds=N) out of the arguments; false when its value is not a
// positive number.
bool TakeSeconds(int& argc, char** argv, double& seconds) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const char* value = nullptr;
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) value = argv[++i];
    else if (std::strncmp(argv[i], "--seconds=", 10) == 0) value = argv[i] + 10;
    else argv[kept++] = argv[i];
    if (!value) continue;
    char* end = nullptr;
    seconds = std::strtod(value, &end);
    if (!end || *end != '\0' || !(seconds > 0.0)) return false;
  }
  argc = kept;
  return true;
}

std::vector<LiveCase> Cases() {
  std::vector<LiveCase> cases;
  for (const Format format : {Format::Vst2, Format::Clap}) {
    for (const char* domain : {"Time", "Freq", "Phase"})
      for (const int scale : {1, 2}) cases.push_back({format, domain, scale, Picture::Streaming});
    cases.push_back({format, "Time", 1, Picture::Frozen});
    cases.push_back({format, "Time", 1, Picture::Stopped});
  }
  return cases;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10.0;
  if (!TakeSeconds(argc, argv, seconds)) {
    std::fprintf(stderr, "bench_live: --seconds takes a positive number of seconds\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  // Threads the plug-in starts from the main thread inherit its name; the figures go by
  // thread id, not by name.
  pthread_setname_np(pthread_self(), "main");

  live::LiveScreen screen;
  std::string failure;
  if (!screen.Start(failure)) {
    std::fprintf(stderr, "bench_live: no X server: %s\n", failure.c_str());
    return 1;
  }
  serverPid = screen.ServerPid();
  signal(SIGINT, StopServerAndDie);
  signal(SIGTERM, StopServerAndDie);

  const std::string folder = FolderOfThisProgram();
  for (const LiveCase& c : Cases()) {
    benchmark::RegisterBenchmark(live::CaseName(c).c_str(),
                                 [c, &screen, &folder, seconds](benchmark::State& state) {
                                   live::LiveSession session(c, screen, folder);
                                   if (!session.Failure().empty()) {
                                     state.SkipWithError(session.Failure().c_str());
                                     return;
                                   }
                                   live::LiveFigures figures;
                                   for (auto _ : state) figures = session.Measure(seconds);
                                   live::SetCounters(state, figures);
                                 })
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
  }
  live::LiveTable table(seconds);
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  return 0;
}
