// The message text window: an append-only log kept in a fixed ring buffer,
// drawn a page at a time, with a scroll bar to page back through it.
//
// Ring positions run from 0 to capacity; one slot always stays empty, so the
// ring is empty exactly when ring_end equals ring_start. Appending draws only
// the new characters and starts a fresh page when the window is full; the
// page is redrawn as a whole only when the window is drawn or scrolled.
//
// While a procedure runs, appending lays the text out at once (the page,
// the pen, the thumb's place and every drawing setting it leaves) but holds
// back its pixels: a long listing fills and clears many pages that nobody
// sees. The held text is drawn, from the last page cleared, when the
// drawing layer is next used or the screen next shown or saved, and when
// the procedure returns; the screen is then byte for byte what drawing at
// once gives.
#include "toolkit/text_window.h"

#include <cstring>

#include "platform/framebuffer.h"
#include "platform/held_drawing.h"
#include "platform/host_input.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

enum RedrawMode { REDRAW_NORMAL = -1, REDRAW_PAGE = 1 };

// Normal between calls; set to page redraw just before a redraw, so that the
// next text_append draws one page from draw_pos.
static int redraw_mode = REDRAW_NORMAL;

enum {
    LEFT_MARGIN = 3,
    LINE_SPACING = 8,
    WRAP_ROOM = 7,    // a character needs this much room before the edge
    PAGE_ROOM = 12,   // a line needs this much room above the bottom
    ARROW_ROOM = 10,  // the arrows' share at each end of the scroll bar
    SCROLL_BAR_ROOM = 13
};

static int next_pos(const Widget* w, int p) { return p == w->capacity ? 0 : p + 1; }
static int prev_pos(const Widget* w, int p) { return p == 0 ? w->capacity : p - 1; }
// Steps from b forward to a.
static int distance(const Widget* w, int a, int b) {
    return (a - b + w->capacity + 1) % (w->capacity + 1);
}

static bool is_text_window(const Widget* w) {
    return w && w->kind == WK_TEXT_WINDOW && w->buffer && w->capacity >= 0;
}

// Text laid out but not yet drawn, in one window: the characters from..to
// of its ring, starting at pen (pen_x, pen_y), after a clear of its page
// when `clear` is set. The thumb is drawn with them.
struct HeldText {
    Widget* window = nullptr;
    bool clear = false;
    int from = 0, to = 0;
    int pen_x = 0, pen_y = 0;
    viewporttype view{};  // the frame's client area when the text was laid out
};
static HeldText held;
static int holding = 0;  // procedures running
static TextWindowWork work;

const TextWindowWork& text_window_work() { return work; }
void reset_text_window_work() { work = TextWindowWork(); }

static void clear_page(Widget* w, int* pages) {
    w->pen_x = LEFT_MARGIN;
    w->pen_y = 0;
    if (held.window == w) {
        held.clear = true;
        held.from = w->draw_pos;
        held.pen_x = w->pen_x;
        held.pen_y = w->pen_y;
    } else {
        bar3d(w->x, w->y, w->x + w->text_width, w->y + w->height, 0, 0);
        work.pages_cleared++;
    }
    w->top_pos = w->draw_pos;
    ++*pages;
}

// The thumb's length is the share of the kept text shown on the page, its
// position the share before the page.
static void place_thumb(const Widget* w, int* left, int* top, int* length) {
    long long track = w->height - 2 * ARROW_ROOM;
    long long total = distance(w, w->ring_end, w->ring_start);
    *length = (int)track;
    *top = w->y + ARROW_ROOM;
    if (total != 0) {
        *length = (int)(distance(w, w->draw_pos, w->top_pos) * track / total);
        *top += (int)(distance(w, w->top_pos, w->ring_start) * track / total);
    }
    *left = w->x + w->text_width + 5;
}

static void draw_thumb(const Widget* w) {
    face_fill(style.pressed_face_colour);
    int left, top, length;
    place_thumb(w, &left, &top, &length);
    int right = left + 6;
    bar(left, w->y + ARROW_ROOM, right, top);
    bar(left, top + length, right, w->y + w->height - ARROW_ROOM);
    if (length > 0) bevel_box(left, top, 6, length, 0, 1);
}

// What draw_thumb leaves of the drawing settings, without its pixels: the
// fill of the thumb's face, and its edge's colour and end point.
static void settings_after_thumb(const Widget* w) {
    face_fill(style.pressed_face_colour);
    int left, top, length;
    place_thumb(w, &left, &top, &length);
    if (length > 0) {
        face_fill(style.face_colour);
        moveto(left, top + length);
        setcolor(style.dark_edge_colour);
    }
}

static void store_text(Widget* w, const char* text) {
    for (const char* c = text; *c; c++) {
        w->buffer[w->ring_end] = *c;
        w->ring_end = next_pos(w, w->ring_end);
        if (w->ring_end == w->ring_start) {
            // Full: the oldest character goes.
            if (w->top_pos == w->ring_start) w->top_pos = next_pos(w, w->top_pos);
            if (w->draw_pos == w->ring_start) w->draw_pos = next_pos(w, w->draw_pos);
            w->ring_start = next_pos(w, w->ring_start);
        }
    }
}

