#pragma once
// The render tool's demo signal as a host streams it: one second of its four channels at
// 48 kHz, made before the stream starts and handed out block by block, round and round.
#include <cstdint>
#include <vector>

namespace live {

class DemoLoop {
public:
  static constexpr int kChannels = 4;
  static constexpr uint32_t kMaxBlock = 512;
  static constexpr int kRate = 48000;

  // [main-thread]
  DemoLoop();
  // [audio-thread] The next `frames` frames (at most kMaxBlock) of each channel, valid until
  // the next call. Allocates nothing.
  const float* const* Next(uint32_t frames) noexcept;

private:
  // Each channel is one second long plus a block from its start, so that a block that wraps
  // reads on without a seam.
  std::vector<float> samples[kChannels];
  const float* block[kChannels] = {};
  uint32_t at = 0;
};

}  // namespace live
