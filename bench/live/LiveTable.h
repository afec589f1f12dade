#pragma once
// The live benchmark's figures as Google Benchmark counters (what --benchmark_out writes), and
// the table it prints of them, a row per case: Google Benchmark's own console would show
// fractions of a percent as "300m". [main-thread]
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/live/LiveCase.h"

namespace live {

// The figures of one case, and the machine's load as it ended, as the run's counters.
void SetCounters(benchmark::State& state, const LiveFigures& figures);

class LiveTable final : public benchmark::BenchmarkReporter {
public:
  explicit LiveTable(double secondsPerCase) : seconds(secondsPerCase) {}
  bool ReportContext(const Context& context) override;
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

private:
  double seconds;
  std::vector<std::string> notes;  // per case, printed below the table
};

}  // namespace live
