#include "graphics/skia/PixelBlend.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/skia/PixelOver.h"

namespace graphics {

namespace {

constexpr int kLanes = 4;  // columns blended together, one pixel per 32-bit lane

// Source over for two pixels in 16-bit lanes, the colour scaled by each one's coverage c.
__m128i CoveredOverTwo(__m128i dst16, __m128i colour16, __m128i cover16) noexcept {
  return OverTwo(_mm_srli_epi16(_mm_mullo_epi16(colour16, cover16), 8), dst16);
}

void BlendFour(uint8_t* p, __m128i colour16, __m128i cover32) noexcept {
  const __m128i zero = _mm_setzero_si128();
  // Coverage per pixel, repeated for its four bytes.
  const __m128i c16 = _mm_packs_epi32(cover32, cover32);          // c0 c1 c2 c3 c0 c1 c2 c3
  const __m128i pairs = _mm_unpacklo_epi16(c16, c16);              // c0 c0 c1 c1 c2 c2 c3 c3
  const __m128i lo = _mm_unpacklo_epi32(pairs, pairs);             // c0 ×4, c1 ×4
  const __m128i hi = _mm_unpackhi_epi32(pairs, pairs);             // c2 ×4, c3 ×4
  auto* at = reinterpret_cast<__m128i*>(p);
  const __m128i dst = _mm_loadu_si128(at);
  const __m128i a = CoveredOverTwo(_mm_unpacklo_epi8(dst, zero), colour16, lo);
  const __m128i b = CoveredOverTwo(_mm_unpackhi_epi8(dst, zero), colour16, hi);
  _mm_storeu_si128(at, _mm_packus_epi16(a, b));
}

// A straight colour premultiplied, as 16-bit lanes in the frame's byte order (blue, green, red,
// alpha), twice: two pixels' worth.
__m128i Premultiplied16(const IColour& c) noexcept {
  const int alpha = std::clamp(c.A, 0, 255);
  const auto premul = [alpha](int v) { return static_cast<short>((std::clamp(v, 0, 255) * alpha + 127) / 255); };
  const short b = premul(c.B), g = premul(c.G), r = premul(c.R), a = static_cast<short>(alpha);
  return _mm_setr_epi16(b, g, r, a, b, g, r, a);
}

// The colour scaled by one coverage of 0 … 256, and what it keeps of the pixel below:
// src and 256 − src alpha, in 16-bit lanes.
struct Covered {
  __m128i src16, keep16;
};

Covered CoveredColour(__m128i colour16, int cover) noexcept {
  const __m128i src = _mm_srli_epi16(_mm_mullo_epi16(colour16, _mm_set1_epi16(static_cast<short>(cover))), 8);
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  return {src, _mm_sub_epi16(_mm_set1_epi16(256), alpha)};
}

// Two pixels rowBytes apart, each by its own coverage of 0 … 256 (the second may be left out).
void BlendPair(uint8_t* p, std::ptrdiff_t rowBytes, __m128i colour16, int cover0, int cover1, bool both) noexcept {
  const __m128i zero = _mm_setzero_si128();
  int32_t d0 = 0, d1 = 0;
  std::memcpy(&d0, p, 4);
  if (both) std::memcpy(&d1, p + rowBytes, 4);
  const __m128i dst = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(d0), _mm_cvtsi32_si128(d1)), zero);
  const __m128i cover = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(cover0)),
                                           _mm_set1_epi16(static_cast<short>(cover1)));
  const __m128i out = _mm_packus_epi16(CoveredOverTwo(dst, colour16, cover), zero);
  d0 = _mm_cvtsi128_si32(out);
  std::memcpy(p, &d0, 4);
  if (!both) return;
  d1 = _mm_cvtsi128_si32(_mm_srli_si128(out, 4));
  std::memcpy(p + rowBytes, &d1, 4);
}

