/*
 * Runs one case. Start loads the VST2 or CLAP module, sets its parameters, activates it, opens its
 * editor in a host window, attaches a damage counter and paced audio, then runs a one-second
 * run-in of ticks. Measure samples per-thread CPU, process and Xvfb CPU, frames, pixels and audio
 * blocks before and after a run of RunTicks, and turns the differences into percentages of one
 * core over the wall time. The destructor undoes these in order: audio first, then the counter and
 * plug-in, and the parent window last.
 */
#include "bench/live/LiveSession.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>
#include <vector>

#include "bench/live/CpuTimes.h"
#include "bench/live/LiveClapPlugin.h"
#include "bench/live/LiveVst2Plugin.h"
#include "tests/support/PrivateSettings.h"

namespace live {

namespace {

using Clock = LivePlugin::Clock;

// The middle of the graph (UI rectangle 80, 56 – 618, 362 of the editor), where a click freezes it.
constexpr int kGraphMiddleX = 349, kGraphMiddleY = 209;

// One snapshot of the counters; Measure takes one before and one after the run and subtracts them.
struct Sample {
  Clock::time_point at;
  std::vector<ThreadCpu> threads;
  double process = 0.0, server = 0.0;
  int64_t frames = 0, pixels = 0, blocks = 0;
};

// A thread absent from the earlier snapshot counts from 0, so one that started during the run is
// charged its whole CPU time.
double SecondsOf(const std::vector<ThreadCpu>& threads, pid_t tid) {
  const auto at = std::find_if(threads.begin(), threads.end(), [&](const ThreadCpu& t) { return t.tid == tid; });
  return at == threads.end() ? 0.0 : at->seconds;
}

}  // namespace

LiveSession::LiveSession(const LiveCase& c, LiveScreen& s, const std::string& moduleFolder) : screen(s) {
  // Start leaves a specific reason where it has one; this generic one covers a false return
  // without any.
  if (!Start(c, moduleFolder) && failure.empty()) failure = "the case could not start";
}

LiveSession::~LiveSession() {
  // PacedAudio holds a reference to *plugin, so it must go before the plug-in does.
  audio.reset();
  frames.reset();
  plugin.reset();
  if (parent) screen.Destroy(parent);
}

bool LiveSession::Start(const LiveCase& c, const std::string& moduleFolder) {
  // Every case starts at the editor's default size, whatever an earlier one stored.
  testsupport::ForgetStoredSettings();
  screen.SetScale(c.scale);
  plugin = c.format == Format::Vst2 ? LiveVst2Plugin::Open(moduleFolder + "/Korvel.so", failure)
                                    : LiveClapPlugin::Open(moduleFolder + "/Korvel.clap", failure);
  if (!plugin) return false;
  // The domain, with all four inputs shown.
  std::vector<std::pair<std::string, std::string>> settings = {
      {"Domain", c.domain}, {"Input 3", "on"}, {"Input 4", "on"}};
  // Only the Freq domain gets the larger FFT size; other domains keep the plug-in's default.
  if (c.domain == "Freq") settings.emplace_back("FFT Size", "16384");
  for (const auto& [name, text] : settings)
    if (!plugin->Set(name, text, failure)) return false;
  if (!plugin->Activate(failure)) return false;
  int askedWidth = 0, askedHeight = 0;
  // The plug-in calls this from OpenEditor; it records the size it was asked for and keeps the
  // window in parent so the destructor can destroy it even if a later step fails.
  const auto makeParent = [&](int w, int h) {
    askedWidth = w;
    askedHeight = h;
    return parent = screen.MakeParent(w, h);
  };
  if (!plugin->OpenEditor(c.scale, makeParent, failure)) return false;
  const graphics::XId editor = screen.OnlyChild(parent);
  if (!editor) {
    failure = "the editor made no window in the host's";
    return false;
  }
  // Hosts size their window again to what the editor reports once it is open; one that showed
  // less than the editor's window would leave part of its drawing unseen, so this one shows it all.
  int reportedWidth = 0, reportedHeight = 0, width = 0, height = 0;
  if (!plugin->EditorSize(reportedWidth, reportedHeight) || !screen.Size(editor, width, height)) {
    failure = "the editor reports no size";
    return false;
  }
  // The parent takes the larger of each side: a 700 × 500 window reporting 724 × 526 leaves the
  // parent at 724 × 526.
  screen.Resize(parent, std::max(width, reportedWidth), std::max(height, reportedHeight));
  const auto size = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  // A note is made only when the editor's window differs from the size it asked for before
  // opening.
  if (width != askedWidth || height != askedHeight)
    note = "asked for " + size(askedWidth, askedHeight) + " before opening, then made a " + size(width, height) +
           " window (reports " + size(reportedWidth, reportedHeight) + " once open)";
  // The counter watches the editor's own window, not the parent, so its frames are the editor's
  // drawing.
  frames = std::make_unique<DamageCounter>(screen.Name(), editor);
  if (!frames->Failure().empty()) {
    failure = frames->Failure();
    return false;
  }
  audio = std::make_unique<PacedAudio>(*plugin);
  // The run-in: the window shows, the settings take hold, the user clicks.
  const Clock::time_point start = Clock::now();
  RunTicks(start + std::chrono::milliseconds(500));
  // Editor coordinates scale with the screen: at scale 2 the click lands at 698, 418.
  if (c.picture == Picture::Frozen) screen.Click(editor, kGraphMiddleX * c.scale, kGraphMiddleY * c.scale);
  RunTicks(start + std::chrono::seconds(1));
  if (c.picture == Picture::Stopped) audio->Stop();
  return true;
}

int64_t LiveSession::RunTicks(Clock::time_point until) {
  // Integer division gives 16666666 ns per tick at 60 Hz.
  constexpr auto kPeriod = std::chrono::nanoseconds(1000000000 / kTickRate);
  int64_t ticks = 0;
  for (Clock::time_point next = Clock::now(); next < until;) {
    plugin->WaitUntil(next);
    const double before = CurrentThreadCpuSeconds();
    plugin->Tick();
    tickSeconds += CurrentThreadCpuSeconds() - before;
    ++ticks;
    const Clock::time_point now = Clock::now();
    // Late ticks are dropped rather than bunched: a tick finishing 40 ms after it was due moves
    // next on by three periods, to 50 ms after it, dropping two.
    do {
      next += kPeriod;
    } while (next < now);
  }
  // The last wait still serves the plug-in's requests, so the run ends at `until` and not at the
  // last tick.
  plugin->WaitUntil(until);
  return ticks;
}

LiveFigures LiveSession::Measure(double seconds) {
  const auto sample = [this] {
    Sample s;
    s.at = Clock::now();
    s.threads = ThreadCpuTimes();
    s.process = ProcessCpuSeconds();
    s.server = ProcessCpuSeconds(screen.ServerPid());
    s.frames = frames->Frames();
    s.pixels = frames->Pixels();
    s.blocks = audio->Blocks();
    return s;
  };
  const Sample before = sample();
  // Resetting here keeps the run-in's tick CPU out of this run's per-tick figure.
  tickSeconds = 0.0;
  LiveFigures f;
  f.ticks = RunTicks(before.at + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  const Sample after = sample();

  f.seconds = std::chrono::duration<double>(after.at - before.at).count();
  // Percent of one core: 0.5 s of CPU over a 5 s run gives 10.
  const auto percent = [&](double cpuSeconds) { return f.seconds > 0.0 ? 100.0 * cpuSeconds / f.seconds : 0.0; };
  // The main thread is the caller's, which runs RunTicks and so every Tick.
  const pid_t mainThread = CurrentThreadId(), audioThread = audio->ThreadId(), counterThread = frames->ThreadId();
  double others = 0.0, counter = 0.0;
  std::set<std::string> otherNames;
  for (const ThreadCpu& t : after.threads) {
    const double spent = t.seconds - SecondsOf(before.threads, t.tid);
    if (t.tid == mainThread) {
      f.main = percent(spent);
      // Main ms per tick holds all the main thread's CPU, including what WaitUntil serves between
      // ticks; tick ms per tick holds only the Tick calls.
      f.mainMsPerTick = f.ticks > 0 ? 1000.0 * spent / static_cast<double>(f.ticks) : 0.0;
      f.tickMsPerTick = f.ticks > 0 ? 1000.0 * tickSeconds / static_cast<double>(f.ticks) : 0.0;
    } else if (t.tid == audioThread) {
      f.audio = percent(spent);
    } else if (t.tid == counterThread) {
      counter = spent;
    } else {
      others += spent;
      otherNames.insert(t.name);
    }
  }
  f.others = percent(others);
  std::string threads;
  // The set gives each name once, in sorted order, joined by commas.
  for (const std::string& name : otherNames) threads += (threads.empty() ? "" : ", ") + name;
  f.notes = note;
  if (!threads.empty()) f.notes += (f.notes.empty() ? "" : "; ") + std::string("threads of its own: ") + threads;
  f.counter = percent(counter);
  // The frame counter's CPU is taken out so the process figure reflects the host and plug-in
  // alone.
  f.process = percent(after.process - before.process - counter);
  f.server = percent(after.server - before.server);
  f.frames = after.frames - before.frames;
  f.pixels = after.pixels - before.pixels;
  f.blocks = after.blocks - before.blocks;
  return f;
}

}  // namespace live
