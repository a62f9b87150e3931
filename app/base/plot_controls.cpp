#include "app/base/plot_controls.h"

#include <cmath>

#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/host_input.h"
#include "toolkit/events.h"

enum { KEY_BACKSPACE = 8 };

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
    PlotView before = view_of(plot.view_fields);
    plot.zoom_to_band(*band);
    plot.paint(widget);
    if (!same_view(before, view_of(plot.view_fields))) remember_view(plot.history, before);
}

// One notch of the wheel: Ctrl zooms the axis up, Shift pans across, the
// wheel alone zooms across.
static void wheel_event(const PlotControls& plot, int notch, short px, short py) {
    int flags = bios_shift_flags();
    if (flags & SHIFT_CTRL)
        plot.wheel_up(notch, py);
    else if (flags & (SHIFT_LEFT | SHIFT_RIGHT))
        plot.pan_across(-notch);
    else
        plot.wheel_across(notch, px);
}

// Backspace: the view before the last change, painted.
static void undo_event(Widget* widget, const PlotControls& plot) {
    PlotView view;
    if (!take_last_view(plot.history, &view)) return;
    set_view(plot.view_fields, view);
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
    case EV_WHEEL_UP: wheel_event(plot, 1, px, py); return true;
    case EV_WHEEL_DOWN: wheel_event(plot, -1, px, py); return true;
    case 'Z': plot.show_whole(); return true;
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
    int code = upper_case_key(event_code);
    if (code == KEY_BACKSPACE) {
        undo_event(widget, plot);
        return;
    }
    // The view as the last paint left it (corrected), kept when the
    // command changes it.
    PlotView before = view_of(plot.view_fields);
    if (!command_event(widget, plot, code, px, py)) return;
    plot.paint(widget);
    if (!same_view(before, view_of(plot.view_fields))) remember_view(plot.history, before);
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

void zoom_stretch_at(double* first, double* segments, int notch, const PlotMapping& m, short px,
                     Truncation truncate) {
    if (notch > 0 && *segments < 2) return;
    double under = value_at(m.x, px);
    zoom_stretch(segments, notch > 0);
    double share = (double)(px - m.left) / (m.right - m.left);
    *first = truncate(under - share * *segments);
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

void zoom_range_at(double* low, double* high, int notch, const LinearMap& map, short position) {
    double at = value_at(map, position);
    double factor = notch > 0 ? 0.5 : 2;
    *low = at - (at - *low) * factor;
    *high = at + (*high - at) * factor;
}
