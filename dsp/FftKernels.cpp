// The transforms' bodies: 16-point DFTs, radix-2 and radix-4 passes, and the real transform's
// split into bins. They work on points in block-split layout: each run of four points is
// stored as their four real parts, then their four imaginary parts, so every SIMD operation
// does four butterflies and a complex product needs no shuffles.
// This file is compiled once per kind of processor (see FftCore.h) into the namespace
// KORVEL_FFT_KERNELS. All else in it has internal linkage, so that neither build can call a
// function the other compiled for its own processor.
#include <cstdint>
#include <cstring>

#include "dsp/FftCore.h"

#ifndef KORVEL_FFT_KERNELS
#error "KORVEL_FFT_KERNELS names the build of the kernels (generic or avx2)"
#endif
#define KORVEL_FFT_STRING(x) #x
#define KORVEL_FFT_NAME(x) KORVEL_FFT_STRING(x)

namespace fftcore::KORVEL_FFT_KERNELS {
namespace {

// Passes over blocks up to this many points run block by block, while the block stays in L1.
constexpr int kChunk = 2048;

#ifdef __AVX512VL__
// 32 registers hold a radix-8 pass's points and twiddles.
constexpr int kMaxPassBits = 3;
#else
constexpr int kMaxPassBits = 2;
#endif

// Four floats: four lanes of one real or imaginary part.
typedef float V __attribute__((vector_size(16)));

// Four complex values, one per lane.
struct Cv {
  V re, im;
};

V Splat(float x) noexcept { return V{x, x, x, x}; }

V Load(const float* p) noexcept {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void Store(float* p, V v) noexcept { std::memcpy(p, &v, sizeof v); }

// Points p … p + 3 (p a multiple of 4) of block-split data d.
Cv LoadPoints(const float* d, int p) noexcept { return {Load(d + 2 * p), Load(d + 2 * p + 4)}; }

void StorePoints(float* d, int p, Cv x) noexcept {
  Store(d + 2 * p, x.re);
  Store(d + 2 * p + 4, x.im);
}

// Interleaved [re0, im0, re1, im1] and [re2, im2, re3, im3] to four lanes and back.
Cv Deinterleave(V lo, V hi) noexcept {
  return {__builtin_shufflevector(lo, hi, 0, 2, 4, 6), __builtin_shufflevector(lo, hi, 1, 3, 5, 7)};
}

void Interleave(Cv x, V& lo, V& hi) noexcept {
  lo = __builtin_shufflevector(x.re, x.im, 0, 4, 1, 5);
  hi = __builtin_shufflevector(x.re, x.im, 2, 6, 3, 7);
}

int Reversed(const uint16_t* table, int i, int bits) noexcept { return table[i] >> (14 - bits); }

void Swap(float& a, float& b) noexcept {
  const float t = a;
  a = b;
  b = t;
}

// Swaps index i with its reversal in tiles of 8 × 8: i = (hi, mid, lo) with 3-bit hi and lo
// pairs with (rev lo, rev mid, rev hi), so each tile reads and writes whole cache lines.
// A plain loop over i jumps through memory at large power-of-two strides.
void BitReversePermute(float* d, int bits) noexcept {
  const uint16_t* table = BitReversal();
  const auto Reverse = [table](int i, int b) { return Reversed(table, i, b); };
  const int midBits = bits - 6;
  const int hiShift = bits - 3;
  for (int mid = 0; mid < 1 << midBits; ++mid) {
    const int revMid = Reverse(mid, midBits);
    if (mid > revMid) continue;
    for (int hi = 0; hi < 8; ++hi) {
      for (int lo = 0; lo < 8; ++lo) {
        const int i = hi << hiShift | mid << 3 | lo;
        const int j = Reverse(lo, 3) << hiShift | revMid << 3 | Reverse(hi, 3);
        if (mid < revMid || i < j) {
          Swap(d[2 * i], d[2 * j]);
          Swap(d[2 * i + 1], d[2 * j + 1]);
        }
      }
    }
  }
}

// Rows a … d become columns.
void Transpose(V& a, V& b, V& c, V& d) noexcept {
  const V ab0 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
  const V cd0 = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd1 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
  a = __builtin_shufflevector(ab0, cd0, 0, 1, 4, 5);
  b = __builtin_shufflevector(ab0, cd0, 2, 3, 6, 7);
  c = __builtin_shufflevector(ab1, cd1, 0, 1, 4, 5);
  d = __builtin_shufflevector(ab1, cd1, 2, 3, 6, 7);
}

Cv Multiply(Cv x, const float* w) noexcept {
  const V wr = Load(w), wi = Load(w + 4);
  return {x.re * wr - x.im * wi, x.re * wi + x.im * wr};
}

Cv Multiply(Cv x, float wr, float wi) noexcept {
  return {x.re * Splat(wr) - x.im * Splat(wi), x.re * Splat(wi) + x.im * Splat(wr)};
}

Cv TimesMinusI(Cv x) noexcept { return {x.im, -x.re}; }

const float kHalfSqrt2 = 0.70710678118654752f;

// Times e^(−iπ/4) = (1 − i)/√2 and e^(−3iπ/4) = (−1 − i)/√2.
Cv TimesW8(Cv x) noexcept { return {(x.re + x.im) * Splat(kHalfSqrt2), (x.im - x.re) * Splat(kHalfSqrt2)}; }
Cv TimesW8Cubed(Cv x) noexcept { return {(x.im - x.re) * Splat(kHalfSqrt2), -(x.re + x.im) * Splat(kHalfSqrt2)}; }

// y[u] = Σ x[t]·(−i)^(tu), in place.
void Dft4(Cv& a, Cv& b, Cv& c, Cv& d) noexcept {
  const Cv s0{a.re + c.re, a.im + c.im}, s1{a.re - c.re, a.im - c.im};
  const Cv s2{b.re + d.re, b.im + d.im}, s3{b.re - d.re, b.im - d.im};
  a = {s0.re + s2.re, s0.im + s2.im};
  c = {s0.re - s2.re, s0.im - s2.im};
  b = {s1.re + s3.im, s1.im - s3.re};
  d = {s1.re - s3.im, s1.im + s3.re};
}

#ifdef __AVX512VL__
// y[u] = Σ x[t]·e^(−2πitu/8), in place: 4-point DFTs of the even and the odd points, joined.
void Dft8(Cv* x) noexcept {
  Dft4(x[0], x[2], x[4], x[6]);
  Dft4(x[1], x[3], x[5], x[7]);
  const Cv even[4] = {x[0], x[2], x[4], x[6]};
  const Cv odd[4] = {x[1], TimesW8(x[3]), TimesMinusI(x[5]), TimesW8Cubed(x[7])};
  for (int k = 0; k < 4; ++k) {
    x[k] = {even[k].re + odd[k].re, even[k].im + odd[k].im};
    x[k + 4] = {even[k].re - odd[k].re, even[k].im - odd[k].im};
  }
}
#endif

// x times e^(−2πik/16), for the k = t2·u1 that Dft16 needs.
template <int k>
Cv Rotate16(Cv x) noexcept {
  const float c1 = 0.92387953251128676f, s1 = 0.38268343236508977f;
  if constexpr (k == 0) return x;
  if constexpr (k == 1) return Multiply(x, c1, -s1);
  if constexpr (k == 2) return TimesW8(x);
  if constexpr (k == 3) return Multiply(x, s1, -c1);
  if constexpr (k == 4) return TimesMinusI(x);
  if constexpr (k == 6) return TimesW8Cubed(x);
  if constexpr (k == 9) return Multiply(x, -c1, s1);
}

// The first stage of Dft16 for one t2: the 4-point DFT over t1, then its twiddles.
template <int t2, class Load16>
void Dft16Column(const Load16& load, Cv* x) noexcept {
  Cv a = load(t2), b = load(t2 + 4), c = load(t2 + 8), e = load(t2 + 12);
  Dft4(a, b, c, e);
  x[t2] = a;
  x[4 + t2] = Rotate16<t2>(b);
  x[8 + t2] = Rotate16<2 * t2>(c);
  x[12 + t2] = Rotate16<3 * t2>(e);
}

// Lane l: the 16-point DFT of load(0 … 15), stored at points 16·block[l] … + 15. With
// t = 4·t1 + t2 and u = u1 + 4·u2: 4-point DFTs over t1, twiddles e^(−2πi·t2·u1/16), 4-point
// DFTs over t2; then four transposes turn lanes into runs of four points.
template <class Load16>
void Dft16(const Load16& load, float* d, const int* block) noexcept {
  Cv x[16];  // x[4·u1 + t2], then X[u1 + 4·u2] at x[4·u1 + u2]
  Dft16Column<0>(load, x);
  Dft16Column<1>(load, x);
  Dft16Column<2>(load, x);
  Dft16Column<3>(load, x);
  for (int u1 = 0; u1 < 4; ++u1) Dft4(x[4 * u1], x[4 * u1 + 1], x[4 * u1 + 2], x[4 * u1 + 3]);
  for (int a = 0; a < 4; ++a) {
    Cv y[4] = {x[a], x[4 + a], x[8 + a], x[12 + a]};
    Transpose(y[0].re, y[1].re, y[2].re, y[3].re);
    Transpose(y[0].im, y[1].im, y[2].im, y[3].im);
    for (int l = 0; l < 4; ++l) StorePoints(d, 16 * block[l] + 4 * a, y[l]);
  }
}

// Blocks of R·m points in [begin, end): their R parts hold the DFTs of the samples whose index
// is rev(r) modulo R (0, 1; 0, 2, 1, 3; or 0, 4, 2, 6, 1, 5, 3, 7), to be twiddled and combined.
template <int R>
void RadixPass(float* d, int begin, int end, int m) noexcept {
  constexpr int reversed[8] = {0, R / 2, R / 4, 3 * R / 4, R / 8, 5 * R / 8, 3 * R / 8, 7 * R / 8};
  const float* table = PassTable(R, m);
  for (int base = begin; base < end; base += R * m) {
    const float* w = table;
    for (int j = 0; j < m; j += 4, w += 8 * (R - 1)) {
      Cv x[R];
      x[0] = LoadPoints(d, base + j);
      for (int r = 1; r < R; ++r) x[r] = Multiply(LoadPoints(d, base + j + reversed[r] * m), w + 8 * (r - 1));
      if constexpr (R == 8) {
        Dft8(x);
      } else if constexpr (R == 4) {
        Dft4(x[0], x[1], x[2], x[3]);
      } else {
        const Cv a = x[0];
        x[0] = {a.re + x[1].re, a.im + x[1].im};
        x[1] = {a.re - x[1].re, a.im - x[1].im};
      }
      for (int q = 0; q < R; ++q) StorePoints(d, base + j + q * m, x[q]);
    }
  }
}

void Pass(float* d, int begin, int end, int m, int bits) noexcept {
  if constexpr (kMaxPassBits == 3) {
    if (bits == 3) {
      RadixPass<8>(d, begin, end, m);
      return;
    }
  }
  if (bits == 2)
    RadixPass<4>(d, begin, end, m);
  else
    RadixPass<2>(d, begin, end, m);
}


// The 16 points of subsequence s are in[s + t·n/16], t = 0 … 15; four subsequences side by side
// make one load per t. Their DFTs belong at block rev(s).
void FirstPass(const float* in, float* d, int bits) noexcept {
  const uint16_t* table = BitReversal();
  const auto Reverse = [table](int i, int b) { return Reversed(table, i, b); };
  const int columnBits = bits - 4, columns = 1 << columnBits;
  for (int s = 0; s < columns; s += 4) {
    const int block[4] = {Reverse(s, columnBits), Reverse(s + 1, columnBits), Reverse(s + 2, columnBits),
                          Reverse(s + 3, columnBits)};
    Dft16(
        [&](int t) {
          const float* p = in + 2 * (s + t * columns);
          return Deinterleave(Load(p), Load(p + 4));
        },
        d, block);
  }
}

// After the bit reversal, block c holds its 16 points in bit-reversed order; four blocks are
// transposed so that each lane holds one.
void FirstPassInPlace(float* d, int bits) noexcept {
  const uint16_t* table = BitReversal();
  BitReversePermute(d, bits);
  for (int c = 0; c < 1 << (bits - 4); c += 4) {
    Cv y[16];
    for (int h = 0; h < 8; ++h) {
      V v[4];
      for (int l = 0; l < 4; ++l) v[l] = Load(d + 32 * (c + l) + 4 * h);
      Transpose(v[0], v[1], v[2], v[3]);
      y[2 * h] = {v[0], v[1]};
      y[2 * h + 1] = {v[2], v[3]};
    }
    const int block[4] = {c, c + 1, c + 2, c + 3};
    Dft16([&](int t) { return y[Reversed(table, t, 4)]; }, d, block);
  }
}

void CombinePasses(float* d, int bits) noexcept {
  const int n = 1 << bits;
  const int chunk = n < kChunk ? n : kChunk;
  int m = 16, left = bits - 4;
  for (int begin = 0; begin < n; begin += chunk) {
    for (m = 16, left = bits - 4; left > 0 && m << PassBits(left, kMaxPassBits) <= chunk;) {
      const int passBits = PassBits(left, kMaxPassBits);
      Pass(d, begin, begin + chunk, m, passBits);
      left -= passBits;
      m <<= passBits;
    }
  }
  for (; left > 0;) {
    const int passBits = PassBits(left, kMaxPassBits);
    Pass(d, 0, n, m, passBits);
    left -= passBits;
    m <<= passBits;
  }
}


V ReversedLanes(V v) noexcept { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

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
  const float* twiddles = RealTwiddles(n);
  const float z0re = d[0], z0im = d[4];
  Cv current = LoadPoints(d, 0);
  for (int q = 0; q < n / 16; ++q) {
    const Cv next = LoadPoints(d, 4 * q + 4);
    const Cv a{Straddle(current.re, next.re), Straddle(current.im, next.im)};
    const int back = half - 4 * q - 4;
    const Cv b = LoadPoints(d, back);
    const V bre = ReversedLanes(b.re), bim = ReversedLanes(b.im);
    const Cv e{Splat(0.5f) * (a.re + bre), Splat(0.5f) * (a.im - bim)};
    const V dre = a.re - bre, dim = a.im + bim;
    const V wre = Load(twiddles + 8 * q), wim = Load(twiddles + 8 * q + 4);
    const V tre = wre * dre - wim * dim, tim = wre * dim + wim * dre;
    V lo, hi;
    Interleave({ReversedLanes(e.re - tre), ReversedLanes(tim - e.im)}, lo, hi);
    Store(d + 2 * back, lo);
    Store(d + 2 * back + 4, hi);
    Interleave({e.re + tre, e.im + tim}, lo, hi);
    Store(d + 8 * q + 2, lo);
    Store(d + 8 * q + 6, hi);
    current = next;
  }
  d[0] = z0re + z0im;
  d[1] = 0.0f;
  d[2 * half] = z0re - z0im;
  d[2 * half + 1] = 0.0f;
}

// The 2^bits points in natural order, then interleaved again.
void ComplexFft(float* d, int bits) noexcept {
  FirstPassInPlace(d, bits);
  CombinePasses(d, bits);
  for (int p = 0; p < 1 << bits; p += 4) {
    V lo, hi;
    Interleave(LoadPoints(d, p), lo, hi);
    Store(d + 2 * p, lo);
    Store(d + 2 * p + 4, hi);
  }
}

// One complex FFT of the n/2 points z[j] = x[2j] + i·x[2j + 1], split into the bins.
void RealFft(const float* x, float* d, int n) noexcept {
  const int bits = Log2(n / 2);
  FirstPass(x, d, bits);
  CombinePasses(d, bits);
  SplitBins(d, n);
}

}  // namespace

extern const Kernels kernels;
const Kernels kernels{KORVEL_FFT_NAME(KORVEL_FFT_KERNELS), ComplexFft, RealFft};

}  // namespace fftcore::KORVEL_FFT_KERNELS
