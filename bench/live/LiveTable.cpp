/*
 * Turns LiveFigures into named Google Benchmark counters and prints its own table of them.
 * ReportContext prints the header once, ReportRuns prints a row per run by reading the same
 * counter names back and collects each run's label, and Finalize prints those labels and the final
 * load average below the table. The name constants are the only link between SetCounters and the
 * rows; a counter SetCounters does not set reads as 0 in its column.
 */
#include "bench/live/LiveTable.h"

#include <cstdio>
#include <cstdlib>

#include "bench/live/CpuTimes.h"

namespace live {

namespace {

constexpr const char* kAudio = "audio_pct";
constexpr const char* kMain = "main_pct";
constexpr const char* kOthers = "others_pct";
constexpr const char* kProcess = "process_pct";
constexpr const char* kServer = "xserver_pct";
constexpr const char* kCounter = "frame_counter_pct";
constexpr const char* kMsPerTick = "main_ms_per_tick";
constexpr const char* kTickMs = "tick_call_ms";
constexpr const char* kTicks = "ticks";
constexpr const char* kFrames = "frames";
constexpr const char* kKpxPerFrame = "kpx_per_frame";
constexpr const char* kBlocks = "blocks";
constexpr const char* kLoad = "load1";

// A counter the run lacks, as a failed run may, reads as 0.0 rather than failing.
double Value(const benchmark::BenchmarkReporter::Run& run, const char* name) {
  const auto at = run.counters.find(name);
  return at == run.counters.end() ? 0.0 : at->second.value;
}

}  // namespace

void SetCounters(benchmark::State& state, const LiveFigures& f) {
  state.counters[kAudio] = f.audio;
  state.counters[kMain] = f.main;
  state.counters[kOthers] = f.others;
  state.counters[kProcess] = f.process;
  state.counters[kServer] = f.server;
  state.counters[kCounter] = f.counter;
  state.counters[kMsPerTick] = f.mainMsPerTick;
  state.counters[kTickMs] = f.tickMsPerTick;
  state.counters[kTicks] = static_cast<double>(f.ticks);
  state.counters[kFrames] = static_cast<double>(f.frames);
  // Thousands of changed pixels per frame: 1,200,000 pixels over 300 frames gives 4.0; no frames
  // gives 0.
  state.counters[kKpxPerFrame] =
      f.frames > 0 ? static_cast<double>(f.pixels) / 1000.0 / static_cast<double>(f.frames) : 0.0;
  state.counters[kBlocks] = static_cast<double>(f.blocks);
  // atof takes only the number the text begins with; text that begins with no number gives 0.
  state.counters[kLoad] = std::atof(LoadAverages().c_str());
  // The label carries the case's notes to ReportRuns, which prints them after the table, not in
  // the row.
  state.SetLabel(f.notes);
}

bool LiveTable::ReportContext(const Context& context) {
  std::FILE* out = stdout;
  // The seconds per case come from the constructor; the other figures in this line are printed as
  // fixed text.
  std::fprintf(out, "bench_live: per case %g s of editor ticks at 60 Hz beside 48 kHz audio in blocks of 512\n",
               seconds);
  std::fprintf(out, "%d CPUs; load average %s\n", context.cpu_info.num_cpus, LoadAverages().c_str());
  std::fprintf(out, "CPU in %% of one core per thread of the host: audio, main (its loop and the editor's ticks),\n"
                    "the plug-in's own threads (others), the whole process without the frame counter, and Xvfb;\n"
                    "the kernel counts in 10 ms steps. ms/tick: the main thread's CPU per editor tick; in call:\n"
                    "of that, the CPU of the host's tick call (effEditIdle, CLAP's timer), the editor's drain,\n"
                    "draw and copy, to the nanosecond.\n"
                    "frames: shown in the editor's window, as XDamage reports them; kpx/frame: pixels each changed.\n\n");
  // Each heading's width matches its column in the row format of ReportRuns, so the two must
  // change together.
  std::fprintf(out, "%-6s %-13s %7s %7s %7s %8s %7s %8s %8s %6s %7s %10s %7s %6s\n", "module", "case", "audio%",
               "main%", "others%", "process%", "Xvfb%", "ms/tick", "in call", "ticks", "frames", "kpx/frame", "blocks",
               "load");
  // Flushing shows the header before the first case, which runs for seconds.
  std::fflush(out);
  return true;
}

void LiveTable::ReportRuns(const std::vector<Run>& runs) {
  std::FILE* out = stdout;
  for (const Run& run : runs) {
    const std::string& name = run.run_name.function_name;
    // The name splits at its first slash: "a/b/c" gives module "a" and case "b/c"; with no slash
    // the whole name is the module and the case is empty.
    const size_t slash = name.find('/');
    const std::string module = name.substr(0, slash), rest = slash == std::string::npos ? "" : name.substr(slash + 1);
    // A failed run prints its message in place of the figures and adds no note.
    if (run.error_occurred) {
      std::fprintf(out, "%-6s %-13s failed: %s\n", module.c_str(), rest.c_str(), run.error_message.c_str());
      continue;
    }
    std::fprintf(out, "%-6s %-13s %7.1f %7.1f %7.1f %8.1f %7.1f %8.2f %8.3f %6.0f %7.0f %10.1f %7.0f %6.2f\n",
                 module.c_str(), rest.c_str(), Value(run, kAudio), Value(run, kMain), Value(run, kOthers),
                 Value(run, kProcess), Value(run, kServer), Value(run, kMsPerTick), Value(run, kTickMs),
                 Value(run, kTicks), Value(run, kFrames),
                 Value(run, kKpxPerFrame), Value(run, kBlocks), Value(run, kLoad));
    if (!run.report_label.empty()) notes.push_back(module + " " + rest + ": " + run.report_label);
  }
  std::fflush(out);
}

void LiveTable::Finalize() {
  std::FILE* out = stdout;
  // Notes come after every row so long labels do not break the table's columns.
  for (const std::string& note : notes) std::fprintf(out, "%s\n", note.c_str());
  std::fprintf(out, "load average at the end: %s\n", LoadAverages().c_str());
}

}  // namespace live
