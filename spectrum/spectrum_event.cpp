// Events over the Spectrum canvas: what the plots' shared commands move here
// (the frequency range across, the amplitude range up in the scale's own
// terms), the read-out, and the keys of this plot alone that move the block.
#include <cmath>
#include <cstdio>

#include "app/base/plot_axes.h"
#include "app/base/plot_controls.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "spectrum/spectrum_csv.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "spectrum/spectrum_scale.h"

ViewHistory spectrum_history;

static double square(double v) { return v * v; }

// The frequency and the magnitude under the pointer.
static void read_out(short px, short py) {
    const PlotMapping& m = spectrum_mapping;
    double frequency = value_at(m.x, px);
    double magnitude = magnitude_at(value_at(m.y, py), spectrum_amplitude_scale());
    std::snprintf(plot_text, sizeof plot_text, "F=%g Hz M=%g", frequency, magnitude);
    show_read_out(m, m.left + 1);
}

// "+" and "-": the maximum moves to the middle of the range, or the range
// doubles, in the scale's own terms.
static void zoom_up(bool in) {
    int scale = spectrum_amplitude_scale();
    double lo = sp_min_amplitude->real_value, hi = sp_max_amplitude->real_value;
    switch (scale) {
    case SCALE_SQRT:
        hi = in ? square((std::sqrt(hi) + std::sqrt(lo)) * 0.5)
                : square(2 * std::sqrt(hi) - std::sqrt(lo));
        break;
    case SCALE_LOG: hi = in ? lo * std::sqrt(hi / lo) : lo * square(hi / lo); break;
    default: zoom_range(&lo, &hi, in); break;
    }
    sp_max_amplitude->real_value = hi;
}

// Up and Down arrows: the amplitude range moves by a quarter of its span in
// the scale's own terms.
static void pan_up(int quarters) {
    int scale = spectrum_amplitude_scale();
    bool up = quarters > 0;
    double lo = sp_min_amplitude->real_value, hi = sp_max_amplitude->real_value;
    switch (scale) {
    case SCALE_SQRT: {
        double d = (std::sqrt(hi) - std::sqrt(lo)) / 4;
        if (up) {
            lo = square(std::sqrt(lo) + d);
            hi = square(std::sqrt(hi) + d);
        } else if (d < std::sqrt(lo)) {
            lo = square(std::sqrt(lo) - d);
            hi = square(std::sqrt(hi) - d);
        } else {
            // The bottom would pass zero: it stops at the lowest minimum,
            // and the span of square roots is kept.
            lo = LOWEST_MINIMUM_AMPLITUDE;
            hi = square(0.1 + 4 * d);
        }
        break;
    }
    case SCALE_LOG: {
        double r = std::sqrt(std::sqrt(hi / lo));
        lo = up ? lo * r : lo / r;
        hi = up ? hi * r : hi / r;
        break;
    }
    default: pan_range(&lo, &hi, quarters); break;
    }
    sp_min_amplitude->real_value = lo;
    sp_max_amplitude->real_value = hi;
}

static void pan_across(int quarters) {
    pan_range(&sp_min_frequency->real_value, &sp_max_frequency->real_value, quarters);
}

// "A" and "R": the span from the minimum halves or doubles.
static void zoom_across(bool in) {
    double lo = sp_min_frequency->real_value;
    double factor = in ? 0.5 : 2;
    sp_max_frequency->real_value = lo + factor * (sp_max_frequency->real_value - lo);
}

// The band, dragged right and down, becomes both ranges.
static void zoom_to_band(const RubberBand& b) {
    const PlotMapping& m = spectrum_mapping;
    sp_max_frequency->real_value = value_at(m.x, b.x1);
    sp_min_frequency->real_value = value_at(m.x, b.x0);
    double upper = value_at(m.y, b.y0);
    double lower = value_at(m.y, b.y1);
    sp_max_amplitude->real_value = magnitude_at(upper, spectrum_amplitude_scale());
    sp_min_amplitude->real_value = magnitude_at(lower, spectrum_amplitude_scale());
}

static void wheel_across(int notch, short px) {
    zoom_range_at(&sp_min_frequency->real_value, &sp_max_frequency->real_value, notch,
                  spectrum_mapping.x, px);
}

// The limit whose position on the amplitude axis is t: the inverse of
// transform_limit.
static double limit_at(double t, int scale) {
    if (scale == SCALE_SQRT) return t * t;
    if (scale == SCALE_LOG) return std::exp(t);
    return t;
}

// The amplitude range zoomed about the row in the scale's own terms; on the
// Sqrt scale a minimum whose root would fall below that of the lowest
// minimum stops there.
static void wheel_up(int notch, short py) {
    int scale = spectrum_amplitude_scale();
    double low = transform_limit(sp_min_amplitude->real_value, scale);
    double high = transform_limit(sp_max_amplitude->real_value, scale);
    zoom_range_at(&low, &high, notch, spectrum_mapping.y, py);
    bool floored = scale == SCALE_SQRT && !(low >= std::sqrt(LOWEST_MINIMUM_AMPLITUDE));
    sp_min_amplitude->real_value = floored ? LOWEST_MINIMUM_AMPLITUDE : limit_at(low, scale);
    sp_max_amplitude->real_value = limit_at(high, scale);
}

// From 0 Hz to half the sampling rate.
static void show_whole() {
    sp_min_frequency->real_value = 0;
    sp_max_frequency->real_value = sampling_rate / 2;
}

// "[" and "]" move the block by the Shift step, "{" and "}" by one sample.
static bool own_key(int code) {
    double& first = sp_first_sample->real_value;
    switch (code) {
    case '[': first -= sg_shift_step->int_value; return true;
    case ']': first += sg_shift_step->int_value; return true;
    case '{': first -= 1; return true;
    case '}': first += 1; return true;
    default: return false;
    }
}

static void paint(Widget*) { paint_spectrum(spectrum_canvas); }

static PlotControls spectrum_controls() {
    PlotControls c{};
    c.band = &spectrum_band;
    c.drawn = &spectrum_drawn;
    c.paint = paint;
    c.read_out = read_out;
    c.zoom_across = zoom_across;
    c.pan_across = pan_across;
    c.zoom_up = zoom_up;
    c.pan_up = pan_up;
    c.zoom_to_band = zoom_to_band;
    c.own_key = own_key;
    c.write_numbers = write_spectrum_csv;
    c.wheel_across = wheel_across;
    c.wheel_up = wheel_up;
    c.show_whole = show_whole;
    c.view_fields[0] = &sp_first_sample;
    c.view_fields[1] = &sp_min_frequency;
    c.view_fields[2] = &sp_max_frequency;
    c.view_fields[3] = &sp_min_amplitude;
    c.view_fields[4] = &sp_max_amplitude;
    c.history = &spectrum_history;
    return c;
}

void spectrum_event(Widget* widget) {
    static const PlotControls controls = spectrum_controls();
    plot_event(widget, controls);
}
