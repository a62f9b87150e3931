// Frames: drawing, the ring of open frames and the save-under pictures.
//
// A frame keeps a copy of the screen under it only when, at the moment it is
// placed, an open frame below it overlaps it; otherwise closing or moving it
// repaints the desktop pattern. Raising lifts the overlapping frames above
// it off the screen and drops them back in the new order, so the
// application's paint procedures run only when a frame is opened or resized.
#include "toolkit/frames.h"

#include <cstring>

#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/image_store.h"

// The title box: FRAME_BORDER in from the top and the sides, TITLE_HEIGHT
// high, the title TITLE_TEXT_Y down. A press within FRAME_BORDER of an edge
// resizes; within RESIZE_CORNER of a corner it moves both of its edges. The
// pointer goes to a default item ITEM_MIDDLE below the item's top, the
// middle of an item of the default height.
enum { TITLE_HEIGHT = 12, TITLE_TEXT_Y = 8, RESIZE_CORNER = 10, ITEM_MIDDLE = 6 };

// The store made while a frame is lifted or put back during a raise, and the
// picture of a frame being moved.
static ImageStore* Pmove;

// ---- Viewports ----

void set_full_screen_viewport() { setviewport(0, 0, getmaxx(), getmaxy(), 0); }

void set_client_viewport(Widget* f) {
    setviewport(f->x + FRAME_BORDER, f->y + FRAME_CLIENT_TOP, f->x + f->width - FRAME_BORDER,
                f->y + f->height - FRAME_BORDER, 1);
}

void set_top_frame_viewport() {
    if (!top_frame) return;
    const viewporttype& v = top_frame->viewport;
    setviewport(v.left, v.top, v.right, v.bottom, v.clip);
}

// ---- Drawing ----

static void draw_title(Widget* f) {
    setviewport(f->x, f->y, f->x + f->width, f->y + f->height, 1);
    bevel_box(FRAME_BORDER, FRAME_BORDER, f->width - 2 * FRAME_BORDER, TITLE_HEIGHT, 1, 1);
    setcolor(f->foreground);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    char title[LABEL_SIZE];
    std::strcpy(title, f->label);
    int fits = (f->width - 2 * FRAME_BORDER) / 8;
    if (fits < 0) fits = 0;
    if ((int)std::strlen(title) > fits) title[fits] = '\0';
    outtextxy(f->width / 2, TITLE_TEXT_Y, title);
    settextjustify(LEFT_TEXT, TOP_TEXT);
}

// One stepped notch: four relative moves from a start point, each drawn in
// its own colour.
static void draw_grip(int x, int y, const int moves[4][2], const int colours[4]) {
    moveto(x, y);
    for (int i = 0; i < 4; i++) {
        setcolor(colours[i]);
        linerel(moves[i][0], moves[i][1]);
    }
}

static void draw_grips(Widget* f) {
    int light = style.light_edge_colour, dark = style.dark_edge_colour;
    int w = f->width, h = f->height;
    static const int bottom_right[4][2] = {{0, -4}, {5, 0}, {0, -5}, {4, 0}};
    static const int top_right[4][2] = {{0, 4}, {5, 0}, {0, 5}, {4, 0}};
    static const int top_left[4][2] = {{0, 4}, {-5, 0}, {0, 5}, {-4, 0}};
    static const int bottom_left[4][2] = {{0, -4}, {-5, 0}, {0, -5}, {-4, 0}};
    const int all_light[4] = {light, light, light, light};
    const int alternate_light[4] = {light, dark, light, dark};
    const int all_dark[4] = {dark, dark, dark, dark};
    const int alternate_dark[4] = {dark, light, dark, light};
    draw_grip(w - 9, h, bottom_right, all_light);
    draw_grip(w - 9, 0, top_right, alternate_light);
    draw_grip(9, 0, top_left, all_dark);
    draw_grip(9, h, bottom_left, alternate_dark);
}

void draw_frame(Widget* f) {
    set_full_screen_viewport();
    bevel_box(f->x, f->y, f->width, f->height, 0, 1);
    draw_title(f);
    if (f->resizable) draw_grips(f);
    set_client_viewport(f);
    getviewsettings(&f->viewport);
    int saved_mode = draw_full_mode;
    draw_full_mode = 1;
    for (Widget* item = f->next_item; item; item = item->next_item) draw_widget(item, 0);
    draw_full_mode = saved_mode;
}

