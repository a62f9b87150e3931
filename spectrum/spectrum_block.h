// The block that the spectrum plot and the listing both work on: its place
// in the file, its length, its samples and its transform.
#pragma once

#include "app/base/signal.h"

// The FFT length of the Spectrogram parameters window, held to a length the
// transform accepts (a power of two up to FFT_MAX_LENGTH).
int spectrum_block_length();

// Corrects the First sample field in place (below 1 becomes 1; above
// sample_count becomes sample_count - 1, but never below 1; a value that is
// not a number becomes 1) and returns it truncated toward zero.
unsigned long correct_spectrum_first_sample();

// Reads `length` samples from the stream's position into block[0..length-1]
// as doubles; the samples past the end of the file are 0. Returns how many
// came from the file.
int read_spectrum_block(SampleStream* stream, double* block, int length);

// Multiplies the block by the Window of the Spectrogram parameters window,
// then replaces it by its real FFT (layout as real_fft leaves it).
void transform_spectrum_block(double* block, int length);

// The magnitude the plot shows for bin k (0 <= k < length / 2) of a block
// transform_spectrum_block left: |block[0]| / length for bin 0, the length
// of bin k's two sums divided by length / 2 for the others, so that a
// sinusoid of amplitude A on bin k shows as A.
double spectrum_bin_magnitude(const double* block, int length, int k);
