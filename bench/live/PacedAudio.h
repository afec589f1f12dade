#pragma once
// The host's audio thread ("audio"): streams the demo loop through a plug-in in blocks of 512
// frames, each sent when its time has come at 48 kHz (about 94 blocks a second), as a sound
// card's clock would ask for them. Everything it needs is made before the stream starts;
// inside it only waits, hands out the next block and calls the plug-in.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "bench/live/DemoLoop.h"
#include "bench/live/LivePlugin.h"

namespace live {

class PacedAudio {
public:
  // [main-thread] Starts the stream.
  explicit PacedAudio(LivePlugin& plugin);
  // [main-thread] Stops it.
  ~PacedAudio() { Stop(); }
  PacedAudio(const PacedAudio&) = delete;
  PacedAudio& operator=(const PacedAudio&) = delete;

  // [main-thread] Ends the stream after the block in progress; the plug-in's processing stops.
  void Stop();
  // [thread-safe]
  int64_t Blocks() const noexcept { return blocks.load(std::memory_order_relaxed); }
  // [thread-safe] The thread's id once it runs, 0 before.
  pid_t ThreadId() const noexcept { return tid.load(); }

private:
  void Run();

  LivePlugin& plugin;
  DemoLoop demo;
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::atomic<pid_t> tid{0};
  std::thread thread;
};

}  // namespace live
