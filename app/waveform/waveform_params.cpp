/*
 * A field change clears the flag that a completed paint sets.
 */
#include "app/waveform/waveform_params.h"

int waveform_drawn = 0;

void waveform_params_changed(Widget*) { waveform_drawn = 0; }
