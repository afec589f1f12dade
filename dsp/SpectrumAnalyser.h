#pragma once
// One channel's spectrum for the Freq view: a running blend of the magnitudes of successive
// windowed transforms (linear amplitude, a bin-centred full-scale sine settles at 0.42). The
// editor's drain owns the calls; nothing here runs on the audio thread.
#include <vector>

class WindowedFft;

class SpectrumAnalyser {
public:
  // Size 4096, blend 0.5, spectrum cleared. [main-thread]
  SpectrumAnalyser() noexcept;

  // Resizes to n points (a power of two, 256 … 16384) and clears the spectrum. Returns false and
  // changes nothing when n is no FFT size or memory runs out. [editor-thread]
  bool SetFftSize(int n) noexcept;
  // Sets every spectrum value to 0. [editor-thread]; [main-thread] while the editor is not processing.
  void ClearSpectrum() noexcept;
  // Weight of the newest frame, clamped to 0 … 1; NaN is ignored. [editor-thread]
  void SetBlend(double b) noexcept;
  // Blends the magnitudes of fft's transform of the Size() samples at x into the spectrum and
  // returns it (Size() / 2 values). A bin whose result is not finite reads 0. An fft of another
  // size leaves the spectrum as it is. Allocates nothing. [editor-thread]
  const float* Process(const float* x, WindowedFft& fft) noexcept;

  int Size() const noexcept { return size; }
  float Blend() const noexcept { return blend; }
  const float* Spectrum() const noexcept { return spectrum.data(); }

private:
  int size = 0;
  float blend = 0.5f;
  std::vector<float> spectrum;
};