// ---- Geometry ----

void clamp_to_screen(int* x, int* y, int* w, int* h, int min_w, int min_h) {
    if (*w < min_w)
        *w = min_w;
    else if (*w > getmaxx())
        *w = getmaxx();
    if (*h < min_h)
        *h = min_h;
    else if (*h > getmaxy())
        *h = getmaxy();
    if (*x < 0)
        *x = 0;
    else if (*x + *w > getmaxx())
        *x = getmaxx() - *w;
    if (*y < 0)
        *y = 0;
    else if (*y + *h > getmaxy())
        *y = getmaxy() - *h;
}

// Edges count: rectangles that only touch overlap.
static int overlaps(const Widget* f, int x, int y, int w, int h) {
    bool across = (x <= f->x && f->x <= x + w) || (x > f->x && x <= f->x + f->width);
    bool down = (y <= f->y && f->y <= y + h) || (y > f->y && y <= f->y + f->height);
    return across && down;
}

static Widget* bottom_frame() { return top_frame ? top_frame->stack_prev : nullptr; }

// 1 when a frame below `frame` overlaps the rectangle.
static int covers_any(Widget* frame, int x, int y, int w, int h) {
    if (style.keep_screen_under_frames) return 1;
    Widget* bottom = bottom_frame();
    if (frame == bottom) return 0;
    for (Widget* n = frame->stack_next;; n = n->stack_next) {
        if (overlaps(n, x, y, w, h)) return 1;
        if (n == bottom) return 0;
    }
}

static void save_under(Widget* f) {
    save_image_store(f->saved_under, f->x, f->y, f->x + f->width, f->y + f->height);
}

static void erase_frame(Widget* f, bool release) {
    if (f->saved_under) {
        restore_image_store(f->saved_under, f->x, f->y, COPY_PUT);
        if (release) {
            release_image_store(f->saved_under);
            f->saved_under = nullptr;
        }
    } else {
        setfillstyle(style.desktop_pattern, style.desktop_colour);
        bar(f->x, f->y, f->x + f->width, f->y + f->height);
    }
}

static void move_pointer_to_default_item(Widget* f) {
    Widget* item = f->default_item;
    if (!item) return;
    if (item == f)
        move_pointer(f->x + f->width / 2, f->y + FRAME_BORDER + TITLE_HEIGHT / 2);
    else
        move_pointer(f->x + FRAME_BORDER + item->x + item->width / 2,
                     f->y + FRAME_CLIENT_TOP + item->y + ITEM_MIDDLE);
}

// ---- Raising ----

static void unlink_frame(Widget* f) {
    f->stack_prev->stack_next = f->stack_next;
    f->stack_next->stack_prev = f->stack_prev;
}

// Lifts a marked frame off the screen: its picture goes into its
// saved_under, and what lay under it is put back.
static bool lift_frame(Widget* n) {
    Pmove = create_image_store(n->width, n->height);
    if (!Pmove) return false;
    set_full_screen_viewport();
    save_image_store(Pmove, n->x, n->y, n->x + n->width, n->y + n->height);
    erase_frame(n, false);
    release_image_store(n->saved_under);
    n->saved_under = Pmove;
    Pmove = nullptr;
    return true;
}

// Puts a lifted frame back: saves what is under it now (when a frame below
// overlaps it) and restores its picture. False when the new save-under could
// not be had: the frame is on the screen but what lies under it is not kept.
static bool drop_frame(Widget* n) {
    ImageStore* picture = n->saved_under;
    ImageStore* under = nullptr;
    bool kept = true;
    if (covers_any(n, n->x, n->y, n->width, n->height)) {
        under = create_image_store(n->width, n->height);
        if (under)
            save_image_store(under, n->x, n->y, n->x + n->width, n->y + n->height);
        else
            kept = false;
    }
    restore_image_store(picture, n->x, n->y, COPY_PUT);
    release_image_store(picture);
    n->saved_under = under;
    return kept;
}

static void redraw_frames_bottom_up();

