/*
 * Keeps the band on screen between calls by pairing XOR draws: a move draws the old corners, then
 * the new ones, and a release draws once more to erase.
 */
#include "app/base/rubber_band.h"

#include "platform/graphics.h"
#include "toolkit/events.h"

static void draw_band(const RubberBand& band) {
    setwritemode(XOR_PUT);
    setcolor(WHITE);
    rectangle(band.x0, band.y0, band.x1, band.y1);
    setwritemode(COPY_PUT);
}

void start_band(RubberBand* band, short x, short y) {
    band->x0 = band->x1 = x;
    band->y0 = band->y1 = y;
    band->dragging = 1;
    draw_band(*band);
}

BandStep drag_band(RubberBand* band, short x, short y) {
    if (event_code == EV_DRAG) {
        draw_band(*band);
        band->x1 = x;
        band->y1 = y;
        draw_band(*band);
        return BAND_MOVED;
    }
    if (event_buttons != 0) return BAND_HELD;
    band->dragging = 0;
    draw_band(*band);
    return BAND_RELEASED;
}

void redraw_band(RubberBand* band) {
    band->dragging = 1;
    draw_band(*band);
}

// A plain click leaves x1 equal to x0 and fails, as does a drag from (50, 50) up to (80, 40).
bool band_is_zoom(const RubberBand& band) { return band.x1 > band.x0 && band.y1 > band.y0; }
