#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/Fft.h"
#include "dsp/RealFft.h"

namespace {

// Two tones, a chirp and an offset: energy in every bin, none of it symmetric.
std::vector<float> Signal(int n) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i)
    x[i] = static_cast<float>(std::sin(0.37 * i) + 0.3 * std::cos(1.9 * i * i / n) - 0.2 + 0.1 * std::sin(2.9 * i));
  return x;
}

// Bins 0 … n/2 of the DFT of x, summed in double with exact angles.
std::vector<std::complex<double>> DoubleDft(const std::vector<float>& x) {
  const int n = static_cast<int>(x.size());
  std::vector<std::complex<double>> e(n), bins(n / 2 + 1);
  for (int j = 0; j < n; ++j) e[j] = std::polar(1.0, -2.0 * 3.141592653589793 * j / n);
  for (int k = 0; k <= n / 2; ++k)
    for (int j = 0; j < n; ++j) bins[k] += static_cast<double>(x[j]) * e[static_cast<long>(j) * k % n];
  return bins;
}

class RealFft : public testing::Test {
protected:
  void SetUp() override { InitFftTables(); }
};

}  // namespace

// Every size takes its own pass sequence and twiddles; every bin is checked. Single-precision
// rounding gives a relative error ‖X − X_double‖ / ‖X_double‖ near 1e-7 at every size, and no
// bin is off by more than a few 1e-6 of the RMS bin magnitude; a wrong twiddle, order or split
// costs orders of magnitude more.
TEST_F(RealFft, MatchesDoubleDftAtEverySize) {
  for (int n = kFftMinSize; n <= kFftMaxSize; n *= 2) {
    const auto x = Signal(n);
    const auto expected = DoubleDft(x);
    std::vector<std::complex<float>> bins(n / 2 + 1);
    ASSERT_TRUE(ForwardRealFft(x.data(), bins.data(), n)) << "n " << n;
    double power = 0, errorPower = 0, worst = 0;
    for (int k = 0; k <= n / 2; ++k) {
      const double error = std::abs(std::complex<double>(bins[k]) - expected[k]);
      power += std::norm(expected[k]);
      errorPower += error * error;
      worst = std::max(worst, error);
    }
    EXPECT_LT(std::sqrt(errorPower / power), 5e-7) << "n " << n;
    EXPECT_LT(worst / std::sqrt(power / (n / 2 + 1)), 2e-5) << "n " << n;
    EXPECT_EQ(bins[0].imag(), 0.0f) << "n " << n;
    EXPECT_EQ(bins[n / 2].imag(), 0.0f) << "n " << n;
  }
}

// The split puts DC and Nyquist together in the first point of the half-size transform.
TEST_F(RealFft, ConstantAndAlternatingInputsFillOnlyTheirOwnBin) {
  const int n = 1024;
  struct Case {
    const char* name;
    float (*sample)(int);
    int bin;
  };
  const Case cases[] = {
      {"dc", [](int) { return 0.5f; }, 0},
      {"nyquist", [](int i) { return i % 2 ? -0.5f : 0.5f; }, n / 2},
  };
  for (const auto& c : cases) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) x[i] = c.sample(i);
    std::vector<std::complex<float>> bins(n / 2 + 1);
    ASSERT_TRUE(ForwardRealFft(x.data(), bins.data(), n)) << c.name;
    for (int k = 0; k <= n / 2; ++k) {
      const std::complex<float> expected(k == c.bin ? 0.5f * n : 0.0f, 0.0f);
      EXPECT_LT(std::abs(bins[k] - expected), 1e-4f) << c.name << " bin " << k;
    }
  }
}

TEST_F(RealFft, RefusesBadArgumentsAndLeavesTheBinsUntouched) {
  const std::complex<float> marker(7.0f, -3.0f);
  const std::vector<float> x(32768, 1.0f);
  std::vector<std::complex<float>> bins(16385, marker);
  for (int n : {0, -256, 128, 300, 4095, 32768}) EXPECT_FALSE(ForwardRealFft(x.data(), bins.data(), n)) << n;
  EXPECT_FALSE(ForwardRealFft(nullptr, bins.data(), 256));
  EXPECT_FALSE(ForwardRealFft(x.data(), nullptr, 256));
  // In place, and samples that start inside the bins.
  float* binFloats = reinterpret_cast<float*>(bins.data());
  EXPECT_FALSE(ForwardRealFft(binFloats, bins.data(), 256));
  EXPECT_FALSE(ForwardRealFft(binFloats + 257, bins.data(), 256));
  EXPECT_TRUE(std::all_of(bins.begin(), bins.end(), [&](auto b) { return b == marker; }));
  // Samples right after the bins do not overlap them.
  EXPECT_TRUE(ForwardRealFft(binFloats + 258, bins.data(), 256));
}
