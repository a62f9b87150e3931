// Plot and paint: the colour strip, the axes, the title and the polyline of
// one magnitude per frequency bin.
#include "spectrum/spectrum_plot.h"

#include <cmath>
#include <cstdio>

#include "analysis/kernel/fft.h"
#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "spectrum/spectrum_block.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_scale.h"
#include "toolkit/canvas.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

PlotMapping spectrum_mapping;
RubberBand spectrum_band;

enum { FIRST_RAMP_COLOUR = 16, LAST_RAMP_COLOUR = 255, STRIP_LEFT = 3, STRIP_RIGHT = 20 };

void plot_spectrum(Widget*) {
    close_parameter_windows();
    bool was_open = spectrum_frame->is_open;
    // Opening a closed window draws it, which paints the canvas.
    open_frame(spectrum_frame);
    // A window that could not be raised (no memory) is not painted over
    // the windows that cover it.
    if (was_open && frame_ok && top_frame == spectrum_frame) paint_spectrum(spectrum_canvas);
}

// The canvas interior, as the toolkit sets it for a paint procedure; a
// paint called from a notify or an event runs in the same viewport.
static void set_canvas_viewport() {
    viewporttype v = canvas_interior(spectrum_frame, spectrum_canvas);
    setviewport(v.left, v.top, v.right, v.bottom, v.clip);
}

static PlotMapping map_plot_area(int width, int height, int scale) {
    PlotMapping m = mapping_of_area(plot_area(width, height));
    double f_min = sp_min_frequency->real_value, f_max = sp_max_frequency->real_value;
    m.x = map_through((m.right - m.left) / (f_max - f_min), m.right, f_max);
    double t_min = transform_limit(sp_min_amplitude->real_value, scale);
    double t_max = transform_limit(sp_max_amplitude->real_value, scale);
    m.y = map_through((m.top - m.bottom) / (t_max - t_min), m.bottom, t_min);
    return m;
}

static bool usable(const LinearMap& map) {
    return std::isfinite(map.scale) && map.scale != 0 && std::isfinite(map.offset);
}

// Why the ranges give no mapping onto the plot area, or null when they do.
static const char* unusable_ranges(const PlotMapping& m, int scale) {
    if (!usable(m.x))
        return "Spectrum: Minimum and Maximum frequency must be two different numbers\n";
    double t_min = transform_limit(sp_min_amplitude->real_value, scale);
    double t_max = transform_limit(sp_max_amplitude->real_value, scale);
    if (!std::isfinite(t_min) || !std::isfinite(t_max)) {
        if (scale == SCALE_SQRT)
            return "Spectrum: amplitudes below 0 have no place on the Sqrt scale\n";
        if (scale == SCALE_LOG)
            return "Spectrum: amplitudes of 0 or below have no place on the Log scale\n";
    }
    if (!usable(m.y))
        return "Spectrum: Minimum and Maximum amplitude must be two different numbers\n";
    return nullptr;
}

// Colour 255 at the top edge down to colour 16 at the bottom edge: the
// colours of the spectrogram's magnitudes.
static void draw_colour_strip(short top, short bottom) {
    double step = (bottom - top) / -239.0;
    for (int c = FIRST_RAMP_COLOUR; c <= LAST_RAMP_COLOUR; c++) {
        int y = (int)((c - LAST_RAMP_COLOUR) * step + top);
        setcolor(c);
        line(STRIP_LEFT, y, STRIP_RIGHT, y);
        line(STRIP_LEFT, y - 1, STRIP_RIGHT, y - 1);
    }
}

// One point per bin below L/2; stops at once when a key is waiting.
static void draw_magnitudes(const double* block, int length, int scale, const PlotMapping& m) {
    int half = length / 2;
    for (int k = 0; k < half; k++) {
        double magnitude = spectrum_bin_magnitude(block, length, k);
        double frequency = k * sampling_rate / length;
        short x = scale_clamp(frequency, m.x.scale, m.x.offset, m.left, m.right);
        short y = scale_clamp(transform_magnitude(magnitude, scale), m.y.scale, m.y.offset, m.top,
                              m.bottom);
        if (k == 0)
            moveto(x, y);
        else
            lineto(x, y);
        if (key_pending()) break;
    }
}

void paint_spectrum(Widget*) {
    static double block[FFT_MAX_LENGTH];
    if (!signal_ready()) return;
    hide_pointer();
    set_canvas_viewport();
    unsigned long first = correct_spectrum_first_sample();
    int length = spectrum_block_length();
    int scale = spectrum_amplitude_scale();
    int width = spectrum_canvas->width, height = spectrum_canvas->height;
    PlotMapping m = spectrum_mapping = map_plot_area(width, height, scale);

    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, width - 2, height - 2);
    SampleStream stream;
    if (!open_samples(&stream, first)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    draw_colour_strip(m.top, m.bottom);
    draw_axes(sp_min_frequency->real_value, sp_max_frequency->real_value,
              sp_min_amplitude->real_value, sp_max_amplitude->real_value, m.left, m.right, m.top,
              m.bottom, show_grid, (short)scale);
    char title[LABEL_SIZE];
    std::snprintf(title, sizeof title, "Spectrum at samples %lu-%lu", first, first - 1 + length);
    set_label(spectrum_frame, title);
    set_canvas_viewport();

    if (const char* why = unusable_ranges(m, scale)) {
        close_samples(&stream);
        // Nothing on the canvas answers to the keys and the mouse until the
        // ranges are mended and plotted.
        spectrum_drawn = 0;
        show_message("%s", why);
        return;
    }
    setcolor(WHITE);
    read_spectrum_block(&stream, block, length);
    close_samples(&stream);
    transform_spectrum_block(block, length);
    draw_magnitudes(block, length, scale, m);
    spectrum_drawn = 1;
}
