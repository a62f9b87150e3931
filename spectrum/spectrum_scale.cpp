#include "spectrum/spectrum_scale.h"

#include <cmath>

#include "app/plot_axes.h"
#include "app/windows.h"

int spectrum_amplitude_scale() { return sg_amplitude_scale->value; }

double transform_limit(double limit, int scale) {
    switch (scale) {
    case SCALE_SQRT: return std::sqrt(limit);
    case SCALE_LOG: return std::log(limit);
    default: return limit;
    }
}

double transform_magnitude(double magnitude, int scale) {
    switch (scale) {
    case SCALE_SQRT: return std::sqrt(magnitude);
    case SCALE_LOG: return std::log(magnitude + LOG_MAGNITUDE_FLOOR);
    default: return magnitude;
    }
}

double magnitude_at(double position, int scale) {
    switch (scale) {
    case SCALE_SQRT: return position * position;
    case SCALE_LOG: return std::exp(position) - LOG_MAGNITUDE_FLOOR;
    default: return position;
    }
}
