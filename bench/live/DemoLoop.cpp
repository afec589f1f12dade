#include "bench/live/DemoLoop.h"

#include <algorithm>

#include "tools/render/AudioSource.h"

namespace live {

DemoLoop::DemoLoop() {
  static_assert(kChannels == AudioSource::kChannels);
  float* channels[kChannels];
  for (int c = 0; c < kChannels; ++c) {
    samples[c].assign(kRate + kMaxBlock, 0.0f);
    channels[c] = samples[c].data();
  }
  // The demo runs exactly one second: its tones repeat whole within it, its transient once.
  AudioSource::Demo(1.0, kRate)->Read(channels, kRate);
  for (auto& channel : samples) std::copy_n(channel.begin(), kMaxBlock, channel.begin() + kRate);
}

const float* const* DemoLoop::Next(uint32_t frames) noexcept {
  for (int c = 0; c < kChannels; ++c) block[c] = samples[c].data() + at;
  at = (at + std::min(frames, kMaxBlock)) % kRate;
  return block;
}

}  // namespace live
