#pragma once
// One case of the live benchmark from start to end: the module loaded as a host loads it, its
// parameters set, its editor opened in a window of the host on the screen, the audio
// streaming, a second's run-in (with the click that freezes the picture, or the audio stopped
// after it), then the measured run of editor ticks at 60 Hz. Everything is undone as the
// session goes, whether the case could start or not. [main-thread]
#include <memory>
#include <string>

#include "bench/live/DamageCounter.h"
#include "bench/live/LiveCase.h"
#include "bench/live/LivePlugin.h"
#include "bench/live/LiveScreen.h"
#include "bench/live/PacedAudio.h"

namespace live {

class LiveSession {
public:
  static constexpr int kTickRate = 60;

  // The modules Korvel.so and Korvel.clap come from moduleFolder.
  LiveSession(const LiveCase& c, LiveScreen& screen, const std::string& moduleFolder);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Empty when the case runs, else why it could not start.
  const std::string& Failure() const noexcept { return failure; }
  // Runs the editor's ticks for `seconds` and measures what each thread spent meanwhile.
  LiveFigures Measure(double seconds);

private:
  bool Start(const LiveCase& c, const std::string& moduleFolder);
  // Host ticks at kTickRate until `until`; a tick the loop was too late for is dropped. Adds
  // the CPU time the tick calls take to tickSeconds.
  int64_t RunTicks(LivePlugin::Clock::time_point until);

  LiveScreen& screen;
  graphics::XId parent = 0;
  std::unique_ptr<LivePlugin> plugin;
  std::unique_ptr<DamageCounter> frames;
  std::unique_ptr<PacedAudio> audio;
  std::string failure;
  std::string note;  // what the case showed of the plug-in beside the figures
  double tickSeconds = 0.0;
};

}  // namespace live
