#pragma once
#include <cstdint>
// Where a stroked line through points one unit apart, (i, ys[i]) for i = 0 … n − 1, covers the
// verticals at four xs: what the direct backend blends column by column, four looks across
// each pixel column, instead of having the rasteriser fill the stroke's outline. Each piece is
// a rectangle of the stroke's width with butt ends; round joins fill the corners between
// them. [thread-safe]

namespace graphics {

// The piece from point j to j + 1, prepared once per line and used at every x.
struct ColumnLinePiece {
  float slope = 0.0f;    // ys[j + 1] − ys[j]
  float inverse = 0.0f;  // 1 / slope; 0 for a flat piece
  float reach = 0.0f;    // how far it reaches above and below its middle line, measured vertically
  bool finite = false;   // false: a piece with an end not finite covers nothing
};

// floor and ceil of a value well inside int's range, as ints: a conversion and a compare,
// where std::floor takes a dozen instructions without SSE4.1; a column line does several a column.
inline int FloorToInt(float v) noexcept {
  const int i = static_cast<int>(v);
  return i - (static_cast<float>(i) > v ? 1 : 0);
}
inline int CeilToInt(float v) noexcept {
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v ? 1 : 0);
}

// n − 1 pieces of the line through ys.
void ColumnLinePieces(const float* ys, int n, float width, ColumnLinePiece* pieces) noexcept;

// The span [tops[i], bottoms[i]] the line covers at xs[i] (same units as ys), for four xs in
// rising order. Returns which of them it covers, bit i for xs[i]; one it misses gets a top of
// +inf and a bottom of −inf.
int ColumnLineSpans(const float* ys, const ColumnLinePiece* pieces, int n, float width, const float* xs, float* tops,
                    float* bottoms) noexcept;

// Rows r0 … r0 + rows − 1 of a device column, each covered by the share of it the four looks'
// spans [tops[i], bottoms[i]] (limited to [lo, hi]) cover, out of 64 a look, the partial shares
// rounded look by look. coverage holds rows rounded up to a multiple of four.
void ColumnLineCoverage(const float* tops, const float* bottoms, float lo, float hi, int r0, int rows,
                        uint16_t* coverage) noexcept;

}  // namespace graphics
