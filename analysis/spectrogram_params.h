// A field or choice of the Spectrogram parameters window changed (all but
// FFT length, Window and Palette, which have their own procedures).
#pragma once

#include "toolkit/widgets.h"

// 1 while the spectrogram on the screen was painted with the current fields;
// the plot's event procedure ignores events while it is 0.
extern int spectrogram_drawn;

// Marks the spectrogram as not drawn. On the Sqrt and Log amplitude scales
// it keeps the minimum amplitude of this window and of the Spectrum
// parameters window at 0.01 or more, so no colour or spectrum scale ever
// takes the root or logarithm of zero.
void spectrogram_params_changed(Widget* widget);
