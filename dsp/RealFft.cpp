/*
 * Checks the real transform's arguments, then runs the fastest kernels for this processor, writing
 * straight into the caller's bins.
 */
#include "dsp/RealFft.h"

#include <functional>

#include "dsp/Fft.h"
#include "dsp/FftCore.h"

namespace {

bool Overlap(const float* x, const float* bins, int n) noexcept {
  const std::less<const float*> before;
  // The bins span n + 2 floats; std::less orders pointers into unrelated arrays, which the
  // built-in < does not.
  return before(x, bins + n + 2) && before(bins, x + n);
}

}  // namespace

bool ForwardRealFft(const float* x, std::complex<float>* bins, int n) noexcept {
  if (!IsFftSize(n) || !x || !bins || !fftcore::TablesReady()) return false;
  // std::complex<float> is laid out as float[2] by the standard.
  float* d = reinterpret_cast<float*>(bins);
  if (Overlap(x, d, n)) return false;
  fftcore::FastestKernels().realFft(x, d, n);
  return true;
}
