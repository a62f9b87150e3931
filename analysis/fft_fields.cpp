// The FFT length and Window fields, read for the kernel and kept consistent.
#include "analysis/fft_fields.h"

#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_params.h"
#include "app/base/windows.h"
#include "toolkit/draw.h"

double window_mean = 0.0;

void apply_window(double* values) {
    // Only the parabolic window uses window_mean; while that is still 0, its weights are all 0.
    apply_window_weights(values, sg_fft_length->int_value, sg_window->value, window_mean);
}

void update_window_mean() {
    window_mean = compute_window_mean(sg_fft_length->int_value, sg_window->value);
}

void window_changed(Widget* widget) {
    // Comes first because apply_window takes the stored mean without recomputing it.
    update_window_mean();
    spectrogram_params_changed(widget);
}

void fft_length_changed(Widget* widget) {
    // Stored before window_changed runs, so the mean is computed for the rounded length.
    sg_fft_length->int_value = round_fft_length(sg_fft_length->int_value);
    set_label(sg_fft_length, sg_fft_length->label);
    window_changed(widget);
}
