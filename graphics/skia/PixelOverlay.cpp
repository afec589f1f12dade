/*
 * Records the pixels of a rectangle that are not all zero as runs per row, with copies of those
 * pixels, and later composites them source-over onto a frame. Keep rebuilds all three vectors from
 * scratch. Blend only reads them and does nothing until Keep has succeeded, because rowStarts is
 * empty until then. Over does the blending for each pixel through OverTwo, four pixels a step.
 */
#include "graphics/skia/PixelOverlay.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "graphics/skia/PixelOver.h"

namespace graphics {

namespace {

// Blends n source pixels onto n destination pixels in place, and packus caps each 16-bit sum at
// 255. For example, a source channel of 100 with alpha 128 over a destination of 200 gives 100 +
// 200 × 128 / 256 = 200.
void Over(uint32_t* out, const uint32_t* in, int n) noexcept {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    auto* at = reinterpret_cast<__m128i*>(out + i);
    const __m128i dst = _mm_loadu_si128(at);
    const __m128i lo = OverTwo(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero));
    const __m128i hi = OverTwo(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero));
    _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
  }
  // The last n mod 4 pixels are blended one at a time, each widened in the low half of a register.
  for (; i < n; ++i) {
    const __m128i src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(in[i])), zero);
    const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out[i])), zero);
    out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(OverTwo(src, dst), zero)));
  }
}

}  // namespace

bool PixelOverlay::Keep(const uint8_t* from, std::ptrdiff_t rowBytes, int w, int h) {
  Clear();
  if (!from || w <= 0 || h <= 0) return false;
  rowStarts.reserve(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y) {
    rowStarts.push_back(runs.size());
    const uint8_t* row = from + y * rowBytes;
    // Only an all-zero pixel counts as clear, so a pixel with alpha 0 but some other non-zero
    // channel is kept.
    const auto clear = [row](int x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
      return pixel == 0;
    };
    for (int x = 0; x < w;) {
      if (clear(x)) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && !clear(x)) ++x;
      // For example, the row 0, P, Q, 0 gives one run {x 1, length 2, from = the size of pixels
      // before it}, and then appends its two pixels.
      runs.push_back({start, x - start, pixels.size()});
      pixels.resize(pixels.size() + static_cast<size_t>(x - start));
      std::memcpy(pixels.data() + runs.back().from, row + static_cast<size_t>(start) * 4,
                  static_cast<size_t>(x - start) * 4);
    }
  }
  // This closing entry gives the last row its end, so rowStarts always holds h + 1 entries after a
  // successful Keep.
  rowStarts.push_back(runs.size());
  return true;
}

void PixelOverlay::Blend(uint8_t* to, std::ptrdiff_t rowBytes, int x0, int y0, int x1, int y1) const noexcept {
  if (!to || rowStarts.empty() || x0 >= x1 || y0 < 0) return;
  // Rows past the kept height are dropped, because rowStarts.size() − 1 is h.
  y1 = std::min(y1, static_cast<int>(rowStarts.size()) - 1);
  for (int y = y0; y < y1; ++y, to += rowBytes) {
    auto* out = reinterpret_cast<uint32_t*>(to);
    for (size_t i = rowStarts[static_cast<size_t>(y)]; i < rowStarts[static_cast<size_t>(y) + 1]; ++i) {
      const Run& run = runs[i];
      // Each run is clipped to [x0, x1). The output offset counts from x0 because `to` already
      // points at column x0.
      const int from = std::max(run.x, x0), end = std::min(run.x + run.length, x1);
      if (from < end) Over(out + (from - x0), pixels.data() + run.from + (from - run.x), end - from);
    }
  }
}

void PixelOverlay::Clear() noexcept {
  runs.clear();
  rowStarts.clear();
  pixels.clear();
}

}  // namespace graphics
