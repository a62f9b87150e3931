// Events over the waveform: what the plots' shared commands move here (the
// stretch across, the signal range up), the read-out under the pointer and
// the hand-off of a sample position to the spectrum.
#include <cmath>
#include <cstdio>

#include "app/base/plot_axes.h"
#include "app/base/plot_controls.h"
#include "app/base/signal.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_csv.h"
#include "app/waveform/waveform_params.h"
#include "toolkit/number_text.h"

RubberBand waveform_band;
ViewHistory waveform_history;

// The sample number and value under the pointer.
static void read_out(short px, short py) {
    const PlotMapping& m = waveform_mapping;
    double h = time_axis_value(value_at(m.x, px));
    double v = value_at(m.y, py);
    char h_text[32];
    number_text(h_text, sizeof h_text, h);
    std::snprintf(plot_text, PLOT_TEXT_SIZE, "H=%s V=%g", h_text, v);
    show_read_out(m, m.left + 2);
}

static void zoom_across(bool in) { zoom_stretch(&wf_segments->real_value, in); }

static void pan_across(int quarters) {
    pan_stretch(&wf_first_sample->real_value, wf_segments->real_value, quarters,
                truncate_toward_zero);
}

static void zoom_up(bool in) {
    zoom_range(&wf_min_signal->real_value, &wf_max_signal->real_value, in);
}

static void pan_up(int quarters) {
    pan_range(&wf_min_signal->real_value, &wf_max_signal->real_value, quarters);
}

static void zoom_to_band(const RubberBand& b) {
    const PlotMapping& m = waveform_mapping;
    band_to_stretch(b, m.x, truncate_toward_zero, &wf_first_sample->real_value,
                    &wf_segments->real_value);
    wf_min_signal->real_value = value_at(m.y, b.y1);
    wf_max_signal->real_value = value_at(m.y, b.y0);
}

static void wheel_across(int notch, short px) {
    zoom_stretch_at(&wf_first_sample->real_value, &wf_segments->real_value, notch, waveform_mapping,
                    px, truncate_toward_zero);
}

static void wheel_up(int notch, short py) {
    zoom_range_at(&wf_min_signal->real_value, &wf_max_signal->real_value, notch, waveform_mapping.y,
                  py);
}

// The whole file at full scale, as a read shows it first.
static void show_whole() {
    double m = full_scale();
    wf_first_sample->real_value = 1;
    wf_segments->real_value = (double)sample_count - 1;
    wf_min_signal->real_value = -m - 1;
    wf_max_signal->real_value = m;
}

// The spectrum of the block that starts at the sample under the pointer.
static void spectrum_at(Widget* widget, short px) {
    double n = value_at(waveform_mapping.x, px);
    if (n < 0) n = 0;
    sp_first_sample->real_value = std::trunc(n);
    show_spectrum(widget);
}

static PlotControls waveform_controls() {
    PlotControls c{};
    c.band = &waveform_band;
    c.drawn = &waveform_drawn;
    c.paint = paint_waveform;
    c.read_out = read_out;
    c.zoom_across = zoom_across;
    c.pan_across = pan_across;
    c.zoom_up = zoom_up;
    c.pan_up = pan_up;
    c.spectrum_at = spectrum_at;
    c.zoom_to_band = zoom_to_band;
    c.steps_channels = true;
    c.write_numbers = write_waveform_csv;
    c.wheel_across = wheel_across;
    c.wheel_up = wheel_up;
    c.show_whole = show_whole;
    c.view_fields[0] = &wf_first_sample;
    c.view_fields[1] = &wf_segments;
    c.view_fields[2] = &wf_min_signal;
    c.view_fields[3] = &wf_max_signal;
    c.history = &waveform_history;
    return c;
}

void waveform_event(Widget* widget) {
    static const PlotControls controls = waveform_controls();
    plot_event(widget, controls);
}
