// Side-by-side speed of the forward FFT choices for the spectrum view, 256 … 16384 points:
// ours (dsp/RealFft.h, dsp/Fft.h), Debian's KissFFT, and FFTW as a reference only (GPL, never
// in the product). Every transform starts from a fresh copy of the same input, as the analyser's
// work buffer does; CopyOnly is that copy alone. The real transforms, ours and FFTW's r2c, are
// out of place (n floats in, n / 2 + 1 bins out); the complex ones, ours, KissFFT's and FFTW's,
// take the same signal with zero imaginary parts. AnalyserProcess is a whole frame of the analyser.
// RealFftAgainstFftw times the two real transforms in turns within one benchmark, for a ratio
// that load from elsewhere does not tilt.
#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fft.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/Fft.h"
#include "dsp/RealFft.h"
#include "dsp/SpectrumAnalyser.h"
#include "dsp/WindowedFft.h"

namespace {

std::vector<std::complex<float>> TestSignal(int n) {
  std::vector<std::complex<float>> x(n);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / n;
    x[i] = {static_cast<float>(0.5 * std::sin(2 * 3.141592653589793 * 37.0 * t) + 0.25 * std::cos(811.3 * t)),
            0.0f};
  }
  return x;
}

void CopyOnly(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto input = TestSignal(n);
  std::vector<std::complex<float>> work(n);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), work.begin());
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(n);
}

void OwnComplexFft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  InitFftTables();
  const auto input = TestSignal(n);
  std::vector<std::complex<float>> work(n);
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), work.begin());
    ForwardFft(work.data(), n);
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  state.SetComplexityN(n);
}

// KissFFT allocates a scratch buffer on every in-place call, so it is timed out of place.
void KissFft(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kiss_fft_cfg cfg = kiss_fft_alloc(n, 0, nullptr, nullptr);
  if (!cfg) {
    state.SkipWithError("kiss_fft_alloc failed");
    return;
  }
  const auto input = TestSignal(n);
  std::vector<kiss_fft_cpx> work(n), out(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) work[i] = {input[i].real(), input[i].imag()};
    kiss_fft(cfg, work.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  kiss_fft_free(cfg);
  state.SetComplexityN(n);
}

void FftwComplex(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto* work = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
  fftwf_plan plan = fftwf_plan_dft_1d(n, work, work, FFTW_FORWARD, FFTW_MEASURE);
  const auto input = TestSignal(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) {
      work[i][0] = input[i].real();
      work[i][1] = input[i].imag();
    }
    fftwf_execute(plan);
    benchmark::DoNotOptimize(work);
    benchmark::ClobberMemory();
  }
  fftwf_destroy_plan(plan);
  fftwf_free(work);
  state.SetComplexityN(n);
}

// Our real transform of n points with its buffers, run as FFTW's plan below is.
class OwnRealTransform {
public:
  explicit OwnRealTransform(int n) : samples(n), bins(n / 2 + 1) { InitFftTables(); }

  float* In() { return samples.data(); }
  void Execute() {
    ForwardRealFft(samples.data(), bins.data(), static_cast<int>(samples.size()));
    benchmark::DoNotOptimize(bins.data());
    benchmark::ClobberMemory();
  }

private:
  std::vector<float> samples;
  std::vector<std::complex<float>> bins;
};

// FFTW's r2c plan of n points, out of place, with its aligned buffers.
class FftwRealPlan {
public:
  explicit FftwRealPlan(int n)
      : in(static_cast<float*>(fftwf_malloc(sizeof(float) * n))),
        out(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (n / 2 + 1)))),
        plan(fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE)) {}
  ~FftwRealPlan() {
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
  }
  FftwRealPlan(const FftwRealPlan&) = delete;
  FftwRealPlan& operator=(const FftwRealPlan&) = delete;

  float* In() { return in; }
  void Execute() {
    fftwf_execute(plan);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }

private:
  float* in;
  fftwf_complex* out;
  fftwf_plan plan;
};

// Each run: a fresh copy of the signal's real parts, then the transform.
template <class Transform>
void CopyAndTransform(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Transform transform(n);
  float* in = transform.In();
  const auto input = TestSignal(n);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) in[i] = input[i].real();
    transform.Execute();
  }
  state.SetComplexityN(n);
}

void OwnRealFft(benchmark::State& state) { CopyAndTransform<OwnRealTransform>(state); }
void FftwReal(benchmark::State& state) { CopyAndTransform<FftwRealPlan>(state); }

// Both real transforms leave their input as it is, so here each transforms the same samples
// again without the copy, in batches of about a third of a millisecond, in turns: a burst of load
// from elsewhere slows a batch or two of one side, and each side's fastest batch is as it would
// be alone. Counters: the fastest batch's time per transform, in ns, and ours over FFTW's.
void RealFftAgainstFftw(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto input = TestSignal(n);
  OwnRealTransform ours(n);
  FftwRealPlan fftw(n);
  for (int i = 0; i < n; ++i) ours.In()[i] = fftw.In()[i] = input[i].real();
  const int batch = std::max(1, (1 << 18) / n);
  const auto fastest = [batch](const auto& transform, double& best) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < batch; ++i) transform();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / batch);
  };
  double own = 1e300, fftwBest = 1e300;
  for (auto _ : state) {
    fastest([&] { ours.Execute(); }, own);
    fastest([&] { fftw.Execute(); }, fftwBest);
  }
  state.counters["own_ns"] = own;
  state.counters["fftw_ns"] = fftwBest;
  state.counters["ratio"] = own / fftwBest;
}

void AnalyserProcess(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SpectrumAnalyser analyser;
  WindowedFft fft;
  analyser.SetFftSize(n);
  fft.SetFftSize(n);
  std::vector<float> samples(n);
  const auto input = TestSignal(n);
  for (int i = 0; i < n; ++i) samples[i] = input[i].real();
  for (auto _ : state) benchmark::DoNotOptimize(analyser.Process(samples.data(), fft));
  state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(CopyOnly)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize);
BENCHMARK(OwnRealFft)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize)->Complexity(benchmark::oNLogN);
BENCHMARK(FftwReal)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize)->Complexity(benchmark::oNLogN);
BENCHMARK(RealFftAgainstFftw)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize);
BENCHMARK(OwnComplexFft)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize)->Complexity(benchmark::oNLogN);
BENCHMARK(FftwComplex)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize)->Complexity(benchmark::oNLogN);
BENCHMARK(KissFft)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize)->Complexity(benchmark::oNLogN);
BENCHMARK(AnalyserProcess)->RangeMultiplier(2)->Range(kFftMinSize, kFftMaxSize);
