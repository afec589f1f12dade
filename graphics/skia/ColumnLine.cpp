#include "graphics/skia/ColumnLine.h"

#include <algorithm>
#include <cmath>

namespace graphics {

namespace {

// Adds [lo, hi] to the covered span, when it is not empty.
void Cover(float lo, float hi, float& top, float& bottom, bool& any) noexcept {
  if (!(lo <= hi)) return;
  top = any ? std::min(top, lo) : lo;
  bottom = any ? std::max(bottom, hi) : hi;
  any = true;
}

}  // namespace

void ColumnLineReaches(const float* ys, int n, float width, float* reaches) noexcept {
  for (int j = 0; j + 1 < n; ++j) {
    const float m = ys[j + 1] - ys[j];
    reaches[j] = width * 0.5f * std::sqrt(1.0f + m * m);
  }
}

bool ColumnLineSpan(const float* ys, const float* reaches, int n, float width, float x, float& top,
                    float& bottom) noexcept {
  if (!ys || !reaches || n < 2 || !(width > 0.0f) || !std::isfinite(x)) return false;
  const float half = width * 0.5f;
  const int at = static_cast<int>(std::floor(x));
  bool any = false;
  // A piece reaches at most half the width past its ends.
  for (int j = at - 1; j <= at + 1; ++j) {
    if (j < 0 || j + 1 >= n) continue;
    const float y0 = ys[j], m = ys[j + 1] - ys[j];
    if (!std::isfinite(y0) || !std::isfinite(m)) continue;
    const float u = x - static_cast<float>(j);
    const float squared = 1.0f + m * m;
    // Across the piece: within half the width of its middle line.
    float lo = y0 + m * u - reaches[j], hi = y0 + m * u + reaches[j];
    // Along it: between its two butt ends, u + m (y − y0) in [0, 1 + m²].
    if (m > 0.0f) {
      lo = std::max(lo, y0 - u / m);
      hi = std::min(hi, y0 + (squared - u) / m);
    } else if (m < 0.0f) {
      lo = std::max(lo, y0 + (squared - u) / m);
      hi = std::min(hi, y0 - u / m);
    } else if (u < 0.0f || u > 1.0f) {
      continue;
    }
    Cover(lo, hi, top, bottom, any);
  }
  // The round join at the nearest point.
  const int k = static_cast<int>(std::lround(x));
  const float d = x - static_cast<float>(k);
  if (k > 0 && k + 1 < n && std::fabs(d) <= half && std::isfinite(ys[k])) {
    const float r = std::sqrt(half * half - d * d);
    Cover(ys[k] - r, ys[k] + r, top, bottom, any);
  }
  return any;
}

}  // namespace graphics