// One character at the pen: a tab or a new line moves it, any other
// character is drawn there (or, held, only moves the current position as
// drawing it would).
static void put_character(Widget* w, char c, bool draw) {
    if (c == '\t') {
        w->pen_x = (w->pen_x / style.tab_width + 1) * style.tab_width;
    } else if (c == '\n') {
        w->pen_y += LINE_SPACING;
        w->pen_x = LEFT_MARGIN;
    } else {
        char one[2] = {c, '\0'};
        moveto(w->x + w->pen_x, w->y + w->pen_y);
        if (draw) {
            outtext(one);
            work.characters_drawn++;
            w->pen_x = getx() - w->x;
        } else {
            w->pen_x += textwidth(one);
            moveto(w->x + w->pen_x, w->y + w->pen_y);
        }
    }
}

// Draws from draw_pos to ring_end. In page redraw mode at most one page is
// drawn; otherwise a full page is cleared and the text goes on at its top.
// Text of a held window is only laid out.
static void draw_pending_text(Widget* w, int mode, int* pages) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    const bool draw = held.window != w;
    while (w->draw_pos != w->ring_end) {
        char c = w->buffer[w->draw_pos];
        if (w->text_width < w->pen_x + WRAP_ROOM && c != '\n') {
            w->pen_x = LEFT_MARGIN;
            w->pen_y += LINE_SPACING;
        }
        if (w->height < w->pen_y + PAGE_ROOM) {
            if (mode == REDRAW_PAGE && *pages == 1) break;
            clear_page(w, pages);
        }
        put_character(w, c, draw);
        w->draw_pos = next_pos(w, w->draw_pos);
    }
}

// Draws the held text and the thumb, leaving every drawing setting as it
// found them: it may run in the middle of any other drawing.
static void draw_held_text() {
    Widget* w = held.window;
    if (!w) return;
    HeldText h = held;
    held = HeldText();
    held_drawing = nullptr;
    // The pointer is hidden: showing it reads the screen, which draws this
    // first.
    DrawingState saved;
    save_drawing_state(&saved);
    setviewport(h.view.left, h.view.top, h.view.right, h.view.bottom, h.view.clip);
    setfillstyle(SOLID_FILL, w->background);
    setcolor(w->foreground);
    if (h.clear) {
        bar3d(w->x, w->y, w->x + w->text_width, w->y + w->height, 0, 0);
        work.pages_cleared++;
    }
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    // The layout again, from where the held text starts; it ends on the
    // page it starts on.
    const int pen_x = w->pen_x, pen_y = w->pen_y;
    w->pen_x = h.pen_x;
    w->pen_y = h.pen_y;
    for (int p = h.from; p != h.to; p = next_pos(w, p)) {
        char c = w->buffer[p];
        if (w->text_width < w->pen_x + WRAP_ROOM && c != '\n') {
            w->pen_x = LEFT_MARGIN;
            w->pen_y += LINE_SPACING;
        }
        put_character(w, c, true);
    }
    w->pen_x = pen_x;
    w->pen_y = pen_y;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    draw_thumb(w);
    restore_drawing_state(&saved);
}

void draw_held_text_now() { draw_held_text(); }

void begin_holding_text() { holding++; }

void end_holding_text() {
    if (holding > 0) holding--;
    if (holding == 0) draw_held_text();
}

// Whether text appended to w now may be held: while a procedure runs and
// no other window holds text, as long as the characters the ring drops to
// make room for it are none of the held ones. Otherwise what is held is
// drawn first.
static bool hold_text(Widget* w, const char* text) {
    if (holding == 0) return false;
    if (held.window && held.window != w) draw_held_text();
    const long used = distance(w, w->ring_end, w->ring_start);
    const long dropped = used + (long)std::strlen(text) - w->capacity;
    if (held.window == w && dropped > distance(w, held.from, w->ring_start)) draw_held_text();
    if (!held.window) {
        if (dropped > used) return false;  // longer than the ring
        held.window = w;
        held.clear = false;
        held.from = w->ring_end;
        held.pen_x = w->pen_x;
        held.pen_y = w->pen_y;
        held_drawing = draw_held_text;
    }
    return true;
}

void text_append(Widget* w, const char* text) {
    // The mode is taken now: opening the frame below redraws the window,
    // which sets and resets the mode itself.
    int mode = redraw_mode;
    redraw_mode = REDRAW_NORMAL;
    if (!is_text_window(w) || !text) return;
    Widget* frame = w->owner;
    if (!frame) return;
    if (mode == REDRAW_NORMAL) {
        if (frame != top_frame) open_frame(frame);
        if (frame != top_frame) return;  // no memory to open it: the text is dropped
    } else if (!frame->is_open) {
        // A page redraw is part of drawing the frame, which may be a lower
        // one being rebuilt in stacking order: it must not raise it.
        return;
    }
    if (*text) transcript_append(text);

    hide_pointer();
    bool holds = mode == REDRAW_NORMAL && hold_text(w, text);
    if (!holds && held.window == w) draw_held_text();
    set_client_viewport(frame);
    if (holds) getviewsettings(&held.view);
    setfillstyle(SOLID_FILL, w->background);
    setcolor(w->foreground);
    if (mode == REDRAW_NORMAL) w->draw_pos = w->ring_end;
    store_text(w, text);

    int pages = 0;
    if (w->draw_pos == w->ring_end)
        clear_page(w, &pages);
    else
        draw_pending_text(w, mode, &pages);

    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    if (holds) {
        held.to = w->draw_pos;
        settings_after_thumb(w);
        framebuffer.changed = true;  // so that the display shows it when due
    } else {
        draw_thumb(w);
    }
    set_top_frame_viewport();
}

