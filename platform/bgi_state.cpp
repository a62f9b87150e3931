// Viewport, current position and the colour, fill and line settings.
#include <cstring>
#include <utility>

#include "platform/bgi_internal.h"
#include "platform/graphics.h"

// The classic 8x8 fill patterns, one byte per row, bit 7 leftmost.
static const unsigned char FILL_PATTERNS[USER_FILL][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},  // SOLID_FILL
    {0xff, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0x00},  // LINE_FILL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL
    {0xe0, 0xc1, 0x83, 0x07, 0x0e, 0x1c, 0x38, 0x70},  // SLASH_FILL
    {0xf0, 0x78, 0x3c, 0x1e, 0x0f, 0x87, 0xc3, 0xe1},  // BKSLASH_FILL
    {0xa5, 0xd2, 0x69, 0xb4, 0x5a, 0x2d, 0x96, 0x4b},  // LTBKSLASH_FILL
    {0xff, 0x88, 0x88, 0x88, 0xff, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xcc, 0x33, 0xcc, 0x33, 0xcc, 0x33, 0xcc, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

static const unsigned LINE_PATTERNS[USERBIT_LINE] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// The values are positional, so their order must follow the fields of BgiState. They match what
// reset_drawing_state sets, with bgi.error at grOk as well.
BgiState bgi = {
    0,
    0,
    SCREEN_WIDTH - 1,
    SCREEN_HEIGHT - 1,
    1,
    0,
    0,
    SCREEN_WIDTH - 1,
    SCREEN_HEIGHT - 1,
    0,
    0,
    WHITE,
    SOLID_FILL,
    WHITE,
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
    SOLID_LINE,
    0xFFFF,
    NORM_WIDTH,
    COPY_PUT,
    DEFAULT_FONT,
    HORIZ_DIR,
    1,
    LEFT_TEXT,
    TOP_TEXT,
    grOk,
};

// Goes through the setters so that derived fields, such as the clip rectangle and the active fill
// and line patterns, stay in step. It leaves bgi.error alone.
void reset_drawing_state() {
    set_view(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 1);
    bgi.color = WHITE;
    // Set directly because setfillstyle with SOLID_FILL copies from the table and never touches
    // the user pattern.
    std::memset(bgi.user_pattern, 0xff, sizeof bgi.user_pattern);
    setfillstyle(SOLID_FILL, WHITE);
    setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
    bgi.write_mode = COPY_PUT;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

// Stores the corners unchecked and derives the clip rectangle from them; setviewport checks their
// order beforehand.
void set_view(int left, int top, int right, int bottom, int clip) {
    bgi.view_left = left;
    bgi.view_top = top;
    bgi.view_right = right;
    bgi.view_bottom = bottom;
    bgi.view_clip = clip;
    bgi.clip_left = 0;
    bgi.clip_top = 0;
    bgi.clip_right = SCREEN_WIDTH - 1;
    bgi.clip_bottom = SCREEN_HEIGHT - 1;
    // The clip rectangle starts as the whole screen and can only shrink: left -20 keeps clip_left
    // at 0, left 20 makes it 20. A viewport wholly off the screen leaves the rectangle reversed,
    // and clip_rect then reports nothing visible.
    if (clip) {
        if (left > bgi.clip_left) bgi.clip_left = left;
        if (top > bgi.clip_top) bgi.clip_top = top;
        if (right < bgi.clip_right) bgi.clip_right = right;
        if (bottom < bgi.clip_bottom) bgi.clip_bottom = bottom;
    }
    // The current position is relative to the viewport, so an old one would mean a different place
    // on the screen.
    bgi.cur_x = 0;
    bgi.cur_y = 0;
}

// Takes corners in either order, all bounds inclusive. Against 0..9, x 12 and 5 become 5..9, while
// 12..15 becomes 12..9 and gives false. The span is written in both cases, so use it only after
// true.
static bool clip_rect(int x0, int y0, int x1, int y1, int left, int top, int right, int bottom,
                      Span* out) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    out->x0 = x0 < left ? left : x0;
    out->y0 = y0 < top ? top : y0;
    out->x1 = x1 > right ? right : x1;
    out->y1 = y1 > bottom ? bottom : y1;
    return out->x0 <= out->x1 && out->y0 <= out->y1;
}

// Expects screen coordinates: the caller adds view_left and view_top first, as outtextxy does.
bool clip_to_view(int x0, int y0, int x1, int y1, Span* out) {
    return clip_rect(x0, y0, x1, y1, bgi.clip_left, bgi.clip_top, bgi.clip_right, bgi.clip_bottom,
                     out);
}

bool clip_to_screen(int x0, int y0, int x1, int y1, Span* out) {
    return clip_rect(x0, y0, x1, y1, 0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, out);
}

// Reversed corners are refused with grError. A viewport reaching past the
// screen is kept as given (refusing it would leave the old one in place and
// draw at the wrong offset); the clip rectangle is cut to the screen.
void setviewport(int left, int top, int right, int bottom, int clip) {
    // Equal corners pass and give a viewport one pixel wide or high.
    if (left > right || top > bottom) {
        bgi.error = grError;
        return;
    }
    set_view(left, top, right, bottom, clip);
}

// Reports the corners as they were given, which may lie past the screen, not the cut clip
// rectangle.
void getviewsettings(viewporttype* viewport) {
    viewport->left = bgi.view_left;
    viewport->top = bgi.view_top;
    viewport->right = bgi.view_right;
    viewport->bottom = bgi.view_bottom;
    viewport->clip = bgi.view_clip;
}

void moveto(int x, int y) {
    bgi.cur_x = x;
    bgi.cur_y = y;
}

void moverel(int dx, int dy) {
    bgi.cur_x += dx;
    bgi.cur_y += dy;
}

int getx() { return bgi.cur_x; }
int gety() { return bgi.cur_y; }

// Only the low byte is kept, as a pixel is one byte: 256 becomes 0 and -1 becomes 255.
void setcolor(int color) { bgi.color = color & 0xFF; }
int getcolor() { return bgi.color; }

void setfillstyle(int pattern, int color) {
    // A refused style returns before anything is stored, so the previous style and colour stay in
    // force.
    if (pattern < EMPTY_FILL || pattern > USER_FILL) {
        bgi.error = grError;
        return;
    }
    bgi.fill_style = pattern;
    bgi.fill_color = color & 0xFF;
    // USER_FILL has no row in the table, whose size it sets, so it must be taken from
    // bgi.user_pattern. Copying into fill_pattern leaves the user pattern intact while another
    // style is active.
    const unsigned char* bytes = pattern == USER_FILL ? bgi.user_pattern : FILL_PATTERNS[pattern];
    std::memcpy(bgi.fill_pattern, bytes, 8);
}

void setfillpattern(const char* upattern, int color) {
    // Reads exactly 8 bytes. With null the earlier user pattern stays and is selected again.
    if (upattern) std::memcpy(bgi.user_pattern, upattern, 8);
    setfillstyle(USER_FILL, color);
}

void getfillsettings(fillsettingstype* fillinfo) {
    fillinfo->pattern = bgi.fill_style;
    fillinfo->color = bgi.fill_color;
}

// Gives the user pattern even when another style is active; the buffer needs 8 bytes and gets no
// terminator.
void getfillpattern(char* pattern) { std::memcpy(pattern, bgi.user_pattern, 8); }

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    // Style and thickness are both checked before either is stored, which also keeps the
    // LINE_PATTERNS index in range.
    if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE ||
        (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        bgi.error = grError;
        return;
    }
    bgi.line_style = linestyle;
    // The caller's pattern counts only for USERBIT_LINE and is cut to 16 bits: 0x1F0F0 is stored
    // as 0xF0F0.
    bgi.line_pattern = linestyle == USERBIT_LINE ? (upattern & 0xFFFF) : LINE_PATTERNS[linestyle];
    bgi.thickness = thickness;
}

void getlinesettings(linesettingstype* lineinfo) {
    lineinfo->linestyle = bgi.line_style;
    // This is the pattern in use, so a built-in style reports its table value, not the argument
    // once passed to setlinestyle.
    lineinfo->upattern = bgi.line_pattern;
    lineinfo->thickness = bgi.thickness;
}

// Lines support COPY_PUT and XOR_PUT; other modes are ignored.
void setwritemode(int mode) {
    if (mode == COPY_PUT || mode == XOR_PUT) bgi.write_mode = mode;
}
