/*
 * Holds a window and work buffers for one FFT size. Transform windows the samples into its own
 * buffer, which never overlaps the bins, then runs the real transform into the bins buffer. The
 * constructor builds the shared tables first, because the transform refuses to run without them.
 */
#include "dsp/WindowedFft.h"

#include <cmath>
#include <new>

#include "dsp/Fft.h"
#include "dsp/RealFft.h"

WindowedFft::WindowedFft() noexcept {
  InitFftTables();
  SetFftSize(4096);
}

bool WindowedFft::SetFftSize(int n) noexcept {
  if (!IsFftSize(n)) return false;
  // Built aside and swapped in, so a failed allocation leaves the old size and buffers intact.
  try {
    std::vector<float> newWindow(n);
    std::vector<float> newWindowed(n);
    std::vector<std::complex<float>> newBins(n / 2 + 1);
    const double twoPi = 6.283185307179586;
    for (int i = 0; i < n; ++i) {
      // The window is 0 at i = 0 and at i = n − 1 (0.42 − 0.5 + 0.08), and rises to about 1
      // midway.
      const double w = 0.42 - 0.5 * std::cos(twoPi * i / (n - 1)) + 0.08 * std::cos(2.0 * twoPi * i / (n - 1));
      newWindow[i] = static_cast<float>(w);
    }
    window.swap(newWindow);
    windowed.swap(newWindowed);
    bins.swap(newBins);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size = n;
  return true;
}

const std::complex<float>* WindowedFft::Transform(const float* x) noexcept {
  const int n = size;
  if (!x) return nullptr;
  for (int i = 0; i < n; ++i) windowed[i] = window[i] * x[i];
  return ForwardRealFft(windowed.data(), bins.data(), n) ? bins.data() : nullptr;
}
