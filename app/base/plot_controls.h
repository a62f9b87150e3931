// The commands the three plots share: the read-out under the pointer, the
// keys that zoom and pan both axes, the grid switch, the channel choice,
// the spectrum at the pointer, the rubber band that zooms into a dragged
// rectangle, the wheel that zooms at the pointer, Z for the whole view and
// Backspace that goes back to the view before. One handler runs them for
// every plot; each plot hands it what its keys move.
#pragma once

#include "app/base/plot_mapping.h"
#include "app/base/rubber_band.h"
#include "app/base/view_history.h"
#include "toolkit/widgets.h"

// What the shared commands do in one plot. Positions are the pointer's in
// the canvas's drawing coordinates (event_x - 1, event_y - 1).
struct PlotControls {
    RubberBand* band;
    const int* drawn;  // the plot's drawn flag: events are ignored while it is 0
    Procedure paint;
    // Space: formats the values under the pointer into plot_text and shows
    // them with show_read_out.
    void (*read_out)(short px, short py);
    void (*zoom_across)(bool in);      // "A" (in), "R" (out)
    void (*pan_across)(int quarters);  // "." or ">" (+1), "," or "<" (-1)
    void (*zoom_up)(bool in);          // "+" (in), "-" (out)
    void (*pan_up)(int quarters);      // Up arrow (+1), Down arrow (-1)
    // "S" and the middle press; null in a plot without them.
    void (*spectrum_at)(Widget* widget, short px);
    // The released band, dragged right and down, becomes the ranges.
    void (*zoom_to_band)(const RubberBand& band);
    // "C" steps the channel choice (the mix, channel 1, 2, ...) that every
    // plot reads, and the plot is painted; false in a plot without it.
    bool steps_channels;
    // "W" writes the plot's numbers into a file for a spreadsheet; null in
    // a plot without it.
    void (*write_numbers)();
    // A key of this plot alone (the code in upper case); true when it
    // changed the view, which is then painted. Null when there are none.
    bool (*own_key)(int code);
    // The wheel, one notch (+1 away from the user, -1 towards): the axis
    // across zoomed in (+1) or out (-1) by 2 about the value under column
    // px; with Ctrl the axis up about the value under row py. With Shift
    // the wheel pans across as "," (+1) and "." (-1) do.
    void (*wheel_across)(int notch, short px);
    void (*wheel_up)(int notch, short py);
    // "Z": the whole file, the full frequency range.
    void (*show_whole)();
    // The fields that make up the view, null-terminated, and the plot's
    // history of views for Backspace.
    Widget* const* view_fields[VIEW_FIELDS + 1];
    ViewHistory* history;
};

// The event procedure of a plot's canvas, for the event in the toolkit's
// event globals.
void plot_event(Widget* widget, const PlotControls& plot);

// The read-out in plot_text, over a black strip at the top left of the plot
// area, in white, starting at column text_left; it stays until the next
// paint.
void show_read_out(const PlotMapping& mapping, short text_left);

// ---- The moves of the two kinds of axes the plots have ----
// A truncation of a sample number or count toward zero, each plot's own.
typedef double (*Truncation)(double);
// std::trunc.
double truncate_toward_zero(double value);
// Toward zero to an unsigned 32-bit number: values below 0 (and NaN) give
// 0, values beyond the range its largest number.
double truncate_u32(double value);

// A stretch of samples, First sample and Segments: "A" halves Segments
// (rounded down), "R" doubles it.
void zoom_stretch(double* segments, bool in);
// First sample moves by a quarter of Segments, truncated.
void pan_stretch(double* first, double segments, int quarters, Truncation truncate);
// The band's columns as a stretch: First sample from its left edge, at
// least 1, and Segments from its width, both truncated.
void band_to_stretch(const RubberBand& band, const LinearMap& x, Truncation truncate, double* first,
                     double* segments);

// The wheel over a stretch: Segments halved (notch +1, not below 1) or
// doubled (-1), and First sample moved so the sample under column px stays
// there, truncated.
void zoom_stretch_at(double* first, double* segments, int notch, const PlotMapping& mapping,
                     short px, Truncation truncate);

// A range of two limits on a linear axis: "+" puts the upper limit in the
// middle of the range, "-" doubles the range upward.
void zoom_range(double* low, double* high, bool in);
// Both limits move by a quarter of the span, up for +1, down for -1.
void pan_range(double* low, double* high, int quarters);
// The wheel over a range: halved (notch +1) or doubled (-1) about the
// value at position on the map, which stays where it is.
void zoom_range_at(double* low, double* high, int notch, const LinearMap& map, short position);
