#include "dsp/FftCore.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <mutex>
#include <utility>

#include "dsp/Fft.h"

// The transform of 2^bits points is 16-point DFTs, then one radix-2 pass when bits is odd, then
// radix-4 passes. A radix-R pass over blocks of R·m points needs w^(rj) for r < R,
// j < m, w = e^(−2πi/(Rm)), whatever the size, so one table per radix and m serves every size.
namespace fftcore {
namespace {

constexpr int kMaxBits = 14;
static_assert(1 << kMaxBits == kFftMaxSize);
constexpr int kMinBits = 7;  // the real transform of kFftMinSize points

// Passes over blocks up to this many points run block by block, while the block stays in L1.
constexpr int kChunk = 2048;

// The bits the next pass covers. With 16 SIMD registers a radix-8 pass spills: a radix-2 and a
// radix-4 pass take less time than one radix-8 pass.
constexpr int PassBits(int bitsLeft) noexcept { return bitsLeft % 2 != 0 ? 1 : 2; }

// Calls f(radix, m) for each pass after the 16-point DFTs of each size.
template <class F>
constexpr void ForEachPass(F f) {
  for (int bits = kMinBits; bits <= kMaxBits; ++bits) {
    for (int left = bits - 4, m = 16; left > 0;) {
      const int passBits = PassBits(left);
      f(1 << passBits, m);
      left -= passBits;
      m <<= passBits;
    }
  }
}

// A pass's table: for j = 0, 4 … m − 4, w^(rj) … w^(r(j + 3)) for r = 1 … R − 1 as block-split points.
constexpr int TableFloats(int radix, int m) noexcept { return 2 * (radix - 1) * m; }

constexpr int AllTableFloats() noexcept {
  bool seen[2][kMaxBits + 1] = {};
  int total = 0;
  ForEachPass([&](int radix, int m) {
    bool& s = seen[radix == 4][std::countr_zero(static_cast<unsigned>(m))];
    if (!s) total += TableFloats(radix, m);
    s = true;
  });
  return total;
}

float passTables[AllTableFloats()];
// Where each (radix, m) starts in passTables: [radix == 4][log2 m].
int passTableStart[2][kMaxBits + 1];
// For the real transform of n points, from float n/2 − 128 on (see RealTwiddles).
float realRows[kFftMaxSize];
// The kMaxBits-bit reversal of each index; shorter sizes shift it down.
uint16_t bitReverse[kFftMaxSize];

std::once_flag tablesOnce;
std::atomic<bool> tablesReady{false};

const double kPi = 3.141592653589793;

// Writes e^(−2πi·r·j/n) (times `scale` and rotated by −i when asked) for j … j + 3 at row.
void StoreTwiddles(float* row, int j, int r, int n, double scale = 1.0, bool timesMinusI = false) {
  for (int lane = 0; lane < 4; ++lane) {
    const double a = -2.0 * kPi * r * (j + lane) / n;
    const double re = scale * std::cos(a), im = scale * std::sin(a);
    row[lane] = static_cast<float>(timesMinusI ? im : re);
    row[4 + lane] = static_cast<float>(timesMinusI ? -re : im);
  }
}

void BuildTables() noexcept {
  for (int i = 0; i < kFftMaxSize; ++i) {
    int r = 0;
    for (int b = 0; b < kMaxBits; ++b) r |= ((i >> b) & 1) << (kMaxBits - 1 - b);
    bitReverse[i] = static_cast<uint16_t>(r);
  }
  int used = 0;
  for (auto& row : passTableStart) std::fill(std::begin(row), std::end(row), -1);
  ForEachPass([&](int radix, int m) {
    int& start = passTableStart[radix == 4][std::countr_zero(static_cast<unsigned>(m))];
    if (start >= 0) return;
    start = used;
    for (int j = 0; j < m; j += 4)
      for (int r = 1; r < radix; ++r) StoreTwiddles(passTables + used + 2 * (radix - 1) * j + 8 * (r - 1), j, r, radix * m);
    used += TableFloats(radix, m);
  });
  for (int n = kFftMinSize; n <= kFftMaxSize; n *= 2)
    for (int k = 1; k <= n / 4; k += 4) StoreTwiddles(realRows + n / 2 - 128 + 2 * (k - 1), k, 1, n, 0.5, true);
  tablesReady.store(true, std::memory_order_release);
}

int Reverse(int i, int bits) noexcept { return bitReverse[i] >> (kMaxBits - bits); }

// Swaps index i with its reversal in tiles of 8 × 8: i = (hi, mid, lo) with 3-bit hi and lo
// pairs with (rev lo, rev mid, rev hi), so each tile reads and writes whole cache lines.
// A plain loop over i jumps through memory at large power-of-two strides.
void BitReversePermute(float* d, int bits) noexcept {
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
          std::swap(d[2 * i], d[2 * j]);
          std::swap(d[2 * i + 1], d[2 * j + 1]);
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
// is rev(r) modulo R (0, 1 or 0, 2, 1, 3), to be twiddled and combined.
template <int R>
void RadixPass(float* d, int begin, int end, int m) noexcept {
  constexpr int reversed[4] = {0, R / 2, R / 4, 3 * R / 4};
  const float* table = passTables + passTableStart[R == 4][std::countr_zero(static_cast<unsigned>(m))];
  for (int base = begin; base < end; base += R * m) {
    const float* w = table;
    for (int j = 0; j < m; j += 4, w += 8 * (R - 1)) {
      Cv x[R];
      x[0] = LoadPoints(d, base + j);
      for (int r = 1; r < R; ++r) x[r] = Multiply(LoadPoints(d, base + j + reversed[r] * m), w + 8 * (r - 1));
      if constexpr (R == 4) {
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
  if (bits == 2)
    RadixPass<4>(d, begin, end, m);
  else
    RadixPass<2>(d, begin, end, m);
}

}  // namespace

bool TablesReady() noexcept { return tablesReady.load(std::memory_order_acquire); }

int Log2(int n) noexcept { return std::countr_zero(static_cast<unsigned>(n)); }

const float* RealTwiddles(int n) noexcept { return realRows + n / 2 - 128; }

// The 16 points of subsequence s are in[s + t·n/16], t = 0 … 15; four subsequences side by side
// make one load per t. Their DFTs belong at block rev(s).
void FirstPass(const float* in, float* d, int bits) noexcept {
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
    Dft16([&](int t) { return y[Reverse(t, 4)]; }, d, block);
  }
}

void CombinePasses(float* d, int bits) noexcept {
  const int n = 1 << bits;
  const int chunk = std::min(n, kChunk);
  int m = 16, left = bits - 4;
  for (int begin = 0; begin < n; begin += chunk) {
    for (m = 16, left = bits - 4; left > 0 && m << PassBits(left) <= chunk;) {
      const int passBits = PassBits(left);
      Pass(d, begin, begin + chunk, m, passBits);
      left -= passBits;
      m <<= passBits;
    }
  }
  for (; left > 0;) {
    const int passBits = PassBits(left);
    Pass(d, 0, n, m, passBits);
    left -= passBits;
    m <<= passBits;
  }
}

}  // namespace fftcore

void InitFftTables() noexcept { std::call_once(fftcore::tablesOnce, fftcore::BuildTables); }
