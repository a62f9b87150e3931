// The Spectrogram window's procedures: the two buttons, the paint that
// corrects the fields and frames the columns with the axes, and the canvas
// events.
#include "analysis/spectrogram.h"

#include <cmath>
#include <cstdio>

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_columns.h"
#include "analysis/spectrogram_params.h"
#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/rubber_band.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "platform/graphics.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

SpectrogramView spectrogram_view;

namespace {

// The rubber band of the zoom drag.
RubberBand band;

constexpr double U32_LIMIT = 4294967295.0;

// A value truncated toward zero to an unsigned 32-bit number; values below
// 0 (and NaN) give 0, values beyond the range its largest number.
double truncate_u32(double v) {
    if (!(v > 0)) return 0;
    if (v >= U32_LIMIT) return U32_LIMIT;
    return std::floor(v);
}

// The field corrections of a paint, stored without redisplay. A value that
// is not a number counts as out of range. An empty signal is shown as the
// stretch of no width at sample 1.
void correct_fields() {
    if (!is_fft_length(sg_fft_length->int_value)) {
        sg_fft_length->int_value = round_fft_length(sg_fft_length->int_value);
        window_mean = compute_window_mean(sg_fft_length->int_value, sg_window->value);
    }
    if (sg_shift_step->int_value > sg_fft_length->int_value)
        sg_shift_step->int_value = sg_fft_length->int_value;
    if (sg_shift_step->int_value < 1) sg_shift_step->int_value = 1;
    if (!(sg_first_sample->real_value >= 1)) sg_first_sample->real_value = 1;
    if (!(sg_segments->real_value >= 1)) sg_segments->real_value = 1;
    if (sample_count == 0) {
        sg_first_sample->real_value = 1;
        sg_segments->real_value = 0;
        return;
    }
    double longest = (double)(sample_count - 1);
    if (sg_segments->real_value > longest) sg_segments->real_value = longest;
    if (sg_first_sample->real_value + sg_segments->real_value > (double)sample_count)
        sg_first_sample->real_value = (double)sample_count - sg_segments->real_value;
}

void compute_view(const Widget* canvas) {
    SpectrogramView& v = spectrogram_view;
    PlotArea area = plot_area(canvas->width, canvas->height);
    v.left = area.left;
    v.top = area.top;
    v.right = area.right;
    v.bottom = area.bottom;
    double min_f = sg_min_frequency->real_value, max_f = sg_max_frequency->real_value;
    v.frequency_scale = (v.bottom - v.top) / (min_f - max_f);
    v.frequency_offset = v.bottom - v.frequency_scale * min_f;
    v.time_scale = (v.right - v.left) / sg_segments->real_value;
    v.time_offset = v.left - v.time_scale * sg_first_sample->real_value;
    int scale = sg_amplitude_scale->value;
    double t_min = transform_limit(sg_min_amplitude->real_value, scale);
    double t_max = transform_limit(sg_max_amplitude->real_value, scale);
    v.colour_scale = 239 / (t_max - t_min);
    v.colour_offset = 16 - t_min * v.colour_scale;
}

void draw_spectrogram_axes(double t0, double t1) {
    const SpectrogramView& v = spectrogram_view;
    draw_axes(t0, t1, sg_min_frequency->real_value, sg_max_frequency->real_value, v.left, v.right,
              v.top, v.bottom, show_grid, SCALE_LINEAR);
}

typedef void (*ColumnsProcedure)(SampleStream* stream, const ColumnPlan& plan);

void paint_with(Widget* widget, ColumnsProcedure columns) {
    if (!signal_ready()) return;
    // A band on the old picture is gone with it (its release may have
    // happened outside the canvas, where this window never heard of it).
    band.dragging = 0;
    Widget* canvas = widget && widget->kind == WK_CANVAS ? widget : spectrogram_canvas;
    correct_fields();
    compute_view(canvas);
    setfillstyle(SOLID_FILL, 0);
    bar(0, 0, canvas->width - 2, canvas->height - 2);

    ColumnPlan plan;
    plan.first = (unsigned long)truncate_u32(sg_first_sample->real_value);
    plan.last = (unsigned long)truncate_u32((double)plan.first + sg_segments->real_value);
    SampleStream stream;
    if (!open_samples(&stream, plan.first)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    plan.n = sg_fft_length->int_value;
    plan.shift = sg_shift_step->int_value;
    plan.half = plan.n / 2;
    plan.bin_step = spectrogram_view.frequency_scale * sampling_rate / plan.n;
    plan.amplitude_scale = sg_amplitude_scale->value;
    plan.window = sg_window->value;
    plan.window_mean = window_mean;
    plan.view = spectrogram_view;

    double t0 = time_axis_value(sg_first_sample->real_value);
    double t1 = time_axis_value(sg_first_sample->real_value + sg_segments->real_value);
    draw_spectrogram_axes(t0, t1);
    // A stretch of no width (a signal of at most one sample) has no place
    // for a column.
    if (sg_segments->real_value > 0) columns(&stream, plan);
    draw_spectrogram_axes(t0, t1);
    close_samples(&stream);
    spectrogram_drawn = 1;
}

// ---- Events ----

void read_out(int px, int py) {
    const SpectrogramView& v = spectrogram_view;
    double h = time_axis_value((px - 1 - v.time_offset) / v.time_scale);
    double f = (py - 1 - v.frequency_offset) / v.frequency_scale;
    std::snprintf(plot_text, sizeof plot_text, "H=%g F=%g Hz", h, f);
    setfillstyle(SOLID_FILL, 0);
    bar(v.left + 1, v.top - 1, v.left + 240, v.top + 8);
    outtextxy(v.left + 1, v.top, plot_text);
}

void spectrum_at_pointer(Widget* widget, int px) {
    const SpectrogramView& v = spectrogram_view;
    double s = (px - 1 - v.time_offset) / v.time_scale;
    if (s < 0) s = 0;
    sp_first_sample->real_value = truncate_u32(s);
    sp_min_amplitude->real_value = sg_min_amplitude->real_value;
    sp_max_amplitude->real_value = sg_max_amplitude->real_value;
    sp_min_frequency->real_value = sg_min_frequency->real_value;
    sp_max_frequency->real_value = sg_max_frequency->real_value;
    show_spectrum(widget);
}

void drag_event(Widget* widget) {
    switch (drag_band(&band, (short)(event_x - 1), (short)(event_y - 1))) {
    case BAND_MOVED: return;
    case BAND_HELD:
        paint_spectrogram(widget);
        redraw_band(&band);
        return;
    case BAND_RELEASED: break;
    }
    if (!band_is_zoom(band)) return;
    const SpectrogramView& v = spectrogram_view;
    double s = (band.x0 - v.time_offset) / v.time_scale;
    if (s < 1) s = 1;
    sg_first_sample->real_value = truncate_u32(s);
    sg_segments->real_value = truncate_u32((band.x1 - band.x0) / v.time_scale);
    sg_min_frequency->real_value = (band.y1 - v.frequency_offset) / v.frequency_scale;
    sg_max_frequency->real_value = (band.y0 - v.frequency_offset) / v.frequency_scale;
    paint_spectrogram(widget);
}

// A key or press with no drag in progress; true when the plot must be
// painted again.
bool command_event(Widget* widget) {
    int code = event_code;
    code = upper_case_key(code);
    double& min_f = sg_min_frequency->real_value;
    double& max_f = sg_max_frequency->real_value;
    double& first = sg_first_sample->real_value;
    double& segments = sg_segments->real_value;
    switch (code) {
    case ' ': read_out(event_x, event_y); return false;
    case '+': max_f = (min_f + max_f) / 2; return true;
    case '-': max_f = 2 * max_f - min_f; return true;
    case ',':
    case '<': first -= truncate_u32(segments / 4); return true;
    case '.':
    case '>': first += truncate_u32(segments / 4); return true;
    case 'A': segments = std::floor(segments / 2); return true;
    case 'R': segments = 2 * segments; return true;
    case 'G': show_grid = show_grid ? 0 : 1; return true;
    case 'S':
    case EV_MIDDLE_PRESS: spectrum_at_pointer(widget, event_x); return false;
    case EV_LEFT_PRESS: start_band(&band, (short)(event_x - 1), (short)(event_y - 1)); return false;
    case EV_KEY_UP:
    case EV_KEY_DOWN: {
        double d = (max_f - min_f) / 4;
        if (code == EV_KEY_DOWN) d = -d;
        min_f += d;
        max_f += d;
        return true;
    }
    default: return false;
    }
}

}  // namespace

void apply_spectrogram(Widget*) {
    close_parameter_windows();
    bool was_open = spectrogram_frame->is_open != 0;
    open_frame(spectrogram_frame);
    // A frame that was closed is drawn, canvas and all, as it opens; an open
    // one is painted again in its canvas's viewport.
    if (was_open && frame_ok) call_procedure(paint_spectrogram, spectrogram_canvas);
}

void copy_waveform_limits(Widget*) {
    sg_segments->real_value = wf_segments->real_value;
    sg_first_sample->real_value = wf_first_sample->real_value;
    set_label(sg_segments, sg_segments->label);
    set_label(sg_first_sample, sg_first_sample->label);
}

void paint_spectrogram(Widget* widget) { paint_with(widget, paint_columns); }

void paint_spectrogram_reference(Widget* widget) { paint_with(widget, paint_columns_reference); }

void spectrogram_event(Widget* widget) {
    if (!spectrogram_drawn) return;
    if (band.dragging) {
        drag_event(widget);
        return;
    }
    if (command_event(widget)) paint_spectrogram(widget);
}
