#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <mutex>

#include "dsp/Fft.h"
#include "dsp/FftCore.h"

// The transform of 2^bits points is 16-point DFTs, then radix-2, -4 or -8 passes (see PassBits).
// A radix-R pass over blocks of R·m points needs w^(rj) for r < R, j < m, w = e^(−2πi/(Rm)),
// whatever the size, so one table per radix and m serves every size and every build.
namespace fftcore {

namespace generic {
extern const Kernels kernels;
}
namespace avx2 {
extern const Kernels kernels;
}
namespace avx512 {
extern const Kernels kernels;
}

namespace {

constexpr int kMaxBits = 14;
static_assert(1 << kMaxBits == kFftMaxSize);
constexpr int kMinBits = 7;  // the real transform of kFftMinSize points

// Calls f(radix, m) for each pass after the 16-point DFTs of each size, in each build.
template <class F>
constexpr void ForEachPass(F f) {
  for (int maxBits = 2; maxBits <= 3; ++maxBits) {
    for (int bits = kMinBits; bits <= kMaxBits; ++bits) {
      for (int left = bits - 4, m = 16; left > 0;) {
        const int passBits = PassBits(left, maxBits);
        f(1 << passBits, m);
        left -= passBits;
        m <<= passBits;
      }
    }
  }
}

// A (radix, m)'s row in passTableStart: [log2 radix − 1][log2 m].
constexpr int RadixRow(int radix) noexcept { return std::countr_zero(static_cast<unsigned>(radix)) - 1; }

// A pass's table: for j = 0, 4 … m − 4, w^(rj) … w^(r(j + 3)) for r = 1 … R − 1 as block-split points.
constexpr int TableFloats(int radix, int m) noexcept { return 2 * (radix - 1) * m; }

constexpr int AllTableFloats() noexcept {
  bool seen[3][kMaxBits + 1] = {};
  int total = 0;
  ForEachPass([&](int radix, int m) {
    bool& s = seen[RadixRow(radix)][std::countr_zero(static_cast<unsigned>(m))];
    if (!s) total += TableFloats(radix, m);
    s = true;
  });
  return total;
}

float passTables[AllTableFloats()];
// Where each (radix, m) starts in passTables (see RadixRow).
int passTableStart[3][kMaxBits + 1];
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
    int& start = passTableStart[RadixRow(radix)][std::countr_zero(static_cast<unsigned>(m))];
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

}  // namespace

bool TablesReady() noexcept { return tablesReady.load(std::memory_order_acquire); }

const float* PassTable(int radix, int m) noexcept {
  return passTables + passTableStart[RadixRow(radix)][std::countr_zero(static_cast<unsigned>(m))];
}

const float* RealTwiddles(int n) noexcept { return realRows + n / 2 - 128; }

const uint16_t* BitReversal() noexcept { return bitReverse; }

int Log2(int n) noexcept { return std::countr_zero(static_cast<unsigned>(n)); }

const Kernels& GenericKernels() noexcept { return generic::kernels; }

const Kernels* Avx2Kernels() noexcept {
  static const bool runs = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return runs ? &avx2::kernels : nullptr;
}

const Kernels* Avx512Kernels() noexcept {
  static const bool runs = Avx2Kernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
  return runs ? &avx512::kernels : nullptr;
}

const Kernels& FastestKernels() noexcept {
  static const Kernels& fastest =
      Avx512Kernels() ? *Avx512Kernels() : (Avx2Kernels() ? *Avx2Kernels() : GenericKernels());
  return fastest;
}

}  // namespace fftcore

void InitFftTables() noexcept {
  std::call_once(fftcore::tablesOnce, fftcore::BuildTables);
  fftcore::FastestKernels();
}
