#pragma once
// A rectangle of pixels kept as runs of one colour, row by row: a plot's plain ground with its
// border and lines takes a few runs a row, and putting it back writes the frame without reading
// a copy of it (nor keeping one). [editor-thread]
#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

class PixelRuns {
public:
  // Keeps the w × h pixels at `from` (rows rowBytes apart). False, keeping nothing, when they
  // take more than maxRuns runs.
  bool Keep(const uint8_t* from, std::ptrdiff_t rowBytes, int w, int h, size_t maxRuns);
  // Writes the kept pixels of columns x0 … x1 − 1 and rows y0 … y1 − 1 (within the kept
  // rectangle) to `to`, the address of pixel (x0, y0), rows rowBytes apart.
  void Put(uint8_t* to, std::ptrdiff_t rowBytes, int x0, int y0, int x1, int y1) const noexcept;
  // Keeps nothing, and frees what was kept.
  void Clear() noexcept;

private:
  struct Run {
    uint32_t colour;
    int length;
  };
  std::vector<Run> runs;
  std::vector<size_t> rowStarts;  // row y's runs are runs[rowStarts[y]] … runs[rowStarts[y + 1] − 1]
};

}  // namespace graphics
