#include "spectrum/spectrum_params.h"

#include "app/base/plot_axes.h"
#include "app/base/windows.h"

int spectrum_drawn = 0;

void spectrum_params_changed(Widget*) {
    spectrum_drawn = 0;
    // The amplitude scale is the spectrogram's: both plots share it.
    int scale = sg_amplitude_scale->value;
    if ((scale == SCALE_SQRT || scale == SCALE_LOG) &&
        sp_min_amplitude->real_value < LOWEST_MINIMUM_AMPLITUDE)
        sp_min_amplitude->real_value = LOWEST_MINIMUM_AMPLITUDE;
}
