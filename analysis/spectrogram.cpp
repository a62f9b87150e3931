// The Spectrogram window's procedures: the two buttons and the paint that
// corrects the fields and frames the columns with the axes (the canvas's
// events are in spectrogram_event.cpp).
#include "analysis/spectrogram.h"

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_columns.h"
#include "analysis/spectrogram_params.h"
#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/plot_controls.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "platform/graphics.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

PlotMapping spectrogram_view;
LinearMap spectrogram_colours;
RubberBand spectrogram_band;

namespace {

// The field corrections of a paint, stored without redisplay. A value that
// is not a number counts as out of range. An empty signal is shown as the
// stretch of no width at sample 1.
void correct_fields() {
    if (!is_fft_length(sg_fft_length->int_value)) {
        sg_fft_length->int_value = round_fft_length(sg_fft_length->int_value);
        update_window_mean();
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
    PlotMapping& v = spectrogram_view;
    v = mapping_of_area(plot_area(canvas->width, canvas->height));
    double min_f = sg_min_frequency->real_value, max_f = sg_max_frequency->real_value;
    v.y = map_through((v.bottom - v.top) / (min_f - max_f), v.bottom, min_f);
    v.x = map_through((v.right - v.left) / sg_segments->real_value, v.left,
                      sg_first_sample->real_value);
    int scale = sg_amplitude_scale->value;
    double t_min = transform_limit(sg_min_amplitude->real_value, scale);
    double t_max = transform_limit(sg_max_amplitude->real_value, scale);
    spectrogram_colours = map_through(239 / (t_max - t_min), 16, t_min);
}

void draw_spectrogram_axes(double t0, double t1) {
    const PlotMapping& v = spectrogram_view;
    draw_axes(t0, t1, sg_min_frequency->real_value, sg_max_frequency->real_value, v.left, v.right,
              v.top, v.bottom, show_grid, SCALE_LINEAR);
}

typedef void (*ColumnsProcedure)(SampleStream* stream, const ColumnPlan& plan);

void paint_with(Widget* widget, ColumnsProcedure columns) {
    if (!signal_ready()) return;
    // A band on the old picture is gone with it (its release may have
    // happened outside the canvas, where this window never heard of it).
    spectrogram_band.dragging = 0;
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
    plan.bin_step = spectrogram_view.y.scale * sampling_rate / plan.n;
    plan.amplitude_scale = sg_amplitude_scale->value;
    plan.window = sg_window->value;
    plan.window_mean = window_mean;
    plan.view = spectrogram_view;
    plan.colour = spectrogram_colours;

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
