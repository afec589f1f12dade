#include "dsp/SpectrumAnalyser.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <new>

#include "dsp/Fft.h"
#include "dsp/WindowedFft.h"

SpectrumAnalyser::SpectrumAnalyser() noexcept { SetFftSize(4096); }

bool SpectrumAnalyser::SetFftSize(int n) noexcept {
  if (!IsFftSize(n)) return false;
  // Built aside and swapped in, so a failed allocation leaves the old size and spectrum intact.
  try {
    std::vector<float> newSpectrum(n / 2, 0.0f);
    spectrum.swap(newSpectrum);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size = n;
  return true;
}

void SpectrumAnalyser::ClearSpectrum() noexcept { std::fill(spectrum.begin(), spectrum.end(), 0.0f); }

void SpectrumAnalyser::SetBlend(double b) noexcept {
  if (std::isnan(b)) return;
  blend = static_cast<float>(std::clamp(b, 0.0, 1.0));
}

const float* SpectrumAnalyser::Process(const float* x, WindowedFft& fft) noexcept {
  const int n = size;
  const std::complex<float>* bins = fft.Size() == n ? fft.Transform(x) : nullptr;
  if (!bins) return spectrum.data();
  const float b = blend;
  const float k = 2.0f * b / static_cast<float>(n);
  const float keep = 1.0f - b;
  // Four bins at a time: their magnitudes, scaled and blended into the spectrum.
  const __m128 scale = _mm_set1_ps(k), kept = _mm_set1_ps(keep);
  for (int i = 0; i < n / 2; i += 4) {
    const float* pair = reinterpret_cast<const float*>(bins + i);
    const __m128 a = _mm_loadu_ps(pair), c = _mm_loadu_ps(pair + 4);
    const __m128 re = _mm_shuffle_ps(a, c, _MM_SHUFFLE(2, 0, 2, 0)), im = _mm_shuffle_ps(a, c, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 m = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im)));
    const __m128 v = _mm_add_ps(_mm_mul_ps(m, scale), _mm_mul_ps(kept, _mm_loadu_ps(spectrum.data() + i)));
    // A NaN or infinity from the input would otherwise stay in the blend for good: v − v is 0
    // only where v is finite.
    const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(v, v), _mm_setzero_ps());
    _mm_storeu_ps(spectrum.data() + i, _mm_and_ps(v, finite));
  }
  return spectrum.data();
}
