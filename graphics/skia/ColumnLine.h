#pragma once
// Where a stroked line through points one unit apart, (i, ys[i]) for i = 0 … n − 1, covers the
// vertical at x: what the direct backend blends column by column instead of having the
// rasteriser fill the stroke's outline. Each piece is a rectangle of the stroke's width with
// butt ends; round joins fill the corners between them. [thread-safe]

namespace graphics {

// reaches[j] (n − 1 of them): how far the piece from point j to j + 1 reaches above and below
// its middle line, measured vertically. Computed once per line, used at every x.
void ColumnLineReaches(const float* ys, int n, float width, float* reaches) noexcept;

// The span [top, bottom] the line covers at x (same units as ys); false where it covers nothing.
bool ColumnLineSpan(const float* ys, const float* reaches, int n, float width, float x, float& top,
                    float& bottom) noexcept;

}  // namespace graphics
