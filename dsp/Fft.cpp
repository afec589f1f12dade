#include "dsp/Fft.h"

#include "dsp/FftCore.h"

bool ForwardFft(std::complex<float>* data, int n) noexcept {
  if (!IsFftSize(n) || !data || !fftcore::TablesReady()) return false;
  // std::complex<float> is laid out as float[2] by the standard.
  fftcore::FastestKernels().complexFft(reinterpret_cast<float*>(data), fftcore::Log2(n));
  return true;
}
