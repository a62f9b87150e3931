// The spectral kernel: an in-place fast Hartley transform, the real FFT
// folded out of it, and the four analysis windows with their normaliser.
//
// Everything here works on a block of doubles handed in by the caller and
// reads no window or field, so it can be tested and timed on its own; the
// notify and plot procedures read the FFT length and Window fields and pass
// their values in. fht and real_fft only read tables made on their first
// call; apply_window_weights keeps the weights of its last call, so it is not for use
// from two threads at once.
#pragma once

// Largest FFT length; every caller's block holds this many doubles.
constexpr int FFT_MAX_LENGTH = 16384;

// Values of the Window choice (1-based); any other value means no window.
constexpr int WINDOW_RECTANG = 1;
constexpr int WINDOW_TRIANG = 2;
constexpr int WINDOW_PARAB = 3;
constexpr int WINDOW_RAISED_COS = 4;

// True when n is a length the transforms accept: a power of two from 1 to
// FFT_MAX_LENGTH.
bool is_fft_length(int n);

// Replaces values[0..n-1] by its Hartley transform
//   H[k] = sum over m of x[m] * (cos(2*pi*m*k/n) + sin(2*pi*m*k/n)),
// without scaling (applying it twice gives n times the input). Only
// values[0..n-1] are read or written: n = 1 keeps its value, n = 2 becomes
// the sum and difference. Any n that fails is_fft_length leaves the block
// untouched. values needs no particular alignment.
void fht(double* values, int n);

// Forward real FFT of values[0..n-1] in place, no scaling. Afterwards, with
// X[k] = sum of x[m] * exp(-2*pi*i*m*k/n):
//   values[0]       = X[0]                     (the DC term)
//   values[k]       = Re X[k]   for 1 <= k <= n/2 - 1
//   values[n/2]     = X[n/2]                   (the real Nyquist term)
//   values[n - k]   = -Im X[k]  for 1 <= k <= n/2 - 1  (the sine sum of bin k)
// so the magnitude of bin k is sqrt(values[k]^2 + values[n-k]^2). n = 1 and
// n = 2 are exact (values[0] is the DC term, values[1] the Nyquist term);
// an n that fails is_fft_length leaves the block untouched.
void real_fft(int n, double* values);

// Mean over i = 0..n-1 of the unscaled shape of the given window: 1 for
// Rectang, 0.5 for Triang and Raised Cos at any even n, 2/3 - 2/(3n^2) for
// Parab; 0 for any other choice or for n < 1.
double compute_window_mean(int n, int window_choice);

// Multiplies values[0..n-1] by the weights of the given window, with
// u = 2i/n - 1:
//   Rectang     1 (the block is left untouched)
//   Triang      2 * (1 - |u|)
//   Parab       (1 - u^2) / mean       (weight 0 if mean is not positive)
//   Raised Cos  1 - cos(2*pi*i/n)
// Any other choice, or n outside 1..FFT_MAX_LENGTH, leaves the block
// untouched. mean is only used by Parab and should be
// compute_window_mean(n, WINDOW_PARAB).
void apply_window_weights(double* values, int n, int window_choice, double mean);

// The FFT length for a requested value: the smallest power of two that is
// not below it (1 for anything up to 1), at most FFT_MAX_LENGTH.
int round_fft_length(int requested);
