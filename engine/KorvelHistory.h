#pragma once
// A channel's display history: its newest kSamples samples, oldest first, in one contiguous
// run. The run slides forward through a longer buffer as samples arrive and moves back to the
// buffer's start only when it reaches the end, so a drain copies its new samples, not the
// whole history.
#include "framework/HeapBuffer.h"

class KorvelHistory {
public:
  static constexpr int kSamples = 48000;
  // Room for the run to slide into: at 48 kHz and 60 ticks a second, one move in 30 ticks.
  static constexpr int kSlack = kSamples / 2;

  // Makes the buffer and sets every sample to 0; false when memory cannot be had, and then
  // Samples() is null. [main-thread]
  bool Allocate() noexcept;
  // Every sample 0. [main-thread] while the editor is not draining.
  void Clear() noexcept;
  // Drops the m oldest samples (0 ≤ m ≤ kSamples) and returns where the m newest go: the
  // run's last m places, for the caller to fill. Null without memory. [editor-thread]
  float* Advance(int m) noexcept;

  // The run, kSamples long; null without memory. Valid until the next Advance or Clear. [editor-thread]
  float* Samples() noexcept { return Base() ? Base() + start : nullptr; }
  const float* Samples() const noexcept { return Base() ? Base() + start : nullptr; }

private:
  float* Base() noexcept { return reinterpret_cast<float*>(buffer.Data()); }
  const float* Base() const noexcept { return reinterpret_cast<const float*>(buffer.Data()); }

  framework::HeapBuffer buffer;
  int start = 0;  // the run's first sample in the buffer, 0 … kSlack
};
