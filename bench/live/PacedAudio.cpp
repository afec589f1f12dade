#include "bench/live/PacedAudio.h"

#include <pthread.h>

#include <chrono>

#include "bench/live/CpuTimes.h"

namespace live {

namespace {

constexpr uint32_t kBlock = LivePlugin::kMaxFrames;
constexpr auto kRate = static_cast<int64_t>(LivePlugin::kSampleRate);

// When block n is due, counted from the stream's start without rounding piling up.
std::chrono::nanoseconds BlockStart(int64_t n) { return std::chrono::nanoseconds(n * kBlock * 1000000000 / kRate); }

}  // namespace

PacedAudio::PacedAudio(LivePlugin& p) : plugin(p) { thread = std::thread([this] { Run(); }); }

void PacedAudio::Stop() {
  stop.store(true);
  if (thread.joinable()) thread.join();
}

void PacedAudio::Run() {
  pthread_setname_np(pthread_self(), "audio");
  tid = CurrentThreadId();
  plugin.StartProcessing();
  // Block n is due n block times after the start; a late block is sent at once, and the
  // stream keeps to its clock rather than drifting by the delay.
  const auto start = LivePlugin::Clock::now();
  for (int64_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
    std::this_thread::sleep_until(start + BlockStart(n));
    plugin.Process(demo.Next(kBlock), kBlock);
    blocks.fetch_add(1, std::memory_order_relaxed);
  }
  plugin.StopProcessing();
}

}  // namespace live
