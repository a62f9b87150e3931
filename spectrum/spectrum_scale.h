// The spectrum's amplitude axis runs on the Spectrogram parameters'
// Amplitude scale (Linear, Sqrt, Log); the transforms themselves are the
// plots' shared ones in app/base/plot_axes.h.
#pragma once

#include "app/base/plot_axes.h"

// The amplitude scale code of the Spectrogram parameters window.
int spectrum_amplitude_scale();
