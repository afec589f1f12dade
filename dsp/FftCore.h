#pragma once
// What the complex and the real forward transform (dsp/Fft.h, dsp/RealFft.h) share; not for use
// outside dsp/. The tables are built once per process. The transforms' bodies are compiled
// three times, for any x86-64 processor, for one with AVX2 and FMA, and for one that also has
// AVX-512's 32 registers; the fastest one this processor runs is chosen once.
#include <cstdint>

namespace fftcore {

// The shared tables exist (InitFftTables in dsp/Fft.h builds them). [thread-safe]
bool TablesReady() noexcept;
// For a radix-R pass over blocks of R·m points: w^(rj) for j < m and r = 1 … R − 1,
// w = e^(−2πi/(Rm)), four j at a time as block-split points (see dsp/FftKernels.cpp).
const float* PassTable(int radix, int m) noexcept;
// For the real transform of n points: −i/2 · e^(−2πik/n) for k = 1 … n/4, block-split.
const float* RealTwiddles(int n) noexcept;
// The 14-bit reversal of each index below 2^14: that of bits b < 14 is table[i] >> (14 − b).
const uint16_t* BitReversal() noexcept;
int Log2(int n) noexcept;

// The bits the next pass covers, for kernels whose passes cover at most maxBits (2 or 3): the
// shorter passes first, then as many of the longest as fit. With 16 SIMD registers a radix-8
// pass spills, and a radix-2 and a radix-4 take less time; with 32, radix-8 passes go over the
// points fewer times.
static constexpr int PassBits(int bitsLeft, int maxBits) noexcept {
  if (maxBits == 2 || bitsLeft < 3) return bitsLeft % 2 != 0 ? 1 : 2;
  return bitsLeft % 3 == 0 ? 3 : 2;
}

// One build of the transforms' bodies. Both write interleaved complex values.
struct Kernels {
  const char* name;
  // The 2^bits points at d, interleaved, in place, in natural order (bits 8 … 14).
  void (*complexFft)(float* d, int bits) noexcept;
  // The n real samples x to bins 0 … n/2 at d (n + 2 floats, not overlapping x).
  void (*realFft)(const float* x, float* d, int n) noexcept;
};

// The kernels for this processor. [thread-safe]
const Kernels& FastestKernels() noexcept;
// The generic kernels, and the AVX2 and AVX-512 ones where this processor runs them (else null).
const Kernels& GenericKernels() noexcept;
const Kernels* Avx2Kernels() noexcept;
const Kernels* Avx512Kernels() noexcept;

}  // namespace fftcore
