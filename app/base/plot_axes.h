// The grid, axes and labels that the three plots (waveform, spectrogram,
// spectrum) share, and the one rounding routine that turns a mapped value
// into a pixel coordinate or a palette index.
#pragma once

#include <cmath>

#include "app/base/plot_mapping.h"

// Vertical scale codes, also the positions of the Amplitude scale choices.
constexpr int SCALE_LINEAR = 1;
constexpr int SCALE_SQRT = 2;
constexpr int SCALE_LOG = 3;
// The name of a scale code as the Amplitude scale choice shows it.
inline const char* amplitude_scale_name(int scale) {
    return scale == SCALE_SQRT ? "Sqrt" : scale == SCALE_LOG ? "Log" : "Linear";
}

// The lowest minimum amplitude on the Sqrt and Log scales, so no colour or
// spectrum scale ever takes the root or logarithm of zero.
constexpr double LOWEST_MINIMUM_AMPLITUDE = 0.01;

// Added to a magnitude before its logarithm, so that a zero magnitude still
// has a place on the Log scale (at the bottom, below any usable minimum).
constexpr double LOG_MAGNITUDE_FLOOR = 0.00001;

// The amplitude axis of the spectrogram's colours and of the spectrum, on
// a vertical scale code. T: a limit as the axis measures it (itself, its
// square root or its natural logarithm).
inline double transform_limit(double limit, int scale) {
    if (scale == SCALE_SQRT) return std::sqrt(limit);
    if (scale == SCALE_LOG) return std::log(limit);
    return limit;
}
// P: a magnitude's position on the axis (the logarithm of m + the floor).
inline double transform_magnitude(double magnitude, int scale) {
    if (scale == SCALE_SQRT) return std::sqrt(magnitude);
    if (scale == SCALE_LOG) return std::log(magnitude + LOG_MAGNITUDE_FLOOR);
    return magnitude;
}
// U: the magnitude at an axis position, the inverse of P.
inline double magnitude_at(double position, int scale) {
    if (scale == SCALE_SQRT) return position * position;
    if (scale == SCALE_LOG) return std::exp(position) - LOG_MAGNITUDE_FLOOR;
    return position;
}

// The grid switch of all three plots, toggled by G over any of them.
extern short show_grid;

// The one text buffer of the plots: axis labels and read-outs.
constexpr int PLOT_TEXT_SIZE = 256;
extern char plot_text[PLOT_TEXT_SIZE];

// Sample number n in the unit of the time axes (the waveform's and the
// spectrogram's): n itself, or with the Waveform parameters' Time unit
// "seconds" the time of sample n from the first sample of the file.
double time_axis_value(double n);

// Draws into the current viewport: the dotted light grey grid (when grid is
// nonzero and both ranges are proper), the two axis lines, the four range
// labels and the File name field's text centred under the plot area.
// x_min..x_max run from column left to right, y_min..y_max from row bottom
// up to row top, on the given vertical scale. Leaves the line style solid
// and the colour white.
void draw_axes(double x_min, double x_max, double y_min, double y_max, short left, short right,
               short top, short bottom, short grid, short y_scale);

// scale * value + offset, held to lo..hi, truncated toward zero. A value
// that is not a number gives 0.
short scale_clamp(double value, double scale, double offset, short lo, short hi);
