#include "dsp/Fft.h"

#include "dsp/FftCore.h"

bool ForwardFft(std::complex<float>* data, int n) noexcept {
  if (!IsFftSize(n) || !data || !fftcore::TablesReady()) return false;
  // std::complex<float> is laid out as float[2] by the standard.
  float* d = reinterpret_cast<float*>(data);
  const int bits = fftcore::Log2(n);
  fftcore::FirstPassInPlace(d, bits);
  fftcore::CombinePasses(d, bits);
  for (int p = 0; p < n; p += 4) {
    fftcore::V lo, hi;
    fftcore::Interleave(fftcore::LoadPoints(d, p), lo, hi);
    fftcore::Store(d + 2 * p, lo);
    fftcore::Store(d + 2 * p + 4, hi);
  }
  return true;
}
