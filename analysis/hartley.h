// The Hartley transform behind fht and real_fft, inside the kernel.
#pragma once

// Replaces values[0..n-1] by its Hartley transform (n a power of two from 4
// to FFT_MAX_LENGTH). With fold set it also does real_fft's fold: for
// j = 1 .. n/2 - 1, with a = H[j] and b = H[n-j], values[n-j] = (a - b) * 0.5
// and values[j] = (a + b) * 0.5; the last stage folds its outputs before it
// stores them, which saves a pass over the block.
void hartley_transform(double* values, int n, bool fold);
