// Text in the 8x8 bitmap font and the stroke font, horizontal or rotated 90
// degrees counter-clockwise, justified around the given point. Only the
// glyphs' ink is set, in the current colour; the background stays.
#include <cstdint>
#include <cstring>

#include "platform/bgi_internal.h"
#include "platform/fonts.h"
#include "platform/graphics.h"

// Stroke font size factors for sizes 1 to 10 (size 4 is the font's own
// size), and the pixels per font unit at size 4: narrower than high, so the
// small font keeps its characters under 8 pixels wide (the widest, 'm', is
// 30 units) with capitals 6 to 7 pixels high (21 units).
static const int SIZE_FACTORS[10][2] = {{1, 3}, {2, 3}, {3, 4}, {1, 1}, {4, 3}, {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
static const long long STROKE_X_NUM = 1, STROKE_X_DEN = 4;
static const long long STROKE_Y_NUM = 3, STROKE_Y_DEN = 10;
// The text cell of the stroke font in font units: from the capital height
// down past the baseline to the descenders.
static const int STROKE_CELL_TOP = -12;
static const int STROKE_CELL_HEIGHT = 28;

static bool stroke_font() { return bgi.font != DEFAULT_FONT; }

// Pixels per font unit across (x) or down (y) the characters at the current
// size, as a fraction.
struct Scale {
    long long num, den;
};

static Scale stroke_scale(bool y) {
    const int* f = SIZE_FACTORS[bgi.char_size - 1];
    return {(y ? STROKE_Y_NUM : STROKE_X_NUM) * f[0], (y ? STROKE_Y_DEN : STROKE_X_DEN) * f[1]};
}

// Font units to whole pixels, rounded to the nearest.
static int scaled(int units, Scale s) {
    long long twice = 2 * units * s.num + s.den, twice_den = 2 * s.den;
    return (int)(twice >= 0 ? twice / twice_den : -((-twice + twice_den - 1) / twice_den));
}

static const StrokeGlyph& stroke_glyph(unsigned char c) {
    int index = c >= STROKE_FIRST_CHAR && c < STROKE_FIRST_CHAR + STROKE_GLYPH_COUNT ? c - STROKE_FIRST_CHAR : 0;
    return stroke_font_glyphs[index];
}

// Advances are truncated, so a run of characters never outgrows its width.
static int stroke_advance(unsigned char c, Scale scale) {
    const StrokeGlyph& g = stroke_glyph(c);
    return (int)((g.right - g.left) * scale.num / scale.den);
}

// Sizes outside 1..10 are brought into range; size 0 means the stroke
// font's own size. Every font but DEFAULT_FONT is drawn with the one stroke
// font there is.
void settextstyle(int font, int direction, int charsize) {
    if (font < DEFAULT_FONT || font > GOTHIC_FONT) {
        bgi.error = grInvalidFontNum;
        font = DEFAULT_FONT;
    }
    if (charsize <= 0) charsize = font == DEFAULT_FONT ? 1 : 4;
    if (charsize > 10) charsize = 10;
    bgi.font = font;
    bgi.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    bgi.char_size = charsize;
}

void gettextsettings(textsettingstype* texttypeinfo) {
    texttypeinfo->font = bgi.font;
    texttypeinfo->direction = bgi.direction;
    texttypeinfo->charsize = bgi.char_size;
    texttypeinfo->horiz = bgi.horiz_just;
    texttypeinfo->vert = bgi.vert_just;
}

void settextjustify(int horiz, int vert) {
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
        bgi.error = grError;
        return;
    }
    bgi.horiz_just = horiz;
    bgi.vert_just = vert;
}

int textwidth(const char* textstring) {
    if (!textstring) return 0;
    if (!stroke_font()) return (int)std::strlen(textstring) * 8 * bgi.char_size;
    Scale scale = stroke_scale(false);
    int width = 0;
    for (const unsigned char* p = (const unsigned char*)textstring; *p; p++) width += stroke_advance(*p, scale);
    return width;
}

int textheight(const char*) {
    if (!stroke_font()) return 8 * bgi.char_size;
    Scale scale = stroke_scale(true);
    return (int)(STROKE_CELL_HEIGHT * scale.num / scale.den);
}

// One text pixel (a size x size block) at screen (x, y), clipped.
static void text_dot(int x, int y, int size) {
    Span s;
    if (!clip_to_view(x, y, x + size - 1, y + size - 1, &s)) return;
    for (int row = s.y0; row <= s.y1; row++) std::memset(&framebuffer.pixels[row][s.x0], bgi.color, s.x1 - s.x0 + 1);
}

// For each glyph row byte, the 8 screen bytes it covers as a mask: 0xFF
// where the bit is set, in memory order, so one 64-bit blend writes a row.
struct RowMasks {
    unsigned char bytes[256][8];
};

static RowMasks make_row_masks() {
    RowMasks m;
    for (int bits = 0; bits < 256; bits++)
        for (int k = 0; k < 8; k++) m.bytes[bits][k] = (bits & (0x80 >> k)) ? 0xFF : 0;
    return m;
}

static const RowMasks ROW_MASKS = make_row_masks();

// Horizontal size-1 bitmap text wholly inside the clip rectangle: the hot
// path of every label.
static void bitmap_text_unclipped(int left, int top, const unsigned char* text) {
    const RowMasks& masks = ROW_MASKS;
    uint64_t colour = 0x0101010101010101ull * (unsigned char)bgi.color;
    for (int i = 0; text[i]; i++) {
        const unsigned char* glyph = bitmap_font[text[i]];
        unsigned char* dst = &framebuffer.pixels[top][left + 8 * i];
        for (int row = 0; row < 8; row++, dst += SCREEN_WIDTH) {
            if (!glyph[row]) continue;
            uint64_t mask, old;
            std::memcpy(&mask, masks.bytes[glyph[row]], 8);
            std::memcpy(&old, dst, 8);
            old = (old & ~mask) | (colour & mask);
            std::memcpy(dst, &old, 8);
        }
    }
}

// Bitmap text in a box of the given screen position and extent along the
// text; vertical text runs upwards from the bottom of its box.
static void bitmap_text(int left, int top, int length, const unsigned char* text) {
    int size = bgi.char_size;
    bool vertical = bgi.direction == VERT_DIR;
    for (int i = 0; text[i]; i++) {
        const unsigned char* glyph = bitmap_font[text[i]];
        for (int row = 0; row < 8; row++) {
            for (int k = 0; k < 8; k++) {
                if (!(glyph[row] & (0x80 >> k))) continue;
                int u = (8 * i + k) * size, v = row * size;
                if (vertical) text_dot(left + v, top + length - size - u, size);
                else text_dot(left + u, top + v, size);
            }
        }
    }
}

static void stroke_text(int left, int top, int length, const unsigned char* text) {
    Scale scale = stroke_scale(false), scale_y = stroke_scale(true);
    bool vertical = bgi.direction == VERT_DIR;
    int origin = 0;
    for (const unsigned char* p = text; *p; p++) {
        const StrokeGlyph& g = stroke_glyph(*p);
        const signed char* points = stroke_font_points + 2 * g.first;
        bool pen_down = false;
        int last_x = 0, last_y = 0;
        for (int i = 0; i < g.count; i++) {
            int gx = points[2 * i], gy = points[2 * i + 1];
            if (gx == STROKE_PEN_UP) {
                pen_down = false;
                continue;
            }
            int u = origin + scaled(gx - g.left, scale);
            int v = scaled(gy - STROKE_CELL_TOP, scale_y);
            int x = vertical ? left + v : left + u;
            int y = vertical ? top + length - 1 - u : top + v;
            if (pen_down) draw_thin_line(last_x, last_y, x, y, 0xFFFF, COPY_PUT, bgi.color);
            last_x = x;
            last_y = y;
            pen_down = true;
        }
        origin += stroke_advance(*p, scale);
    }
}

// The box of the text is justified around (x, y): LEFT/TOP put its first
// column/row there, RIGHT/BOTTOM its last, CENTER its middle.
void outtextxy(int x, int y, const char* textstring) {
    if (!textstring || !*textstring) return;
    const unsigned char* text = (const unsigned char*)textstring;
    int length = textwidth(textstring), height = textheight(textstring);
    bool vertical = bgi.direction == VERT_DIR;
    int box_w = vertical ? height : length, box_h = vertical ? length : height;
    int left = x + bgi.view_left, top = y + bgi.view_top;
    if (bgi.horiz_just == CENTER_TEXT) left -= box_w / 2;
    else if (bgi.horiz_just == RIGHT_TEXT) left -= box_w - 1;
    if (bgi.vert_just == CENTER_TEXT) top -= box_h / 2;
    else if (bgi.vert_just == BOTTOM_TEXT) top -= box_h - 1;
    framebuffer.changed = true;
    if (stroke_font()) {
        stroke_text(left, top, length, text);
        return;
    }
    if (!vertical && bgi.char_size == 1 && left >= bgi.clip_left && top >= bgi.clip_top &&
        (long long)left + box_w - 1 <= bgi.clip_right && (long long)top + box_h - 1 <= bgi.clip_bottom)
        bitmap_text_unclipped(left, top, text);
    else
        bitmap_text(left, top, length, text);
}

void outtext(const char* textstring) {
    outtextxy(bgi.cur_x, bgi.cur_y, textstring);
    if (bgi.direction == HORIZ_DIR && bgi.horiz_just == LEFT_TEXT) bgi.cur_x += textwidth(textstring);
}
