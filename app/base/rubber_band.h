// The rectangle a plot's user drags with the left button to zoom into it:
// drawn in XOR white, so drawing it again erases it and puts back what lay
// under it whatever its colour.
#pragma once

// (x0, y0) where the button went down, (x1, y1) following the pointer, in
// the canvas's drawing coordinates; dragging is 1 while the button is held.
struct RubberBand {
    short x0, y0, x1, y1;
    short dragging;
};

// Starts a drag at (x, y): the band is one point.
void start_band(RubberBand* band, short x, short y);

enum BandStep {
    BAND_MOVED,     // the pointer moved with the button held: the band follows
    BAND_HELD,      // another event with a button held: the plot may repaint,
                    // then redraw_band puts the band back on the fresh picture
    BAND_RELEASED,  // the buttons came up: the band is erased, the drag over
};

// One event of a drag in progress, the pointer at (x, y).
BandStep drag_band(RubberBand* band, short x, short y);
// Draws the band again after a repaint in the middle of a drag, so the next
// move erases it instead of leaving it behind.
void redraw_band(RubberBand* band);
// True when the band was dragged right and down: a rectangle to zoom into.
bool band_is_zoom(const RubberBand& band);
