// The Hartley transform behind fht and real_fft, inside the kernel.
#pragma once

// Replaces values[0..n-1] by its Hartley transform (n a power of two from 4
// to FFT_MAX_LENGTH). With fold set it also does real_fft's fold: for
// j = 1 .. n/2 - 1, with a = H[j] and b = H[n-j], values[n-j] = (a - b) * 0.5
// and values[j] = (a + b) * 0.5; the last stage folds its outputs before it
// stores them, which saves a pass over the block. Runs in the widest
// vectors the processor has.
void hartley_transform(double* values, int n, bool fold);

// True when the transform runs at least four lanes wide (AVX2 or AVX-512 on
// x86, see app/wav/vector_width.h); the spectrogram's gap sums take four
// lanes then.
bool quad_lanes_available();

// hartley_transform in vectors of the given number of lanes: 8 or 4 (taken
// only when vector_lanes_available says so) or 2. Every width gives the same
// bits; the tests use this to check each one on any processor.
void hartley_transform_in_lanes(double* values, int n, bool fold, int lanes);
