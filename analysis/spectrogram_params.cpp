/*
 * Every call marks the painted plot stale first, then raises a too small minimum amplitude where
 * the scale needs it.
 */
#include "analysis/spectrogram_params.h"

#include "app/base/plot_axes.h"
#include "app/base/windows.h"

int spectrogram_drawn = 0;

void spectrogram_params_changed(Widget*) {
    spectrogram_drawn = 0;
    int scale = sg_amplitude_scale->value;
    // On these scales 0.002 becomes 0.01, while exactly 0.01 leaves both windows' fields
    // untouched.
    if ((scale == SCALE_SQRT || scale == SCALE_LOG) &&
        sg_min_amplitude->real_value < LOWEST_MINIMUM_AMPLITUDE) {
        // The spectrum's field follows, whatever it held; neither is redrawn.
        sg_min_amplitude->real_value = LOWEST_MINIMUM_AMPLITUDE;
        sp_min_amplitude->real_value = LOWEST_MINIMUM_AMPLITUDE;
    }
}
