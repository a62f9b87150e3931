// The Waveform Parameters window's fields changed: the waveform on the
// screen no longer matches them.
#pragma once

#include "toolkit/widgets.h"

// 1 while the waveform on the screen was painted with the current fields;
// the plot's event procedure ignores events while it is 0.
extern int waveform_drawn;

void waveform_params_changed(Widget* widget);
