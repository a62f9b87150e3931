#include "analysis/spectrogram_params.h"

#include "app/windows.h"

int spectrogram_drawn = 0;

enum { SCALE_SQRT = 2, SCALE_LOG = 3 };
static const double LOWEST_MINIMUM = 0.01;

void spectrogram_params_changed(Widget*) {
    spectrogram_drawn = 0;
    int scale = sg_amplitude_scale->value;
    if ((scale == SCALE_SQRT || scale == SCALE_LOG) &&
        sg_min_amplitude->real_value < LOWEST_MINIMUM) {
        // The spectrum's field follows, whatever it held; neither is redrawn.
        sg_min_amplitude->real_value = LOWEST_MINIMUM;
        sp_min_amplitude->real_value = LOWEST_MINIMUM;
    }
}
