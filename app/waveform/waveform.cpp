// The waveform's paint, its Apply button and Copy spectrogram limits.
#include "app/waveform/waveform.h"

#include <cmath>

#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "app/waveform/waveform_params.h"
#include "app/waveform/waveform_trace.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

PlotMapping waveform_mapping;

// Out-of-range First sample and Segments are corrected, and stored back,
// before every paint. A value that is not a number counts as below 1.
static void correct_fields() {
    double count = (double)sample_count;
    double& first = wf_first_sample->real_value;
    double& segments = wf_segments->real_value;
    if (!(first >= 1)) first = 1;
    if (!(segments >= 1)) segments = 1;
    if (segments > count - 1) segments = count - 1;
    if (first + segments > count) first = count - segments;
}

static void set_mapping(const Widget* canvas) {
    PlotMapping& m = waveform_mapping;
    m = mapping_of_area(plot_area(canvas->width, canvas->height));
    double min_signal = wf_min_signal->real_value, max_signal = wf_max_signal->real_value;
    m.y = map_through((m.bottom - m.top) / (min_signal - max_signal), m.bottom, min_signal);
    m.x = map_through((m.right - m.left) / wf_segments->real_value, m.left,
                      wf_first_sample->real_value);
}

void paint_waveform_using(WaveformTrace trace) {
    if (!signal_ready()) return;
    correct_fields();
    const Widget* canvas = waveform_canvas;
    set_mapping(canvas);
    const PlotMapping& m = waveform_mapping;

    // A band on the old picture is gone with it, and so is its drag (the
    // release may have happened outside the canvas). The band leaves the
    // write mode at copy after every drawing of it, so the picture is drawn
    // in copy mode.
    waveform_band.dragging = 0;
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, canvas->width - 2, canvas->height - 2);
    double first = wf_first_sample->real_value, segments = wf_segments->real_value;
    draw_axes(time_axis_value(first), time_axis_value(first + segments), wf_min_signal->real_value,
              wf_max_signal->real_value, m.left, m.right, m.top, m.bottom, show_grid, SCALE_LINEAR);

    long long first_n = (long long)std::trunc(first);
    long long last_n = (long long)std::trunc(first + segments);
    SampleStream stream;
    if (!open_samples(&stream, (unsigned long)first_n)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    setcolor(WHITE);
    trace(&stream, first_n, last_n);
    close_samples(&stream);
    waveform_drawn = 1;
}

void paint_waveform(Widget*) { paint_waveform_using(trace_waveform); }

void apply_waveform(Widget*) {
    close_parameter_windows();
    bool was_open = waveform_frame->is_open;
    open_frame(waveform_frame);
    // A window that was closed is painted by being opened.
    if (was_open && frame_ok) paint_waveform(waveform_canvas);
}

void copy_spectrogram_limits(Widget*) {
    wf_segments->real_value = sg_segments->real_value;
    wf_first_sample->real_value = sg_first_sample->real_value;
    set_label(wf_first_sample, wf_first_sample->label);
    set_label(wf_segments, wf_segments->label);
}
