#include "app/base/plot_controls.h"

#include <cmath>

#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "platform/graphics.h"
#include "toolkit/events.h"

void show_read_out(const PlotMapping& m, short text_left) {
    setfillstyle(SOLID_FILL, BLACK);
    bar(m.left + 1, m.top - 1, m.left + 240, m.top + 8);
    // White like the plots' traces and axes: the colour left by whatever
    // was drawn last (message text is black) could hide the read-out.
    setcolor(WHITE);
    outtextxy(text_left, m.top, plot_text);
}

// An event while the band is being dragged.
static void drag_event(Widget* widget, const PlotControls& plot, short px, short py) {
    RubberBand* band = plot.band;
    switch (drag_band(band, px, py)) {
    case BAND_MOVED: return;
    case BAND_HELD:
        plot.paint(widget);
        // A refused repaint leaves no plot for the drag to go on over.
        if (*plot.drawn)
            redraw_band(band);
        else
            band->dragging = 0;
        return;
    case BAND_RELEASED: break;
    }
    if (!band_is_zoom(*band)) return;
    plot.zoom_to_band(*band);
    plot.paint(widget);
}

// A key or a press with no drag in progress; true when the plot must be
// painted again. The commands leave their results unchecked: the next
// paint corrects what it must.
static bool command_event(Widget* widget, const PlotControls& plot, int code, short px, short py) {
    switch (code) {
    case ' ': plot.read_out(px, py); return false;
    case 'A': plot.zoom_across(true); return true;
    case 'R': plot.zoom_across(false); return true;
    case '+': plot.zoom_up(true); return true;
    case '-': plot.zoom_up(false); return true;
    case '.':
    case '>': plot.pan_across(1); return true;
    case ',':
    case '<': plot.pan_across(-1); return true;
    case EV_KEY_UP: plot.pan_up(1); return true;
    case EV_KEY_DOWN: plot.pan_up(-1); return true;
    case 'G': show_grid = show_grid ? 0 : 1; return true;
    case 'C':
        if (!plot.steps_channels) break;
        step_channel_choice();
        return true;
    case 'W':
        if (!plot.write_numbers) break;
        plot.write_numbers();
        return false;
    case 'S':
    case EV_MIDDLE_PRESS:
        if (plot.spectrum_at) plot.spectrum_at(widget, px);
        return false;
    case EV_LEFT_PRESS: start_band(plot.band, px, py); return false;
    default: break;
    }
    return plot.own_key && plot.own_key(code);
}

void plot_event(Widget* widget, const PlotControls& plot) {
    if (!*plot.drawn) {
        // A drag does not outlive the plot it was started on.
        plot.band->dragging = 0;
        return;
    }
    short px = (short)(event_x - 1), py = (short)(event_y - 1);
    if (plot.band->dragging) {
        drag_event(widget, plot, px, py);
        return;
    }
    if (command_event(widget, plot, upper_case_key(event_code), px, py)) plot.paint(widget);
}

double truncate_toward_zero(double value) { return std::trunc(value); }

double truncate_u32(double value) {
    const double U32_LIMIT = 4294967295.0;
    if (!(value > 0)) return 0;
    if (value >= U32_LIMIT) return U32_LIMIT;
    return std::floor(value);
}

void zoom_stretch(double* segments, bool in) {
    *segments = in ? std::floor(*segments / 2) : 2 * *segments;
}

void pan_stretch(double* first, double segments, int quarters, Truncation truncate) {
    if (quarters > 0)
        *first += truncate(segments / 4);
    else
        *first -= truncate(segments / 4);
}

void band_to_stretch(const RubberBand& band, const LinearMap& x, Truncation truncate, double* first,
                     double* segments) {
    double s = value_at(x, band.x0);
    if (s < 1) s = 1;
    *first = truncate(s);
    *segments = truncate((band.x1 - band.x0) / x.scale);
}

void zoom_range(double* low, double* high, bool in) {
    *high = in ? (*high + *low) / 2 : 2 * *high - *low;
}

void pan_range(double* low, double* high, int quarters) {
    double d = (*high - *low) / 4;
    if (quarters < 0) d = -d;
    *high += d;
    *low += d;
}