static void raise_frame(Widget* f) {
    frame_ok = 1;
    set_full_screen_viewport();
    hide_pointer();

    f->overlap_mark = 0;
    for (Widget* n = top_frame; n != f; n = n->stack_next) {
        n->overlap_mark = overlaps(n, f->x, f->y, f->width, f->height);
        if (n->overlap_mark) f->overlap_mark = 1;
    }

    bool lifted = true;
    for (Widget* n = top_frame;; n = n->stack_next) {
        if (n->overlap_mark && lifted) lifted = lift_frame(n);
        if (n == f) break;
    }

    Widget* above_old_place = f->stack_prev;
    {
        unlink_frame(f);
        Widget* bottom = bottom_frame();
        f->stack_prev = bottom;
        f->stack_next = top_frame;
        bottom->stack_next = f;
        top_frame->stack_prev = f;
        top_frame = f;
    }

    if (!lifted) {
        // No memory for a lifted picture: the ring is in its new order, so
        // the screen is rebuilt from the frames themselves.
        redraw_frames_bottom_up();
        return;
    }
    // Back up the ring from f's old place: through the old top frame, which
    // now lies just below f, and then f itself.
    bool all_kept = true;
    for (Widget* n = above_old_place;; n = n->stack_prev) {
        if (n->overlap_mark && !drop_frame(n)) all_kept = false;
        if (n == f) break;
    }
    if (!all_kept) redraw_frames_bottom_up();
}

// The fallback when pictures cannot be kept: paint the desktop and draw
// every open frame afresh from the bottom to the top, keeping save-unders
// where memory allows.
static void redraw_frames_bottom_up() {
    set_full_screen_viewport();
    setfillstyle(style.desktop_pattern, style.desktop_colour);
    bar(0, 0, getmaxx(), getmaxy());
    Widget* bottom = bottom_frame();
    for (Widget* n = bottom;; n = n->stack_prev) {
        release_image_store(n->saved_under);
        n->saved_under = nullptr;
        n->overlap_mark = 0;
        if (covers_any(n, n->x, n->y, n->width, n->height)) {
            n->saved_under = create_image_store(n->width, n->height);
            if (n->saved_under) save_under(n);
        }
        // A frame's items (canvases) are drawn as in the top frame.
        Widget* real_top = top_frame;
        top_frame = n;
        draw_frame(n);
        top_frame = real_top;
        if (n == top_frame) break;
    }
}

// ---- Opening and closing ----

void open_frame(Widget* f) {
    frame_ok = 1;
    if (!f || f->kind != WK_FRAME) return;
    if (!f->is_open) {
        hide_pointer();
        Widget* bottom = bottom_frame();
        clamp_to_screen(&f->x, &f->y, &f->width, &f->height, f->min_width, f->min_height);
        bool overlapped = false;
        if (top_frame) {
            f->stack_prev = bottom;
            f->stack_next = top_frame;
            overlapped = covers_any(f, f->x, f->y, f->width, f->height);
        } else {
            f->stack_prev = f->stack_next = f;
            overlapped = style.keep_screen_under_frames != 0;
        }
        if (overlapped) {
            set_full_screen_viewport();
            f->saved_under = create_image_store(f->width, f->height);
            if (!f->saved_under) {
                beep();
                return;
            }
        }
        if (top_frame) {
            bottom->stack_next = f;
            top_frame->stack_prev = f;
        }
        top_frame = f;
        if (overlapped) {
            set_full_screen_viewport();
            save_under(f);
        }
        f->is_open = 1;
        draw_frame(f);
        set_top_frame_viewport();
        move_pointer_to_default_item(f);
    } else if (f != top_frame) {
        raise_frame(f);
        if (frame_ok) set_top_frame_viewport();
    }
}

void close_frame(Widget* f) {
    if (!f || !f->is_open) return;
    open_frame(f);
    if (!frame_ok) return;
    set_full_screen_viewport();
    hide_pointer();
    erase_frame(f, true);
    f->is_open = 0;
    if (f->stack_next == f) {
        quit_requested = 1;
        top_frame = nullptr;
    } else {
        top_frame = f->stack_next;
        set_top_frame_viewport();
        unlink_frame(f);
    }
    call_procedure(f->notify_proc, f);
}

