// Text in the 8x8 bitmap font and the stroke font, horizontal or rotated 90
// degrees counter-clockwise, justified around the given point. Only the
// glyphs' ink is set, in the current colour; the background stays.
#include <cstdint>
#include <cstring>

#include "platform/bgi_internal.h"
#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/held_drawing.h"

static bool stroke_font() { return bgi.font != DEFAULT_FONT; }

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
    return stroke_text_width((const unsigned char*)textstring);
}

int textheight(const char*) {
    if (!stroke_font()) return 8 * bgi.char_size;
    return stroke_text_height();
}

// One text pixel (a size x size block) at screen (x, y), clipped.
static void text_dot(int x, int y, int size) {
    Span s;
    if (!clip_to_view(x, y, x + size - 1, y + size - 1, &s)) return;
    for (int row = s.y0; row <= s.y1; row++)
        std::memset(&framebuffer.pixels[row][s.x0], bgi.color, s.x1 - s.x0 + 1);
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
                if (vertical)
                    text_dot(left + v, top + length - size - u, size);
                else
                    text_dot(left + u, top + v, size);
            }
        }
    }
}

// The box of the text is justified around (x, y): LEFT/TOP put its first
// column/row there, RIGHT/BOTTOM its last, CENTER its middle.
void outtextxy(int x, int y, const char* textstring) {
    settle_held_drawing();
    if (!textstring || !*textstring) return;
    const unsigned char* text = (const unsigned char*)textstring;
    int length = textwidth(textstring), height = textheight(textstring);
    bool vertical = bgi.direction == VERT_DIR;
    int box_w = vertical ? height : length, box_h = vertical ? length : height;
    int left = x + bgi.view_left, top = y + bgi.view_top;
    if (bgi.horiz_just == CENTER_TEXT)
        left -= box_w / 2;
    else if (bgi.horiz_just == RIGHT_TEXT)
        left -= box_w - 1;
    if (bgi.vert_just == CENTER_TEXT)
        top -= box_h / 2;
    else if (bgi.vert_just == BOTTOM_TEXT)
        top -= box_h - 1;
    framebuffer.changed = true;
    // Stroke glyphs may reach a little outside their box (brackets,
    // descenders), so only bitmap text is dropped here when out of sight.
    if (stroke_font()) {
        draw_stroke_text(left, top, length, text);
        return;
    }
    Span visible;
    if (!clip_to_view(left, top, left + box_w - 1, top + box_h - 1, &visible)) return;
    if (!vertical && bgi.char_size == 1 && left >= bgi.clip_left && top >= bgi.clip_top &&
        (long long)left + box_w - 1 <= bgi.clip_right &&
        (long long)top + box_h - 1 <= bgi.clip_bottom)
        bitmap_text_unclipped(left, top, text);
    else
        bitmap_text(left, top, length, text);
}

void outtext(const char* textstring) {
    outtextxy(bgi.cur_x, bgi.cur_y, textstring);
    if (bgi.direction == HORIZ_DIR && bgi.horiz_just == LEFT_TEXT)
        bgi.cur_x += textwidth(textstring);
}
