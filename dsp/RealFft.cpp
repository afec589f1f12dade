#include "dsp/RealFft.h"

#include <functional>

#include "dsp/Fft.h"
#include "dsp/FftCore.h"

using fftcore::Cv;
using fftcore::V;

namespace {

bool Overlap(const float* x, const float* bins, int n) noexcept {
  const std::less<const float*> before;
  return before(x, bins + n + 2) && before(bins, x + n);
}

V Reversed(V v) noexcept { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

// [a1, a2, a3, b0] in two single shuffles; as one, compilers build it lane by lane.
V Straddle(V a, V b) noexcept {
  const V a3b0 = __builtin_shufflevector(a, b, 3, 3, 4, 4);
  return __builtin_shufflevector(a, a3b0, 1, 2, 4, 6);
}

// The n/2-point transform Z of z[j] = x[2j] + i·x[2j + 1], block-split in d, becomes the bins,
// interleaved in place: with E = (Z[k] + conj Z[n/2 − k])/2 and O = (Z[k] − conj Z[n/2 − k])/2i,
// X[k] = E + e^(−2πik/n)·O and X[n/2 − k] = conj(E − e^(−2πik/n)·O); the table holds
// −i/2 · e^(−2πik/n), whose product with Z[k] − conj Z[n/2 − k] is e^(−2πik/n)·O. Each step pairs
// k = 4q + 1 … 4q + 4 with the block of n/2 − k, and writes the first run two floats past the
// block it read, into the next one, which is why that block is read one step early.
void SplitBins(float* d, int n) noexcept {
  const int half = n / 2;
  const float* twiddles = fftcore::RealTwiddles(n);
  const float z0re = d[0], z0im = d[4];
  Cv current = fftcore::LoadPoints(d, 0);
  for (int q = 0; q < n / 16; ++q) {
    const Cv next = fftcore::LoadPoints(d, 4 * q + 4);
    const Cv a{Straddle(current.re, next.re), Straddle(current.im, next.im)};
    const int back = half - 4 * q - 4;
    const Cv b = fftcore::LoadPoints(d, back);
    const V bre = Reversed(b.re), bim = Reversed(b.im);
    const Cv e{fftcore::Splat(0.5f) * (a.re + bre), fftcore::Splat(0.5f) * (a.im - bim)};
    const V dre = a.re - bre, dim = a.im + bim;
    const V wre = fftcore::Load(twiddles + 8 * q), wim = fftcore::Load(twiddles + 8 * q + 4);
    const V tre = wre * dre - wim * dim, tim = wre * dim + wim * dre;
    V lo, hi;
    fftcore::Interleave({Reversed(e.re - tre), Reversed(tim - e.im)}, lo, hi);
    fftcore::Store(d + 2 * back, lo);
    fftcore::Store(d + 2 * back + 4, hi);
    fftcore::Interleave({e.re + tre, e.im + tim}, lo, hi);
    fftcore::Store(d + 8 * q + 2, lo);
    fftcore::Store(d + 8 * q + 6, hi);
    current = next;
  }
  d[0] = z0re + z0im;
  d[1] = 0.0f;
  d[2 * half] = z0re - z0im;
  d[2 * half + 1] = 0.0f;
}

}  // namespace

bool ForwardRealFft(const float* x, std::complex<float>* bins, int n) noexcept {
  if (!IsFftSize(n) || !x || !bins || !fftcore::TablesReady()) return false;
  // std::complex<float> is laid out as float[2] by the standard.
  float* d = reinterpret_cast<float*>(bins);
  if (Overlap(x, d, n)) return false;
  const int bits = fftcore::Log2(n / 2);
  fftcore::FirstPass(x, d, bits);
  fftcore::CombinePasses(d, bits);
  SplitBins(d, n);
  return true;
}
