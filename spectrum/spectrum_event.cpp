// Events over the Spectrum canvas: the read-out, the keys that zoom and pan
// the two ranges or move the block, and the rubber band that zooms to a
// dragged rectangle.
#include <cmath>
#include <cstdio>

#include "app/base/plot_axes.h"
#include "app/base/windows.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "spectrum/spectrum_scale.h"
#include "toolkit/events.h"

static double square(double v) { return v * v; }

// The frequency and the magnitude under the pointer, in a black box at the
// top left of the plot area.
static void show_read_out(int px, int py) {
    const SpectrumMapping& m = spectrum_mapping;
    double frequency = (px - 1 - m.x_offset) / m.x_scale;
    double magnitude = magnitude_at((py - 1 - m.y_offset) / m.y_scale, spectrum_amplitude_scale());
    std::snprintf(plot_text, sizeof plot_text, "F=%g Hz M=%g", frequency, magnitude);
    setfillstyle(SOLID_FILL, BLACK);
    bar(m.left + 1, m.top - 1, m.left + 240, m.top + 8);
    setcolor(WHITE);
    outtextxy(m.left + 1, m.top, plot_text);
}

// "+" and "-": the maximum moves to the middle of the range, or the range
// doubles, in the scale's own terms.
static void zoom_amplitude(bool in, int scale) {
    double lo = sp_min_amplitude->real_value, hi = sp_max_amplitude->real_value;
    switch (scale) {
    case SCALE_SQRT:
        hi = in ? square((std::sqrt(hi) + std::sqrt(lo)) * 0.5)
                : square(2 * std::sqrt(hi) - std::sqrt(lo));
        break;
    case SCALE_LOG: hi = in ? lo * std::sqrt(hi / lo) : lo * square(hi / lo); break;
    default: hi = in ? (lo + hi) / 2 : 2 * hi - lo; break;
    }
    sp_max_amplitude->real_value = hi;
}

// Up and Down arrows: the amplitude range moves by a quarter of its span in
// the scale's own terms.
static void move_amplitude(bool up, int scale) {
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
    default: {
        double d = (hi - lo) / 4;
        lo += up ? d : -d;
        hi += up ? d : -d;
        break;
    }
    }
    sp_min_amplitude->real_value = lo;
    sp_max_amplitude->real_value = hi;
}

static void shift_frequencies(double quarters) {
    double d = (sp_max_frequency->real_value - sp_min_frequency->real_value) / 4;
    sp_min_frequency->real_value += quarters * d;
    sp_max_frequency->real_value += quarters * d;
}

static void set_frequency_span(double factor) {
    double lo = sp_min_frequency->real_value;
    sp_max_frequency->real_value = lo + factor * (sp_max_frequency->real_value - lo);
}

// A key or a press with no drag in progress; true when the plot must be
// drawn again.
static bool handle_command(int code, int px, int py) {
    int scale = spectrum_amplitude_scale();
    code = upper_case_key(code);
    switch (code) {
    case ' ': show_read_out(px, py); return false;
    case '+': zoom_amplitude(true, scale); return true;
    case '-': zoom_amplitude(false, scale); return true;
    case ',':
    case '<': shift_frequencies(-1); return true;
    case '.':
    case '>': shift_frequencies(1); return true;
    case 'A': set_frequency_span(0.5); return true;
    case 'R': set_frequency_span(2); return true;
    case 'G': show_grid = !show_grid; return true;
    case '[': sp_first_sample->real_value -= sg_shift_step->int_value; return true;
    case ']': sp_first_sample->real_value += sg_shift_step->int_value; return true;
    case '{': sp_first_sample->real_value -= 1; return true;
    case '}': sp_first_sample->real_value += 1; return true;
    case EV_KEY_UP: move_amplitude(true, scale); return true;
    case EV_KEY_DOWN: move_amplitude(false, scale); return true;
    case EV_LEFT_PRESS: start_band(&spectrum_band, (short)(px - 1), (short)(py - 1)); return false;
    default: return false;
    }
}

// The band, dragged right and down, becomes both ranges.
static void zoom_to_band() {
    const RubberBand& b = spectrum_band;
    const SpectrumMapping& m = spectrum_mapping;
    if (!band_is_zoom(b)) return;
    sp_max_frequency->real_value = (b.x1 - m.x_offset) / m.x_scale;
    sp_min_frequency->real_value = (b.x0 - m.x_offset) / m.x_scale;
    double upper = (b.y0 - m.y_offset) / m.y_scale;
    double lower = (b.y1 - m.y_offset) / m.y_scale;
    sp_max_amplitude->real_value = magnitude_at(upper, spectrum_amplitude_scale());
    sp_min_amplitude->real_value = magnitude_at(lower, spectrum_amplitude_scale());
    paint_spectrum(spectrum_canvas);
}

static void handle_drag(int px, int py) {
    RubberBand& b = spectrum_band;
    switch (drag_band(&b, (short)(px - 1), (short)(py - 1))) {
    case BAND_MOVED: return;
    case BAND_HELD:
        // A refused repaint leaves no plot for the drag to go on over.
        paint_spectrum(spectrum_canvas);
        if (spectrum_drawn)
            redraw_band(&b);
        else
            b.dragging = 0;
        return;
    case BAND_RELEASED: zoom_to_band(); return;
    }
}

void spectrum_event(Widget*) {
    if (!spectrum_drawn) {
        // A drag does not outlive the plot it was started on.
        spectrum_band.dragging = 0;
        return;
    }
    int px = event_x, py = event_y;
    if (spectrum_band.dragging) {
        handle_drag(px, py);
        return;
    }
    if (handle_command(event_code, px, py)) paint_spectrum(spectrum_canvas);
}