// Draws one page from top_pos and the thumb.
static void redraw_page(Widget* w) {
    w->draw_pos = w->top_pos;
    w->pen_y = w->height;  // so the first character starts a page
    redraw_mode = REDRAW_PAGE;
    text_append(w, "");
}

void draw_text_window(Widget* w) {
    if (!is_text_window(w) || !w->owner) return;
    if (held.window == w) draw_held_text();
    Widget* frame = w->owner;
    if (w->fill_width) w->width = frame->width - (w->x + 10);
    if (w->fill_height) w->height = frame->height - (w->y + 27);
    w->text_width = w->width - SCROLL_BAR_ROOM;
    int bar_x = w->x + w->text_width;
    int light = style.light_edge_colour, dark = style.dark_edge_colour;

    hide_pointer();
    bevel_box(bar_x + 3, w->y, 10, w->height, 1, 1);

    // Up arrow, its left side lit.
    moveto(bar_x + 5, w->y + 8);
    setcolor(dark);
    linerel(6, 0);
    linerel(-3, -6);
    linerel(-3, 5);
    face_fill(style.face_colour);
    floodfill(getx() + 2, gety() - 2, dark);
    setcolor(light);
    linerel(3, -5);

    // Down arrow, its right side shaded.
    moveto(bar_x + 5, w->y + w->height - 8);
    setcolor(light);
    linerel(6, 0);
    linerel(-3, 6);
    linerel(-3, -5);
    face_fill(style.face_colour);
    floodfill(getx() + 2, gety() + 2, light);
    setcolor(dark);
    moverel(6, -1);
    linerel(-3, 6);

    redraw_page(w);
    set_client_viewport(frame);
}

// Moves top_pos back to the start of a line: n = 1 the line holding it,
// n = 2 the line before. Lines are counted by '\n' only.
static void back_to_line_start(Widget* w, int n) {
    if (w->top_pos == w->ring_start) return;
    int passed = 0;
    do {
        w->top_pos = prev_pos(w, w->top_pos);
        if (w->buffer[w->top_pos] == '\n') passed++;
    } while (passed < n && w->top_pos != w->ring_start);
    if (w->buffer[w->top_pos] == '\n') w->top_pos = next_pos(w, w->top_pos);
}

// One line on, but never past the end of the page shown.
static void down_one_line(Widget* w) {
    while (w->top_pos != w->draw_pos) {
        char c = w->buffer[w->top_pos];
        w->top_pos = next_pos(w, w->top_pos);
        if (c == '\n') break;
    }
}

void text_window_wheel(Widget* w, int lines) {
    if (!is_text_window(w) || lines == 0) return;
    if (held.window == w) draw_held_text();
    for (int i = 0; i < lines; i++) {
        down_one_line(w);
        // The page must reach past the new top before the next line.
        redraw_page(w);
    }
    for (int i = 0; i > lines; i--) back_to_line_start(w, 2);
    if (lines < 0) redraw_page(w);
}

void text_window_press(Widget* w) {
    if (!is_text_window(w)) return;
    if (held.window == w) draw_held_text();
    if (event_x <= w->width - 11) return;
    if (event_y > w->height - ARROW_ROOM) {
        down_one_line(w);
    } else {
        int lines = 2;
        if (event_y >= ARROW_ROOM) {
            lines = 1;
            double total = distance(w, w->ring_end, w->ring_start);
            double track = w->height - 2 * ARROW_ROOM;
            double share = track > 0 ? total * (event_y - ARROW_ROOM) / track : 0.0;
            w->top_pos = (int)((w->ring_start + (long long)share) % (w->capacity + 1));
        }
        back_to_line_start(w, lines);
    }
    redraw_page(w);
}

void text_replace(Widget* w, const char* text) {
    if (!is_text_window(w)) return;
    if (held.window == w) draw_held_text();
    w->ring_start = w->ring_end = w->top_pos = w->draw_pos = 0;
    store_text(w, text);
    w->top_pos = w->draw_pos = w->ring_start;
}

std::string text_window_text(const Widget* w) {
    std::string text;
    if (!is_text_window(w)) return text;
    text.reserve(static_cast<size_t>(distance(w, w->ring_end, w->ring_start)));
    for (int p = w->ring_start; p != w->ring_end; p = next_pos(w, p)) text += w->buffer[p];
    return text;
}