void redraw_frame_title(Widget* f) {
    open_frame(f);
    if (frame_ok) {
        hide_pointer();
        draw_title(f);
    }
    set_top_frame_viewport();
}

// ---- Moving and resizing ----

struct Outline {
    int x, y, w, h;
};

static void draw_outline(const Outline& o) { rectangle(o.x, o.y, o.x + o.w, o.y + o.h); }

// Which edges a press at (px, py) takes: none is a move.
struct Grab {
    bool resizing, left, top, right, bottom;
};

static Grab grab_at(const Widget* f, int px, int py) {
    Grab g = {};
    g.resizing = f->resizable &&
                 (px < f->x + FRAME_BORDER || py < f->y + FRAME_BORDER ||
                  px > f->x + f->width - FRAME_BORDER || py > f->y + f->height - FRAME_BORDER);
    g.right = g.resizing && f->x + f->width - px < RESIZE_CORNER;
    g.bottom = g.resizing && f->y + f->height - py < RESIZE_CORNER;
    g.left = g.resizing && px - f->x < RESIZE_CORNER;
    g.top = g.resizing && py - f->y < RESIZE_CORNER;
    return g;
}

// Follows the pointer until the buttons are released, drawing the frame's
// outline in XOR as it moves or resizes; the screen is as before at the end.
static Outline track_outline(const Widget* f, const Grab& g) {
    set_full_screen_viewport();
    setcolor(style.default_background);
    setwritemode(XOR_PUT);
    hide_pointer();
    Outline o = {f->x, f->y, f->width, f->height};
    draw_outline(o);
    int last_x = pointer_x, last_y = pointer_y;
    do {
        poll_pointer();
        int dx = pointer_x - last_x, dy = pointer_y - last_y;
        if (dx == 0 && dy == 0) continue;
        last_x = pointer_x;
        last_y = pointer_y;
        draw_outline(o);
        if (g.resizing) {
            if (g.right) o.w += dx;
            if (g.bottom) o.h += dy;
            if (g.left) {
                o.x += dx;
                o.w -= dx;
            }
            if (g.top) {
                o.y += dy;
                o.h -= dy;
            }
        } else {
            o.x += dx;
            o.y += dy;
        }
        draw_outline(o);
    } while (pointer_buttons != 0);
    draw_outline(o);
    setwritemode(COPY_PUT);
    return o;
}

// Puts the frame at the outline: a moved frame carries its picture along, a
// resized one is drawn again. Out of memory it beeps, stays where it was and
// gives false.
static bool place_frame(Widget* f, Outline o, bool moving) {
    bool overlapped = covers_any(f, o.x, o.y, o.w, o.h);
    ImageStore* new_store = nullptr;
    bool reuse_store = moving && f->saved_under;
    if (overlapped && !reuse_store) {
        new_store = create_image_store(o.w, o.h);
        if (!new_store) {
            beep();
            return false;
        }
    }
    if (moving) {
        Pmove = create_image_store(o.w, o.h);
        if (Pmove) save_image_store(Pmove, f->x, f->y, f->x + f->width, f->y + f->height);
    }

    bool keep_old_store = overlapped && reuse_store;
    erase_frame(f, !keep_old_store);
    int shift_x = o.x - f->x, shift_y = o.y - f->y;
    f->x = o.x;
    f->y = o.y;
    f->width = o.w;
    f->height = o.h;
    if (overlapped) {
        if (new_store) f->saved_under = new_store;
        save_under(f);
    }
    if (Pmove) {
        restore_image_store(Pmove, f->x, f->y, COPY_PUT);
        release_image_store(Pmove);
        Pmove = nullptr;
        f->viewport.left += shift_x;
        f->viewport.right += shift_x;
        f->viewport.top += shift_y;
        f->viewport.bottom += shift_y;
    } else {
        draw_frame(f);
    }
    return true;
}

void move_or_resize_frame(Widget* f) {
    Grab g = grab_at(f, pointer_x, pointer_y);
    Outline o = track_outline(f, g);
    frame_ok = 1;
    if (o.x == f->x && o.y == f->y && o.w == f->width && o.h == f->height) return;
    clamp_to_screen(&o.x, &o.y, &o.w, &o.h, f->min_width, f->min_height);
    if (place_frame(f, o, !g.resizing)) set_top_frame_viewport();
}
