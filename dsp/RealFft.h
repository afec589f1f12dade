#pragma once
// The forward FFT of real samples behind the spectrum view: n floats in, bins 0 … n/2 out,
// single precision, unscaled, for the FFT sizes of dsp/Fft.h. It computes one complex FFT of
// n/2 points and splits it into the bins, on the tables that InitFftTables builds.
#include <complex>

// X[k] = Σ x[j]·e^(−2πijk/n) for k = 0 … n/2, written to bins[0 … n/2] (n/2 + 1 values; bins 0
// and n/2 have zero imaginary parts); the bins above n/2 are the conjugates of these. x is read
// only. Allocates nothing. Returns false, leaving bins untouched, when n is not an FFT size,
// a pointer is null, x and bins overlap, or the tables were never initialised. [thread-safe]
bool ForwardRealFft(const float* x, std::complex<float>* bins, int n) noexcept;
