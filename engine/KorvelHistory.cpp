/*
 * Keeps a channel's newest 48000 samples as a run that slides through a buffer with 24000 samples
 * of slack ahead of it.
 */
#include "engine/KorvelHistory.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kBufferBytes = (KorvelHistory::kSamples + KorvelHistory::kSlack) * 4;
}

bool KorvelHistory::Allocate() noexcept {
  if (!buffer.Resize(kBufferBytes)) return false;
  Clear();
  return true;
}

void KorvelHistory::Clear() noexcept {
  start = 0;
  if (Base()) std::memset(Base(), 0, static_cast<size_t>(buffer.Size()));
}

float* KorvelHistory::Advance(int m) noexcept {
  float* base = Base();
  if (!base) return nullptr;
  m = std::clamp(m, 0, kSamples);
  // With start 23000 and m 1600, the sum passes 24000, so the 46400 samples kept move to the front
  // and the new ones go at 46400.
  if (start + m > kSlack) {
    // No room ahead: the samples kept go back to the buffer's start.
    std::memmove(base, base + start + m, sizeof(float) * static_cast<size_t>(kSamples - m));
    start = 0;
    return base + (kSamples - m);
  }
  start += m;
  return base + start + (kSamples - m);
}
