#pragma once
// Blends shapes of one colour straight into premultiplied BGRA pixels, anti-aliased by the
// share of each pixel they cover: vertical spans (the scope's envelopes and bars), small
// rectangles (its phase dots) and hairlines (the spectrum's outline at scale 1), where paths
// built every frame would cost the rasteriser many times more. [editor-thread] (works only on
// the pixels it is given)
#include <cstdint>

#include "graphics/IGraphicsTypes.h"

namespace graphics {

struct PixelSpans {
  int firstColumn = 0;           // device column of tops[0] and bottoms[0]
  int count = 0;                 // columns
  const float* tops = nullptr;   // device rows, fractional; a span covers [top, bottom)
  const float* bottoms = nullptr;
  const float* widths = nullptr;  // the share of each pixel column covered, 0 … 1; null: all
};

// Whole device pixels the spans may touch: [x0, x1) × [y0, y1).
struct PixelClip {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// pixels: the frame's first row, rowBytes apart. colour: straight alpha. Spans that are not
// finite or are empty are left out.
// Each covered pixel is blended once; a span's fractional ends by their coverage.
void BlendPixelSpans(uint8_t* pixels, int rowBytes, const PixelClip& clip, const PixelSpans& spans,
                     const IColour& colour) noexcept;

// One device column's rows firstRow … firstRow + rows − 1 at x, each by its own coverage out of
// 256 (more counts as 256); rows outside the clip are left out.
void BlendPixelColumn(uint8_t* pixels, int rowBytes, const PixelClip& clip, int x, int firstRow,
                      const uint16_t* coverage, int rows, const IColour& colour) noexcept;

// Each rectangle (device pixels, fractional) blended in turn; those not finite are left out.
void BlendPixelRects(uint8_t* pixels, int rowBytes, const PixelClip& clip, const IRect* rects, int count,
                     const IColour& colour) noexcept;

// The polyline through (left + i, ys[i]) one device pixel thick, as Skia's anti-aliased hairline
// draws it, segment by segment; a point not finite (or beyond ±16384) breaks the line there.
void BlendHairline(uint8_t* pixels, int rowBytes, const PixelClip& clip, float left, const float* ys, int n,
                   const IColour& colour) noexcept;

}  // namespace graphics