// Rows from … to − 1 of one column (p: its pixel in row `from`), each by cover(y) of 0 … 256,
// two rows a blend.
template <class Cover>
void BlendColumnRows(uint8_t* p, std::ptrdiff_t rowBytes, __m128i colour16, int from, int to,
                     const Cover& cover) noexcept {
  for (int y = from; y < to; y += 2, p += 2 * rowBytes) {
    const bool both = y + 1 < to;
    const int c0 = cover(y), c1 = both ? cover(y + 1) : 0;
    if (c0 + c1 > 0) BlendPair(p, rowBytes, colour16, c0, c1, both);
  }
}

// The share of [p, p + 1) inside [lo, hi), out of 256.
int Share(int p, float lo, float hi) noexcept {
  const float f = std::min(hi, static_cast<float>(p + 1)) - std::max(lo, static_cast<float>(p));
  return f > 0.0f ? static_cast<int>(f * 256.0f + 0.5f) : 0;
}

// A one-pixel anti-aliased line as Skia draws its hairlines: ends in 26.6 fixed point, the
// minor axis stepped in 16.16, each step shared between the two pixels across the line, and
// the end pixels scaled by how much of them the line spans.
class Hairline {
public:
  Hairline(uint8_t* frame, int frameRowBytes, const PixelClip& frameClip, const IColour& colour) noexcept
      : pixels(frame), rowBytes(frameRowBytes), clip(frameClip), colour16(Premultiplied16(colour)) {}

  void Segment(float fx0, float fy0, float fx1, float fy1) noexcept {
    int32_t x0 = ToFDot6(fx0), y0 = ToFDot6(fy0), x1 = ToFDot6(fx1), y1 = ToFDot6(fy1);
    // Stepped along the major axis, "along"; "across" is the minor.
    const bool level = std::abs(x1 - x0) > std::abs(y1 - y0);
    if (!level) {
      std::swap(x0, y0);
      std::swap(x1, y1);
    }
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    if (x0 == x1) return;
    const int first = x0 >> 6, end = (x1 + 63) >> 6;
    int32_t across = y0 * 1024;
    int32_t slope = 0;
    if (y0 != y1) {
      slope = static_cast<int32_t>(static_cast<int64_t>(y1 - y0) * 65536 / (x1 - x0));
      across += (slope * (32 - (x0 & 63)) + 32) >> 6;
    }
    const int firstShare = end - first == 1 ? x1 - x0 : 64 - (x0 & 63);
    const int lastShare = end - first == 1 ? 0 : x1 & 63;
    // Most segments lie well inside the clip: their steps need no test.
    const bool inside = StepsInside(level, first, end, across, slope);
    const auto step = [&](int along, int32_t at, int share) {
      if (inside) StepInside(level, along, at, share);
      else Step(level, along, at, share);
    };
    step(first, across, firstShare);
    across += slope;
    int at = first + 1;
    for (const int whole = end - (lastShare > 0); at < whole; ++at, across += slope) step(at, across, 64);
    if (lastShare > 0) step(at, across, lastShare);
  }

private:
  static int32_t ToFDot6(float v) noexcept { return static_cast<int32_t>(v * 64.0f); }

  // The first pixel across the line at `across` (16.16), and the coverages of it and the next
  // out of 256: 255 − a and a, scaled by share/64.
  struct Across {
    int lower, c0, c1;
  };
  static Across AcrossAt(int32_t across, int share) noexcept {
    across += 1 << 15;
    const int a = (across >> 8) & 0xFF;
    return {(across >> 16) - 1, ((255 - a) * share >> 6) + 1, (a * share >> 6) + 1};
  }

  // Whether steps first … end − 1, from `across` by `slope`, all blend inside the clip.
  bool StepsInside(bool level, int first, int end, int32_t across, int32_t slope) const noexcept {
    const int64_t last = across + static_cast<int64_t>(slope) * (end - first - 1);
    const auto lower = [](int64_t v) { return static_cast<int>(((v + (1 << 15)) >> 16) - 1); };
    const int low = lower(std::min<int64_t>(across, last)), high = lower(std::max<int64_t>(across, last)) + 1;
    const int along0 = level ? clip.x0 : clip.y0, along1 = level ? clip.x1 : clip.y1;
    const int across0 = level ? clip.y0 : clip.x0, across1 = level ? clip.y1 : clip.x1;
    return first >= along0 && end <= along1 && low >= across0 && high < across1;
  }

