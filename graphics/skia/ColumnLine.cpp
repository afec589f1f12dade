#include "graphics/skia/ColumnLine.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace graphics {

namespace {

// Lane by lane: where covers, value, else otherwise.
__m128 Where(__m128 covers, __m128 value, __m128 otherwise) noexcept {
  return _mm_or_ps(_mm_and_ps(covers, value), _mm_andnot_ps(covers, otherwise));
}

}  // namespace

void ColumnLinePieces(const float* ys, int n, float width, ColumnLinePiece* pieces) noexcept {
  for (int j = 0; j + 1 < n; ++j) {
    const float m = ys[j + 1] - ys[j];
    ColumnLinePiece& p = pieces[j];
    p.finite = std::isfinite(ys[j]) && std::isfinite(m);
    p.slope = p.finite ? m : 0.0f;
    p.inverse = p.finite && m != 0.0f ? 1.0f / m : 0.0f;
    p.reach = width * 0.5f * std::sqrt(1.0f + p.slope * p.slope);
  }
}

// The four xs in the lanes of one register; branches only per piece and point, never on
// whether a piece covers a lane, which changes from column to column as a spectrum does.
int ColumnLineSpans(const float* ys, const ColumnLinePiece* pieces, int n, float width, const float* xs, float* tops,
                    float* bottoms) noexcept {
  if (!ys || !pieces || !xs || n < 2 || !(width > 0.0f)) return 0;
  // Far outside the line (or not a number): nothing, and no index out of int's range.
  const float first = std::max(xs[0], -2.0f), last = std::min(xs[3], static_cast<float>(n) + 1.0f);
  if (!(first <= last)) return 0;
  const float half = width * 0.5f;
  const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
  const __m128 x = _mm_loadu_ps(xs);
  __m128 top = inf, bottom = _mm_sub_ps(_mm_setzero_ps(), inf);
  // Piece j reaches at most half the width past its ends, j and j + 1.
  const int fromPiece = CeilToInt(std::max(first - 1.0f - half, 0.0f));
  const int toPiece = FloorToInt(std::min(last + half, static_cast<float>(n - 2)));
  for (int j = fromPiece; j <= toPiece; ++j) {
    const ColumnLinePiece& p = pieces[j];
    if (!p.finite) continue;
    const __m128 y0 = _mm_set1_ps(ys[j]), m = _mm_set1_ps(p.slope);
    const __m128 u = _mm_sub_ps(x, _mm_set1_ps(static_cast<float>(j)));
    // Across the piece: within half the width of its middle line.
    const __m128 middle = _mm_add_ps(y0, _mm_mul_ps(m, u)), reach = _mm_set1_ps(p.reach);
    __m128 lo = _mm_sub_ps(middle, reach), hi = _mm_add_ps(middle, reach);
    // Along it: between its two butt ends, u + m (y − y0) in [0, 1 + m²].
    if (p.slope != 0.0f) {
      const __m128 inverse = _mm_set1_ps(p.inverse);
      const __m128 end0 = _mm_sub_ps(y0, _mm_mul_ps(u, inverse));
      const __m128 end1 = _mm_add_ps(y0, _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(1.0f + p.slope * p.slope), u), inverse));
      lo = _mm_max_ps(lo, _mm_min_ps(end0, end1));
      hi = _mm_min_ps(hi, _mm_max_ps(end0, end1));
    } else {
      const __m128 within = _mm_and_ps(_mm_cmpge_ps(u, _mm_setzero_ps()), _mm_cmple_ps(u, _mm_set1_ps(1.0f)));
      lo = Where(within, lo, inf);
    }
    const __m128 covers = _mm_cmple_ps(lo, hi);
    top = _mm_min_ps(top, Where(covers, lo, inf));
    bottom = _mm_max_ps(bottom, Where(covers, hi, _mm_sub_ps(_mm_setzero_ps(), inf)));
  }
  // The round joins at the points inside the line, each within half the width of its point.
  const int fromPoint = std::max(FloorToInt(first + 0.5f), 1);
  const int toPoint = std::min(FloorToInt(last + 0.5f), n - 2);
  for (int k = fromPoint; k <= toPoint; ++k) {
    if (!std::isfinite(ys[k])) continue;
    const __m128 d = _mm_sub_ps(x, _mm_set1_ps(static_cast<float>(k)));
    const __m128 squared = _mm_sub_ps(_mm_set1_ps(half * half), _mm_mul_ps(d, d));
    const __m128 within = _mm_cmpgt_ps(squared, _mm_setzero_ps());
    const __m128 r = _mm_sqrt_ps(_mm_max_ps(squared, _mm_setzero_ps()));
    const __m128 y = _mm_set1_ps(ys[k]);
    top = _mm_min_ps(top, Where(within, _mm_sub_ps(y, r), inf));
    bottom = _mm_max_ps(bottom, Where(within, _mm_add_ps(y, r), _mm_sub_ps(_mm_setzero_ps(), inf)));
  }
  _mm_storeu_ps(tops, top);
  _mm_storeu_ps(bottoms, bottom);
  return _mm_movemask_ps(_mm_cmple_ps(top, bottom));
}

void ColumnLineCoverage(const float* tops, const float* bottoms, float lo, float hi, int r0, int rows,
                        uint16_t* coverage) noexcept {
  constexpr int kLooks = 4;
  // Relative to row r0, as the shares are rounded. A look that misses the line (top +inf,
  // bottom −inf) covers nothing.
  __m128 top[kLooks], bottom[kLooks];
  for (int look = 0; look < kLooks; ++look) {
    top[look] = _mm_set1_ps(std::max(tops[look], lo) - static_cast<float>(r0));
    bottom[look] = _mm_set1_ps(std::min(bottoms[look], hi) - static_cast<float>(r0));
  }
  const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
  const __m128 weight = _mm_set1_ps(64.0f), half = _mm_set1_ps(0.5f);
  // Four rows a pass, one in each lane.
  for (int y = 0; y < rows; y += 4) {
    const __m128 row = _mm_add_ps(_mm_set1_ps(static_cast<float>(y)), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f));
    const __m128 next = _mm_add_ps(row, one);
    __m128i sum = _mm_setzero_si128();
    for (int look = 0; look < kLooks; ++look) {
      const __m128 share =
          _mm_max_ps(_mm_sub_ps(_mm_min_ps(bottom[look], next), _mm_max_ps(top[look], row)), zero);
      sum = _mm_add_epi32(sum, _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(share, weight), half)));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(coverage + y), _mm_packs_epi32(sum, sum));
  }
}

}  // namespace graphics
