// State and helpers shared by the bgi_*.cpp sources; not for callers of the
// drawing layer.
#pragma once

#include "platform/framebuffer.h"
#include "platform/graphics.h"

struct BgiState {
    // The viewport in screen coordinates and its clip flag.
    int view_left, view_top, view_right, view_bottom, view_clip;
    // The rectangle output is clipped to: the viewport when clipping is on,
    // always cut to the screen. Kept in step by set_view.
    int clip_left, clip_top, clip_right, clip_bottom;
    int cur_x, cur_y;  // current position, viewport-relative
    int color;
    int fill_style, fill_color;
    unsigned char fill_pattern[8];  // the pattern in use
    unsigned char user_pattern[8];  // the one setfillpattern gave
    int line_style;
    unsigned line_pattern;  // 16 bits, bit 15 first
    int thickness;
    int write_mode;  // COPY_PUT or XOR_PUT
    int font, direction, char_size;
    int horiz_just, vert_just;
    int error;
};

extern BgiState bgi;

// The power-on state: full-screen viewport, white, solid fill and line,
// default font. Called by initgraph; the static initial state is the same.
void reset_drawing_state();
void set_view(int left, int top, int right, int bottom, int clip);

// The one clipping routine. Normalises the corners of a screen rectangle
// (swapping them when given in reverse) and cuts it to the clip rectangle,
// or to the screen alone for clip_to_screen. False when nothing is left;
// otherwise every pixel in the result is safe to touch without checks.
struct Span {
    int x0, y0, x1, y1;
};
bool clip_to_view(int x0, int y0, int x1, int y1, Span* out);
bool clip_to_screen(int x0, int y0, int x1, int y1, Span* out);

// Fills an already clipped screen rectangle with the fill style.
void fill_clipped(const Span& area);
// Fills screen pixels x0..x1 of row y (already clipped) with the fill style.
void fill_row(int y, int x0, int x1);

// A thin line in screen coordinates with the given 16-bit pattern (bit 15
// first, phase counted from the start point) and write mode, clipped to the
// clip rectangle.
void draw_thin_line(int x1, int y1, int x2, int y2, unsigned pattern, int mode, int color);
// A line in screen coordinates with the current line style, thickness and
// write mode.
void draw_styled_line(int x1, int y1, int x2, int y2);

// The stroke font (bgi_stroke_text.cpp) at the current size: the width and
// height of a text, and drawing it in the box whose screen corner and
// extent along the text are given (vertical text runs up from the bottom).
int stroke_text_width(const unsigned char* text);
int stroke_text_height();
void draw_stroke_text(int left, int top, int length, const unsigned char* text);

inline void plot_mode(unsigned char* p, int mode, int color) {
    if (mode == XOR_PUT)
        *p ^= (unsigned char)color;
    else
        *p = (unsigned char)color;
}
