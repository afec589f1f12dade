/*
 * Stores a rectangle as runs of identical 32-bit pixels per row and writes it back with plain
 * stores. Keep rebuilds runs and rowStarts, and it clears both and gives up as soon as one more
 * run would pass maxRuns. Put needs a successful Keep first: with rowStarts empty it returns at
 * once.
 */
#include "graphics/skia/PixelRuns.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace graphics {

namespace {

// Four pixels a store: a run is often most of a row.
void Fill(uint32_t* out, int n, uint32_t colour) noexcept {
  const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
  int i = 0;
  for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
  for (; i < n; ++i) out[i] = colour;
}

}  // namespace

bool PixelRuns::Keep(const uint8_t* from, std::ptrdiff_t rowBytes, int w, int h, size_t maxRuns) {
  Clear();
  if (!from || w <= 0 || h <= 0) return false;
  rowStarts.reserve(static_cast<size_t>(h) + 1);
  for (int y = 0; y < h; ++y) {
    rowStarts.push_back(runs.size());
    const uint8_t* row = from + y * rowBytes;
    for (int x = 0; x < w;) {
      Run run{0, 0};
      std::memcpy(&run.colour, row + static_cast<size_t>(x) * 4, 4);
      const int start = x;
      while (x < w && std::memcmp(row + static_cast<size_t>(x) * 4, &run.colour, 4) == 0) ++x;
      run.length = x - start;
      // The check comes before the push, so exactly maxRuns runs are accepted. With maxRuns 0, any
      // non-empty rectangle fails.
      if (runs.size() == maxRuns) {
        Clear();
        return false;
      }
      runs.push_back(run);
    }
  }
  rowStarts.push_back(runs.size());
  return true;
}

void PixelRuns::Put(uint8_t* to, std::ptrdiff_t rowBytes, int x0, int y0, int x1, int y1) const noexcept {
  if (!to || rowStarts.empty() || x0 >= x1) return;
  y1 = std::min(y1, static_cast<int>(rowStarts.size()) - 1);
  for (int y = y0; y < y1; ++y, to += rowBytes) {
    auto* out = reinterpret_cast<uint32_t*>(to);
    // Runs carry no position. x adds up their lengths from column 0, and the loop stops once x
    // reaches x1.
    int x = 0;
    for (size_t i = rowStarts[static_cast<size_t>(y)]; i < rowStarts[static_cast<size_t>(y) + 1] && x < x1; ++i) {
      const Run& run = runs[i];
      // For example, runs {A, 5}, {B, 5} with x0 3 and x1 7 fill columns 3–4 with A at out + 0,
      // and columns 5–6 with B at out + 2.
      const int from = std::max(x, x0), end = std::min(x + run.length, x1);
      if (from < end) Fill(out + (from - x0), end - from, run.colour);
      x += run.length;
    }
  }
}

void PixelRuns::Clear() noexcept {
  // Swapping with empty vectors releases their capacity, which clear() would keep.
  std::vector<Run>().swap(runs);
  std::vector<size_t>().swap(rowStarts);
}

}  // namespace graphics