  // One step inside the clip: the pixels at `along` on either side of the line's centre.
  void StepInside(bool level, int along, int32_t across, int share) noexcept {
    const Across a = AcrossAt(across, share);
    const int x = level ? along : a.lower, y = level ? a.lower : along;
    BlendPair(At(x, y), level ? rowBytes : 4, colour16, a.c0, a.c1, true);
  }

  // One step anywhere: each of its two pixels blended where it lies inside the clip.
  void Step(bool level, int along, int32_t across, int share) noexcept {
    const Across a = AcrossAt(across, share);
    const int x = level ? along : a.lower, y = level ? a.lower : along;
    const int x2 = level ? x : x + 1, y2 = level ? y + 1 : y;
    const bool in0 = Inside(x, y), in1 = Inside(x2, y2);
    if (in0 && in1)
      BlendPair(At(x, y), level ? rowBytes : 4, colour16, a.c0, a.c1, true);
    else if (in0)
      BlendPair(At(x, y), 0, colour16, a.c0, 0, false);
    else if (in1)
      BlendPair(At(x2, y2), 0, colour16, a.c1, 0, false);
  }
  bool Inside(int x, int y) const noexcept { return x >= clip.x0 && x < clip.x1 && y >= clip.y0 && y < clip.y1; }
  uint8_t* At(int x, int y) const noexcept {
    return pixels + static_cast<std::ptrdiff_t>(y) * rowBytes + static_cast<std::ptrdiff_t>(x) * 4;
  }

  uint8_t* pixels;
  int rowBytes;
  PixelClip clip;
  __m128i colour16;
};

// Two pixels rowBytes apart (one, for rowBytes 0) by one coverage: src + dst × keep / 256.
void BlendTwoBy(uint8_t* p, std::ptrdiff_t rowBytes, const Covered& c) noexcept {
  const __m128i zero = _mm_setzero_si128();
  int32_t d0 = 0, d1 = 0;
  std::memcpy(&d0, p, 4);
  std::memcpy(&d1, p + rowBytes, 4);
  const __m128i dst = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(d0), _mm_cvtsi32_si128(d1)), zero);
  const __m128i out = _mm_packus_epi16(_mm_add_epi16(c.src16, _mm_srli_epi16(_mm_mullo_epi16(dst, c.keep16), 8)), zero);
  d1 = _mm_cvtsi128_si32(_mm_srli_si128(out, 4));
  std::memcpy(p + rowBytes, &d1, 4);
  d0 = _mm_cvtsi128_si32(out);
  std::memcpy(p, &d0, 4);
}

// Four pixels side by side by one coverage: src + dst × keep / 256.
void BlendFourBy(uint8_t* p, const Covered& c) noexcept {
  const __m128i zero = _mm_setzero_si128();
  auto* at = reinterpret_cast<__m128i*>(p);
  const __m128i dst = _mm_loadu_si128(at);
  const __m128i lo = _mm_add_epi16(c.src16, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), c.keep16), 8));
  const __m128i hi = _mm_add_epi16(c.src16, _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), c.keep16), 8));
  _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
}

// Where a span covers its device column: rows [from, to) by wholeCover each, and up to two
// partial end rows by their own coverage (row −1: none).
struct ColumnSpan {
  int from = 0, to = 0, wholeCover = 0;
  int topRow = -1, topCover = 0, bottomRow = -1, bottomCover = 0;
};

// False for a span that is not finite or covers nothing inside the clip.
bool PlaceSpan(float top, float bottom, float width, const PixelClip& clip, ColumnSpan& s) noexcept {
  if (!(top < bottom) || !std::isfinite(top) || !std::isfinite(bottom) || !(width > 0.0f)) return false;
  width = std::min(width, 1.0f);
  const auto Cover = [width](float f) { return static_cast<int>(f * width * 256.0f + 0.5f); };
  top = std::max(top, static_cast<float>(clip.y0));
  bottom = std::min(bottom, static_cast<float>(clip.y1));
  if (!(top < bottom)) return false;
  const int t = static_cast<int>(std::floor(top)), b = static_cast<int>(std::floor(bottom));
  s = {};
  if (t == b) {
    s.topRow = t;
    s.topCover = Cover(bottom - top);
    return true;
  }
  s.from = t;
  s.to = b;
  s.wholeCover = Cover(1.0f);
  if (static_cast<float>(t) != top) {
    s.topRow = t;
    s.topCover = Cover(static_cast<float>(t + 1) - top);
    s.from = t + 1;
  }
  if (static_cast<float>(b) != bottom) {
    s.bottomRow = b;
    s.bottomCover = Cover(bottom - static_cast<float>(b));
  }
  return true;
}

