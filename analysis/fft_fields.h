// The transform as the plots and the Spectrogram parameters window use it:
// the FFT length and Window fields chosen by the user, and their notifies.
#pragma once

#include "toolkit/widgets.h"

// The normaliser of the parabolic window for the current FFT length and
// Window choice, stored by update_window_mean; 0 until it first runs.
extern double window_mean;

// Recomputes window_mean for the current FFT length and Window choice: the
// one writer of window_mean.
void update_window_mean();

// Applies the window chosen in the Spectrogram parameters window to the
// first FFT length values of the block.
void apply_window(double* values);

// Notify of the FFT length field: rounds the value up to a power of two, at
// most 16384, shows it, and continues as window_changed.
void fft_length_changed(Widget* widget);
// Notify of the Window choice: recomputes the window normaliser for the
// current length and choice, then continues as spectrogram_params_changed.
void window_changed(Widget* widget);
