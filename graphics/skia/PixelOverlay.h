#pragma once
// What controls drew over a cleared rectangle, kept as the runs of pixels they touched, row by
// row, and blended back over later frames: a plot's grid, frame and handles cost a pass over
// their own few pixels instead of being drawn anew. [editor-thread]
#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

class PixelOverlay {
public:
  // Keeps the pixels that are not fully transparent among the w × h premultiplied pixels at
  // `from` (rows rowBytes apart). False, keeping nothing, for no rectangle.
  bool Keep(const uint8_t* from, std::ptrdiff_t rowBytes, int w, int h);
  // Blends the kept pixels of columns x0 … x1 − 1 and rows y0 … y1 − 1 (within the kept
  // rectangle) source-over onto `to`, the address of pixel (x0, y0), rows rowBytes apart.
  void Blend(uint8_t* to, std::ptrdiff_t rowBytes, int x0, int y0, int x1, int y1) const noexcept;
  // Keeps nothing.
  void Clear() noexcept;

private:
  struct Run {
    int x;        // first column
    int length;
    size_t from;  // where its pixels start in `pixels`
  };
  std::vector<Run> runs;
  std::vector<size_t> rowStarts;  // row y's runs are runs[rowStarts[y]] … runs[rowStarts[y + 1] − 1]
  std::vector<uint32_t> pixels;
};

}  // namespace graphics
