// A field of the Spectrum parameters window changed.
#pragma once

#include "toolkit/widgets.h"

// 1 while the spectrum on the screen was painted with the current fields;
// the plot's event procedure ignores events while it is 0.
extern int spectrum_drawn;

// Marks the spectrum as not drawn; on the spectrogram's Sqrt and Log
// amplitude scales keeps Minimum amplitude at 0.01 or more.
void spectrum_params_changed(Widget* widget);
