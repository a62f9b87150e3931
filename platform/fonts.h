// The two fonts of the drawing layer, compiled in by tools/fontgen from the
// Debian console font (Lat15-VGA8) and the Hershey simplex roman font.
#pragma once

enum {
    // Bitmap font: 8x8 cells, one byte per row, bit 7 leftmost.
    BITMAP_GLYPH_COUNT = 256,
    // Stroke font: printable ASCII.
    STROKE_FIRST_CHAR = 32,
    STROKE_GLYPH_COUNT = 95,
    // A point whose x is STROKE_PEN_UP lifts the pen before the next point.
    STROKE_PEN_UP = -128
};

// Points (x, y) in font units, y downwards; the capital height runs from
// y = -12 to the baseline at y = 9.
struct StrokeGlyph {
    signed char left, right;  // the advance is right - left
    unsigned short first;     // index of the first point in stroke_font_points
    unsigned short count;     // number of points
};

extern const unsigned char bitmap_font[BITMAP_GLYPH_COUNT][8];
extern const StrokeGlyph stroke_font_glyphs[STROKE_GLYPH_COUNT];
// Two values (x, y) per point.
extern const signed char stroke_font_points[];
