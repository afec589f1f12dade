#pragma once
// The decimation-in-time core that the complex and the real forward transform share (dsp/Fft.h,
// dsp/RealFft.h); not for use outside dsp/. It works on points in block-split layout: each run
// of four points is stored as their four real parts, then their four imaginary parts, so every
// SIMD operation does four butterflies and a complex product needs no shuffles.
#include <cstdint>
#include <cstring>

namespace fftcore {

// Four floats: four lanes of one real or imaginary part.
typedef float V __attribute__((vector_size(16)));

// Four complex values, one per lane.
struct Cv {
  V re, im;
};

inline V Splat(float x) noexcept { return V{x, x, x, x}; }

inline V Load(const float* p) noexcept {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store(float* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

// Points p … p + 3 (p a multiple of 4) of block-split data d.
inline Cv LoadPoints(const float* d, int p) noexcept { return {Load(d + 2 * p), Load(d + 2 * p + 4)}; }

inline void StorePoints(float* d, int p, Cv x) noexcept {
  Store(d + 2 * p, x.re);
  Store(d + 2 * p + 4, x.im);
}

// Interleaved [re0, im0, re1, im1] and [re2, im2, re3, im3] to four lanes and back.
inline Cv Deinterleave(V lo, V hi) noexcept {
  return {__builtin_shufflevector(lo, hi, 0, 2, 4, 6), __builtin_shufflevector(lo, hi, 1, 3, 5, 7)};
}

inline void Interleave(Cv x, V& lo, V& hi) noexcept {
  lo = __builtin_shufflevector(x.re, x.im, 0, 4, 1, 5);
  hi = __builtin_shufflevector(x.re, x.im, 2, 6, 3, 7);
}

// The shared tables exist (InitFftTables in dsp/Fft.h builds them). [thread-safe]
bool TablesReady() noexcept;

// The first passes write 16-point DFTs, in bit-reversed order of their subsequences, over the
// 2^bits points (bits 7 … 14) as block-split data d. This one reads the points from `in`,
// interleaved and in natural order; `in` and d must not overlap.
void FirstPass(const float* in, float* d, int bits) noexcept;
// This one reads them from d itself, interleaved and in natural order.
void FirstPassInPlace(float* d, int bits) noexcept;

// Every pass after the first: blocks of 16 become the whole transform, in natural order.
void CombinePasses(float* d, int bits) noexcept;

// For the real transform of n points: −i/2 · e^(−2πik/n) for k = 1 … n/4, block-split.
const float* RealTwiddles(int n) noexcept;

int Log2(int n) noexcept;

}  // namespace fftcore
