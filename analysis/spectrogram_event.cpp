// Events over the spectrogram: what the plots' shared commands move here
// (the stretch across, the frequency range up), the read-out under the
// pointer and the spectrum at the pointer.
#include <cstdio>

#include "analysis/spectrogram.h"
#include "analysis/spectrogram_csv.h"
#include "analysis/spectrogram_params.h"
#include "app/base/plot_axes.h"
#include "app/base/plot_controls.h"
#include "app/base/signal.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "toolkit/number_text.h"

ViewHistory spectrogram_history;

// The time (or sample number) and the frequency under the pointer.
static void read_out(short px, short py) {
    const PlotMapping& v = spectrogram_view;
    double h = time_axis_value(value_at(v.x, px));
    double f = value_at(v.y, py);
    char h_text[32];
    number_text(h_text, sizeof h_text, h);
    std::snprintf(plot_text, sizeof plot_text, "H=%s F=%g Hz", h_text, f);
    show_read_out(v, v.left + 1);
}

static void zoom_across(bool in) { zoom_stretch(&sg_segments->real_value, in); }

static void pan_across(int quarters) {
    pan_stretch(&sg_first_sample->real_value, sg_segments->real_value, quarters, truncate_u32);
}

static void zoom_up(bool in) {
    zoom_range(&sg_min_frequency->real_value, &sg_max_frequency->real_value, in);
}

static void pan_up(int quarters) {
    pan_range(&sg_min_frequency->real_value, &sg_max_frequency->real_value, quarters);
}

static void zoom_to_band(const RubberBand& b) {
    const PlotMapping& v = spectrogram_view;
    band_to_stretch(b, v.x, truncate_u32, &sg_first_sample->real_value, &sg_segments->real_value);
    sg_min_frequency->real_value = value_at(v.y, b.y1);
    sg_max_frequency->real_value = value_at(v.y, b.y0);
}

static void wheel_across(int notch, short px) {
    zoom_stretch_at(&sg_first_sample->real_value, &sg_segments->real_value, notch, spectrogram_view,
                    px, truncate_u32);
}

static void wheel_up(int notch, short py) {
    zoom_range_at(&sg_min_frequency->real_value, &sg_max_frequency->real_value, notch,
                  spectrogram_view.y, py);
}

// The whole file, from 0 Hz to half the sampling rate.
static void show_whole() {
    sg_first_sample->real_value = 1;
    sg_segments->real_value = (double)sample_count - 1;
    sg_min_frequency->real_value = 0;
    sg_max_frequency->real_value = sampling_rate / 2;
}

// The spectrum of the block at the sample under the pointer, with this
// plot's frequency and amplitude ranges.
static void spectrum_at(Widget* widget, short px) {
    double s = value_at(spectrogram_view.x, px);
    if (s < 0) s = 0;
    sp_first_sample->real_value = truncate_u32(s);
    sp_min_amplitude->real_value = sg_min_amplitude->real_value;
    sp_max_amplitude->real_value = sg_max_amplitude->real_value;
    sp_min_frequency->real_value = sg_min_frequency->real_value;
    sp_max_frequency->real_value = sg_max_frequency->real_value;
    show_spectrum(widget);
}

static PlotControls spectrogram_controls() {
    PlotControls c{};
    c.band = &spectrogram_band;
    c.drawn = &spectrogram_drawn;
    c.paint = paint_spectrogram;
    c.read_out = read_out;
    c.zoom_across = zoom_across;
    c.pan_across = pan_across;
    c.zoom_up = zoom_up;
    c.pan_up = pan_up;
    c.spectrum_at = spectrum_at;
    c.zoom_to_band = zoom_to_band;
    c.steps_channels = true;
    c.write_numbers = write_spectrogram_csv;
    c.wheel_across = wheel_across;
    c.wheel_up = wheel_up;
    c.show_whole = show_whole;
    c.view_fields[0] = &sg_first_sample;
    c.view_fields[1] = &sg_segments;
    c.view_fields[2] = &sg_min_frequency;
    c.view_fields[3] = &sg_max_frequency;
    c.history = &spectrogram_history;
    return c;
}

void spectrogram_event(Widget* widget) {
    static const PlotControls controls = spectrogram_controls();
    plot_event(widget, controls);
}
