#include "spectrum/spectrum_block.h"

#include <cmath>

#include "analysis/kernel/fft.h"
#include "app/base/windows.h"

int spectrum_block_length() {
    int length = sg_fft_length->int_value;
    return is_fft_length(length) ? length : round_fft_length(length);
}

unsigned long correct_spectrum_first_sample() {
    double first = sp_first_sample->real_value;
    if (!(first >= 1)) first = 1;  // also a value that is not a number
    // One past the end steps back two: a block starting at the last sample
    // is left as it is, anything later starts one before it.
    if (first > (double)sample_count) first = (double)sample_count - 1;
    // A file of one sample (or none) has no sample before its last.
    if (first < 1) first = 1;
    sp_first_sample->real_value = first;
    return (unsigned long)first;
}

int read_spectrum_block(SampleStream* stream, double* block, int length) {
    short samples[FFT_MAX_LENGTH];
    int got = read_samples(stream, samples, length);
    for (int i = 0; i < got; i++) block[i] = samples[i];
    for (int i = got; i < length; i++) block[i] = 0.0;
    return got;
}

double spectrum_bin_magnitude(const double* block, int length, int k) {
    if (k == 0) return std::fabs(block[0]) / length;
    return std::sqrt(block[k] * block[k] + block[length - k] * block[length - k]) / (length / 2);
}

void transform_spectrum_block(double* block, int length) {
    int window = sg_window->value;
    // The normaliser only scales the parabolic window; it is the value the
    // Window notify keeps for the same length and choice.
    double mean = window == WINDOW_PARAB ? compute_window_mean(length, window) : 0.0;
    apply_window_weights(block, length, window, mean);
    real_fft(length, block);
}
