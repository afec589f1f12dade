#pragma once
// The Blackman-windowed real FFT of one size, with its window and work buffers. The analysers
// of one drain take turns with a single one of these, so that one copy of the window and the
// buffers, not one a channel, has to be in cache while the channels are analysed.
#include <complex>
#include <vector>

class WindowedFft {
public:
  // Size 4096; also makes sure the shared FFT tables exist. [main-thread]
  WindowedFft() noexcept;

  // Resizes to n points (a power of two, 256 … 16384) and rebuilds the window. Returns false
  // and changes nothing when n is no FFT size or memory runs out. [editor-thread]
  bool SetFftSize(int n) noexcept;
  // The Size() samples at x, windowed and transformed: bins 0 … Size() / 2, valid until the
  // next call. Null when the transform cannot run. Allocates nothing. [editor-thread]
  const std::complex<float>* Transform(const float* x) noexcept;

  int Size() const noexcept { return size; }
  const float* Window() const noexcept { return window.data(); }

private:
  int size = 0;
  std::vector<float> window;
  std::vector<float> windowed;              // the transform's input
  std::vector<std::complex<float>> bins;    // its output
};