// A placed span down its column (column: its pixel in row 0), but for the whole rows
// [skip0, skip1), which were blended with the columns beside it: two rows a blend.
void BlendSpan(uint8_t* column, std::ptrdiff_t rowBytes, const ColumnSpan& s, int skip0, int skip1,
               __m128i colour16) noexcept {
  const auto at = [&](int y) { return column + static_cast<std::ptrdiff_t>(y) * rowBytes; };
  if (s.topRow >= 0) BlendPair(at(s.topRow), 0, colour16, s.topCover, 0, false);
  const Covered whole = CoveredColour(colour16, s.wholeCover);
  const auto rows = [&](int y, int to) {
    for (; y + 1 < to; y += 2) BlendTwoBy(at(y), rowBytes, whole);
    if (y < to) BlendTwoBy(at(y), 0, whole);
  };
  rows(s.from, std::min(s.to, skip0));
  rows(std::max(s.from, skip1), s.to);
  if (s.bottomRow >= 0) BlendPair(at(s.bottomRow), 0, colour16, s.bottomCover, 0, false);
}

}  // namespace

void BlendPixelRects(uint8_t* pixels, int rowBytes, const PixelClip& clip, const IRect* rects, int count,
                     const IColour& colour) noexcept {
  if (!pixels || !rects || clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  const __m128i colour16 = Premultiplied16(colour);
  for (int i = 0; i < count; ++i) {
    const IRect& r = rects[i];
    if (!std::isfinite(r.L) || !std::isfinite(r.T) || !std::isfinite(r.R) || !std::isfinite(r.B)) continue;
    const float l = std::max(r.L, static_cast<float>(clip.x0)), t = std::max(r.T, static_cast<float>(clip.y0));
    const float rr = std::min(r.R, static_cast<float>(clip.x1)), b = std::min(r.B, static_cast<float>(clip.y1));
    if (!(l < rr && t < b)) continue;
    const int first = static_cast<int>(std::floor(l)), end = static_cast<int>(std::ceil(rr));
    const int whole0 = static_cast<int>(std::ceil(l)), whole1 = std::max(whole0, static_cast<int>(std::floor(rr)));
    if (whole1 - whole0 < kLanes) {
      // Too narrow for four columns at once (an upright line): column by column, two rows a blend.
      const int top = static_cast<int>(std::floor(t)), bottom = static_cast<int>(std::ceil(b));
      for (int x = first; x < end; ++x) {
        const int xs = Share(x, l, rr);
        BlendColumnRows(pixels + static_cast<std::ptrdiff_t>(top) * rowBytes + static_cast<std::ptrdiff_t>(x) * 4,
                        rowBytes, colour16, top, bottom, [&](int y) { return xs * Share(y, t, b) >> 8; });
      }
      continue;
    }
    // The columns a row covers whole, four at a time; the partial ones at its ends one by one.
    for (int y = static_cast<int>(std::floor(t)); static_cast<float>(y) < b; ++y) {
      const int ys = Share(y, t, b);
      uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * rowBytes;
      const auto one = [&](int x) {
        const int cover = Share(x, l, rr) * ys >> 8;
        if (cover > 0) BlendPair(row + static_cast<std::ptrdiff_t>(x) * 4, 0, colour16, cover, 0, false);
      };
      int x = first;
      for (; x < whole0 && x < end; ++x) one(x);
      for (const __m128i cover = _mm_set1_epi32(ys); x + kLanes <= whole1; x += kLanes)
        BlendFour(row + static_cast<std::ptrdiff_t>(x) * 4, colour16, cover);
      for (; x < end; ++x) one(x);
    }
  }
}

void BlendPixelColumn(uint8_t* pixels, int rowBytes, const PixelClip& clip, int x, int firstRow,
                      const uint16_t* coverage, int rows, const IColour& colour) noexcept {
  if (!pixels || !coverage || x < clip.x0 || x >= clip.x1) return;
  const int alpha = std::clamp(colour.A, 0, 255);
  if (alpha == 0) return;
  const __m128i colour16 = Premultiplied16(colour);
  const int from = std::max(firstRow, clip.y0), to = std::min(firstRow + rows, clip.y1);
  uint8_t* p = pixels + static_cast<std::ptrdiff_t>(from) * rowBytes + static_cast<std::ptrdiff_t>(x) * 4;
  BlendColumnRows(p, rowBytes, colour16, from, to, [&](int y) { return std::min<int>(coverage[y - firstRow], 256); });
}

void BlendPixelSpans(uint8_t* pixels, int rowBytes, const PixelClip& clip, const PixelSpans& spans,
                     const IColour& colour) noexcept {
  if (!pixels || !spans.tops || !spans.bottoms || clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
  const int x0 = std::max(clip.x0, spans.firstColumn);
  const int x1 = std::min(clip.x1, spans.firstColumn + spans.count);
  const int alpha = std::clamp(colour.A, 0, 255);
  if (alpha == 0 || x0 >= x1) return;
  const __m128i colour16 = Premultiplied16(colour);
  const auto place = [&](int x, ColumnSpan& s) {
    const int i = x - spans.firstColumn;
    return PlaceSpan(spans.tops[i], spans.bottoms[i], spans.widths ? spans.widths[i] : 1.0f, clip, s);
  };
  const auto columnAt = [&](int x) { return pixels + static_cast<std::ptrdiff_t>(x) * 4; };
  // Four columns at a time: the whole rows all four cover alike, row after row in one blend;
  // the rest of each column down the column, so that columns of different heights (a busy
  // envelope) cost no more than their own pixels.
  int x = x0;
  for (; x + kLanes <= x1; x += kLanes) {
    ColumnSpan s[kLanes];
    bool placed[kLanes];
    int common0 = clip.y0, common1 = clip.y1;
    for (int k = 0; k < kLanes; ++k) {
      placed[k] = place(x + k, s[k]);
      if (placed[k] && s[k].wholeCover == s[0].wholeCover) {
        common0 = std::max(common0, s[k].from);
        common1 = std::min(common1, s[k].to);
      } else {
        common1 = common0;
      }
    }
    common1 = std::max(common0, common1);
    if (common0 < common1) {
      const Covered whole = CoveredColour(colour16, s[0].wholeCover);
      for (int y = common0; y < common1; ++y)
        BlendFourBy(columnAt(x) + static_cast<std::ptrdiff_t>(y) * rowBytes, whole);
    }
    for (int k = 0; k < kLanes; ++k)
      if (placed[k]) BlendSpan(columnAt(x + k), rowBytes, s[k], common0, common1, colour16);
  }
  for (; x < x1; ++x) {
    ColumnSpan s;
    if (place(x, s)) BlendSpan(columnAt(x), rowBytes, s, s.to, s.to, colour16);
  }
}

void BlendHairline(uint8_t* pixels, int rowBytes, const PixelClip& clip, float left, const float* ys, int n,
                   const IColour& colour) noexcept {
  if (!pixels || !ys || clip.x0 >= clip.x1 || clip.y0 >= clip.y1 || !std::isfinite(left)) return;
  Hairline line(pixels, rowBytes, clip, colour);
  // Coordinates far outside the frame are left out rather than overflow the fixed point.
  constexpr float kFar = 16384.0f;
  const auto usable = [&](int i) { return std::fabs(ys[i]) < kFar && std::fabs(left + static_cast<float>(i)) < kFar; };
  for (int i = 0; i + 1 < n; ++i)
    if (usable(i) && usable(i + 1))
      line.Segment(left + static_cast<float>(i), ys[i], left + static_cast<float>(i + 1), ys[i + 1]);
}

}  // namespace graphics
