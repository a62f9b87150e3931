// Events over the waveform: the key commands, the read-out under the
// pointer, the rubber band that zooms into a dragged rectangle, and the
// hand-off of a sample position to the spectrum.
#include <cmath>
#include <cstdio>

#include "app/base/plot_axes.h"
#include "app/base/spectrum_handoff.h"
#include "app/base/windows.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "platform/graphics.h"
#include "toolkit/events.h"

RubberBand waveform_band;

// The sample number and value under the pointer, over the top left of the
// plot area; it stays until the next paint.
static void show_read_out(short px, short py) {
    const WaveformMapping& m = waveform_mapping;
    double h = time_axis_value((px - m.xo) / m.xs);
    double v = (py - m.yo) / m.ys;
    std::snprintf(plot_text, PLOT_TEXT_SIZE, "H=%g V=%g", h, v);
    setfillstyle(SOLID_FILL, BLACK);
    bar(m.left + 1, m.top - 1, m.left + 240, m.top + 8);
    // White like the trace: the colour left by whatever was drawn last
    // (message text is black) could hide the read-out.
    setcolor(WHITE);
    outtextxy(m.left + 2, m.top, plot_text);
}

// An event while the band is being dragged.
static void drag_event(Widget* widget, short px, short py) {
    RubberBand& b = waveform_band;
    switch (drag_band(&b, px, py)) {
    case BAND_MOVED: return;
    case BAND_HELD:
        paint_waveform(widget);
        redraw_band(&b);
        return;
    case BAND_RELEASED: break;
    }
    if (!band_is_zoom(b)) return;
    const WaveformMapping& m = waveform_mapping;
    double first = (b.x0 - m.xo) / m.xs;
    if (first < 1) first = 1;
    wf_first_sample->real_value = std::trunc(first);
    wf_segments->real_value = std::trunc((b.x1 - b.x0) / m.xs);
    wf_min_signal->real_value = (b.y1 - m.yo) / m.ys;
    wf_max_signal->real_value = (b.y0 - m.yo) / m.ys;
    paint_waveform(widget);
}

// The spectrum of the block that starts at the sample under the pointer.
static void show_spectrum_at(Widget* widget, short px) {
    const WaveformMapping& m = waveform_mapping;
    double n = (px - m.xo) / m.xs;
    if (n < 0) n = 0;
    sp_first_sample->real_value = std::trunc(n);
    show_spectrum(widget);
}

void waveform_event(Widget* widget) {
    if (!waveform_drawn) return;
    short px = (short)(event_x - 1), py = (short)(event_y - 1);
    if (waveform_band.dragging) {
        drag_event(widget, px, py);
        return;
    }
    int code = event_code;
    code = upper_case_key(code);
    double& max_signal = wf_max_signal->real_value;
    double& min_signal = wf_min_signal->real_value;
    double& first = wf_first_sample->real_value;
    double& segments = wf_segments->real_value;
    // The commands leave their results unchecked: the next paint corrects
    // First sample and Segments.
    switch (code) {
    case ' ': show_read_out(px, py); return;
    case 'A': segments = std::floor(segments / 2); break;
    case 'R': segments = 2 * segments; break;
    case '+': max_signal = (max_signal + min_signal) / 2; break;
    case '-': max_signal = 2 * max_signal - min_signal; break;
    case '.':
    case '>': first += std::trunc(segments / 4); break;
    case ',':
    case '<': first -= std::trunc(segments / 4); break;
    case EV_KEY_UP:
    case EV_KEY_DOWN: {
        double d = (max_signal - min_signal) / 4;
        if (code == EV_KEY_DOWN) d = -d;
        max_signal += d;
        min_signal += d;
        break;
    }
    case 'G': show_grid = show_grid ? 0 : 1; break;
    case 'S':
    case EV_MIDDLE_PRESS: show_spectrum_at(widget, px); return;
    case EV_LEFT_PRESS: start_band(&waveform_band, px, py); return;
    default: return;
    }
    paint_waveform(widget);
}
