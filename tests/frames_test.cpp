// Frames: opening, raising, moving, resizing and closing keep the screen
// equal to the desktop with the open frames drawn afresh from the bottom
// up, and paint procedures run only when a frame is opened or resized.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/script.h"
#include "script_guard.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/image_store.h"

namespace {

// Paint procedure calls are counted only while counting is set. draw_expected clears it, so the
// reference drawing does not add to the numbers the random test compares.
int paints = 0;
bool counting = true;

// Each canvas paints stripes in its own colour, so a picture put back at a
// wrong place, size or order shows.
void paint_stripes(Widget* canvas) {
    if (counting) paints++;
    int colour = canvas->client_data;
    for (int x = 0; x < canvas->width - 1; x += 3) {
        setcolor(colour);
        line(x, 0, x + 40, canvas->height);
    }
    // Flipping bit 3 gives the border a colour other than the stripes, for example 9 becomes 1.
    setcolor(colour ^ 8);
    rectangle(2, 2, canvas->width - 4, canvas->height - 4);
}

// A raw copy of the framebuffer's pixels, one byte each, for comparing screens and for restoring
// them.
struct Screen {
    unsigned char pixels[SCREEN_HEIGHT][SCREEN_WIDTH];
};

void grab(Screen* s) { std::memcpy(s->pixels, framebuffer.pixels, sizeof s->pixels); }
// Copies pixels back without any drawing call. After draw_expected this returns the screen to what
// the toolkit itself produced, so a later step builds on that and not on the reference.
void put_back(const Screen& s) { std::memcpy(framebuffer.pixels, s.pixels, sizeof s.pixels); }

// Paints what the screen should show, from the frames alone.
void draw_expected() {
    // The full-screen viewport comes first, since the bar would otherwise be offset and cut by
    // whatever viewport the last drawing left.
    set_full_screen_viewport();
    setfillstyle(style.desktop_pattern, style.desktop_colour);
    bar(0, 0, getmaxx(), getmaxy());
    Widget* real_top = top_frame;
    if (!real_top) return;
    counting = false;
    // The frames form a ring in which the top frame's stack_prev is the bottom one. Starting there
    // and following stack_prev climbs to the top, so later frames cover earlier ones as on the
    // real screen. A lone frame is its own predecessor and is drawn once.
    for (Widget* f = real_top->stack_prev;; f = f->stack_prev) {
        top_frame = f;  // canvases take their size from the frame being drawn
        draw_frame(f);
        if (f == real_top) break;
    }
    // The toolkit's own idea of the top frame must be back in place before the next open, move or
    // close.
    top_frame = real_top;
    counting = true;
}

int count_differences(const Screen& a, const Screen& b) {
    int n = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) n += a.pixels[y][x] != b.pixels[y][x];
    return n;
}

// A left press at (x, y) dragged to (x + dx, y + dy), through the loop's
// own move and resize.
std::string point(int x, int y) {
    // Keeps the scripted pointer on the screen: a drag to x = 700 ends at 639, so the distance
    // really moved can be shorter than dx or dy.
    x = x < 0 ? 0 : x > 639 ? 639 : x;
    y = y < 0 ? 0 : y > 479 ? 479 : y;
    return std::to_string(x) + " " + std::to_string(y);
}

// Callers open f first, so it is on top and the press lands on it. Where (x, y) lies decides
// between a move and a resize: the tests press 10 pixels below the top edge to move, and 2 pixels
// inside a border or corner to resize. The stop halfway gives the loop an intermediate position to
// handle before the final one.
void drag_frame(Widget* f, int x, int y, int dx, int dy) {
    std::string script = "move " + point(x, y) + "\ndown left\nmove " +
                         point(x + dx / 2, y + dy / 2) + "\nmove " + point(x + dx, y + dy) +
                         "\nup left\n";
    std::string error;
    ASSERT_TRUE(script_load(script, &error)) << error;
    ScriptGuard guard;
    // The position and the press have to be taken from the script before the drag begins, as
    // move_or_resize_frame starts from a pointer already held down.
    poll_pointer();
    poll_pointer();
    move_or_resize_frame(f);
}

std::vector<Widget*> make_frames() {
    // Each row is x, y, width, height. The rectangles overlap heavily, so opening, raising and
    // closing have covered areas to save and restore.
    const int geometry[][4] = {{20, 30, 300, 200},
                               {150, 100, 320, 240},
                               {400, 20, 200, 300},
                               {60, 250, 420, 180},
                               {319, 130, 200, 120}};
    std::vector<Widget*> frames;
    int colour = 9;
    for (const auto& g : geometry) {
        Widget* f = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Frame", ATTR_X, g[0], ATTR_Y,
                                  g[1], ATTR_WIDTH, g[2], ATTR_HEIGHT, g[3], 0);
        // The frames at even positions get a canvas, in colours 9, 10 and 11; the other two have
        // no item and so must add no paints. The 0 at the end closes the attribute list.
        if (frames.size() % 2 == 0)
            create_widget(f, WK_CANVAS, ATTR_NOTIFY_PROC, paint_stripes, ATTR_CLIENT_DATA, colour++,
                          ATTR_BACKGROUND, 0, ATTR_FOREGROUND, 15, 0);
        frames.push_back(f);
    }
    return frames;
}

// Enough for frames from make_frames, which hold one canvas or nothing; it does not count further
// items.
int canvases_of(Widget* f) { return f->next_item ? 1 : 0; }

}  // namespace

TEST(Frames, RandomSequencesKeepTheScreenRight) {
    init_toolkit(0, 0);
    std::vector<Widget*> frames = make_frames();
    // The fixed seed repeats the same sequence on each run, so a step number in a failure message
    // can be reached again.
    std::mt19937 random(12345);
    Screen actual, expected;
    for (int step = 0; step < 400; step++) {
        Widget* f = frames[random() % frames.size()];
        int before = paints;
        // Stays 0 for raise, close and move: those must restore saved pictures and not call the
        // paint procedure.
        int expected_paints = 0;
        const char* what;
        if (!f->is_open) {
            what = "open";
            open_frame(f);
            expected_paints = canvases_of(f);
        } else {
            int op = random() % 5;
            // dx lies in -150..150 and dy in -100..100, enough to run into the screen edges and
            // the minimum size.
            int dx = int(random() % 301) - 150, dy = int(random() % 201) - 100;
            if (op == 0) {
                what = "raise";
                // open_frame on a frame that is already open raises it.
                open_frame(f);
            } else if (op == 1) {
                what = "close";
                close_frame(f);
            } else if (op == 2 || op == 3) {
                what = "move";
                // Raised first, because the press point could otherwise be covered by another
                // frame.
                open_frame(f);
                drag_frame(f, f->x + f->width / 2, f->y + 10, dx, dy);
            } else {
                what = "resize";
                open_frame(f);
                int w = f->width, h = f->height;
                drag_frame(f, f->x + f->width - 2, f->y + f->height - 2, dx, dy);
                // Clamping can leave the size as it was, for instance when a frame at the minimum
                // is made smaller; then no repaint is due.
                if (f->width != w || f->height != h) expected_paints = canvases_of(f);
            }
        }
        ASSERT_TRUE(frame_ok) << what << " at step " << step;
        ASSERT_EQ(paints - before, expected_paints) << what << " at step " << step;
        // The pointer is part of the picture while shown, and the reference is drawn without it.
        hide_pointer();
        grab(&actual);
        draw_expected();
        grab(&expected);
        // Must come after both grabs and before the next step, since draw_expected has overwritten
        // the screen.
        put_back(actual);
        ASSERT_EQ(count_differences(actual, expected), 0) << what << " at step " << step;
    }
}

TEST(Frames, OpeningWithoutOverlapKeepsNoPictureAndClosingPaintsTheDesktop) {
    init_toolkit(0, 0);
    Widget* a = create_widget(nullptr, WK_FRAME, ATTR_X, 0, ATTR_Y, 0, ATTR_WIDTH, 100, 0);
    // A frame's right edge is x + width and belongs to it, so a covers columns 0 to 100 and shares
    // column 100 with b.
    Widget* b = create_widget(nullptr, WK_FRAME, ATTR_X, 100, ATTR_Y, 0, ATTR_WIDTH, 100, 0);
    Widget* c = create_widget(nullptr, WK_FRAME, ATTR_X, 300, ATTR_Y, 300, 0);
    open_frame(a);
    EXPECT_EQ(a->saved_under, nullptr);
    open_frame(b);  // touches a's right edge: that counts as overlapping
    EXPECT_NE(b->saved_under, nullptr);
    open_frame(c);
    EXPECT_EQ(c->saved_under, nullptr);
    // c has no saved picture, so closing it has to paint the desktop pattern over its area.
    close_frame(c);
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    // The desktop is the cyan cross-hatch: (0,0) of the pattern is cyan.
    EXPECT_EQ(getpixel(304, 304), 3u);
}

TEST(Frames, ClampingToTheScreen) {
    struct Case {
        int x, y, w, h;
        int ex, ey, ew, eh;
    } cases[] = {
        {-10, -10, 1000, 900, 0, 0, 639, 479},   // larger than the screen
        {600, 10, 100, 100, 539, 10, 100, 100},  // pushed left until it fits
        {10, 10, 20, 20, 10, 10, 99, 99},        // below the minimum size
    };
    init_toolkit(0, 0);
    for (const Case& c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        // Position and size are changed in place. The far edge may reach 639: 600 + 100 is too
        // far, so x becomes 639 - 100 = 539. A width of 1000 is first cut to 639, which leaves x =
        // 0 as the only fit.
        clamp_to_screen(&x, &y, &w, &h, 99, 99);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{c.ex, c.ey, c.ew, c.eh}));
    }
}

TEST(Frames, OutOfMemoryLeavesTheScreenAndTheFrameAsTheyWere) {
    init_toolkit(0, 0);
    Widget* a = create_widget(nullptr, WK_FRAME, ATTR_X, 0, ATTR_Y, 0, ATTR_WIDTH, 300, ATTR_HEIGHT,
                              200, 0);
    Widget* b = create_widget(nullptr, WK_FRAME, ATTR_X, 100, ATTR_Y, 100, ATTR_WIDTH, 300,
                              ATTR_HEIGHT, 200, 0);
    open_frame(a);
    Screen before, after;
    grab(&before);

    // Opening over a: the save-under cannot be had.
    fail_allocations(0, 1);
    open_frame(b);
    // A failed open reports through frame_ok and leaves b closed, a on top and the pixels alone.
    EXPECT_EQ(frame_ok, 0);
    EXPECT_EQ(b->is_open, 0);
    EXPECT_EQ(top_frame, a);
    grab(&after);
    EXPECT_EQ(count_differences(before, after), 0);

    // Moving b onto a: no memory for the new save-under.
    open_frame(b);
    ASSERT_EQ(frame_ok, 1);
    close_frame(b);
    // The fields are set while b is closed, so the next open uses them. At 400..600 by 250..450 it
    // is clear of a, which ends at 300 by 200; hence no saved picture, and the drag onto a is what
    // first needs memory.
    b->x = 400;
    b->y = 250;
    b->width = 200;
    b->height = 200;
    open_frame(b);
    ASSERT_EQ(b->saved_under, nullptr);
    grab(&before);
    fail_allocations(0, 1);
    // Aims for (100, 50), which overlaps a; after the failed allocation b must still be at its old
    // place.
    drag_frame(b, b->x + 100, b->y + 10, -300, -200);
    EXPECT_EQ(frame_ok, 0);
    EXPECT_EQ(b->x, 400);
    EXPECT_EQ(b->y, 250);
    hide_pointer();
    grab(&after);
    EXPECT_EQ(count_differences(before, after), 0);
}

TEST(Frames, ADragThatEndsWhereItStartedChangesNothing) {
    init_toolkit(0, 0);
    Widget* a = create_widget(nullptr, WK_FRAME, ATTR_X, 50, ATTR_Y, 50, ATTR_WIDTH, 200,
                              ATTR_HEIGHT, 150, ATTR_NOTIFY_PROC, paint_stripes, 0);
    open_frame(a);
    hide_pointer();
    Screen before, after;
    grab(&before);
    // The press is 10 pixels below the top edge, so this is a move with no distance.
    drag_frame(a, 150, 60, 0, 0);
    hide_pointer();
    grab(&after);
    EXPECT_EQ(count_differences(before, after), 0);
    EXPECT_EQ(a->x, 50);
}

TEST(Frames, ResizingFromTheLeftBorderMovesOnlyTheLeftEdge) {
    init_toolkit(0, 0);
    Widget* a = create_widget(nullptr, WK_FRAME, ATTR_X, 100, ATTR_Y, 100, ATTR_WIDTH, 200,
                              ATTR_HEIGHT, 200, 0);
    open_frame(a);
    // x = 102 is 2 pixels inside the left border, halfway down. The vertical part of the drag must
    // be ignored, and the right edge stays: 100 + 200 = 70 + 230.
    drag_frame(a, 102, 200, -30, 25);
    EXPECT_EQ((std::vector<int>{a->x, a->y, a->width, a->height}),
              (std::vector<int>{70, 100, 230, 200}));
}

TEST(Frames, ClosingTheLastFrameEndsTheLoopAfterItsNotify) {
    init_toolkit(0, 0);
    // Static so that the lambda can use it without a capture; only a captureless lambda converts
    // to the plain function pointer passed here. -1 would mean the notify was not called.
    static int notified_with_quit = -1;
    Widget* a = create_widget(
        nullptr, WK_FRAME, ATTR_NOTIFY_PROC, +[](Widget*) { notified_with_quit = quit_requested; },
        0);
    open_frame(a);
    close_frame(a);
    // The quit flag is already set when the notify procedure runs, so the procedure can see that
    // this was the last frame.
    EXPECT_EQ(notified_with_quit, 1);
    EXPECT_EQ(top_frame, nullptr);
}

TEST(Frames, RaisingWithoutMemoryForThePicturesRedrawsTheFrames) {
    init_toolkit(0, 0);
    std::vector<Widget*> frames = make_frames();
    for (Widget* f : frames) open_frame(f);
    // Lets skip allocations succeed and makes the following ones fail, so the shortage strikes at
    // a different point of the raise each time. Cycling through the first three frames picks one
    // that is not on top already.
    for (int skip = 0; skip < 6; skip++) {
        fail_allocations(skip, 1000);
        open_frame(frames[skip % 3]);
        // Failures are switched off before the reference is drawn, so the check itself runs with
        // memory available.
        fail_allocations(0, 0);
        EXPECT_EQ(top_frame, frames[skip % 3]);
        Screen actual, expected;
        hide_pointer();
        grab(&actual);
        draw_expected();
        grab(&expected);
        put_back(actual);
        EXPECT_EQ(count_differences(actual, expected), 0) << "skip " << skip;
    }
}

TEST(Frames, RetitlingWithItsOwnLabelRedrawsTheTitle) {
    init_toolkit(0, 0);
    Widget* a = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Waveform", ATTR_X, 50, ATTR_Y, 50,
                              ATTR_WIDTH, 200, ATTR_HEIGHT, 150, 0);
    open_frame(a);
    hide_pointer();
    Screen before, after;
    grab(&before);
    set_full_screen_viewport();
    setfillstyle(SOLID_FILL, 4);
    // Paints over the title strip, so the final comparison holds only if set_label really draws it
    // again.
    bar(a->x + 6, a->y + 6, a->x + a->width - 6, a->y + 16);
    // The new text is the frame's own storage, so set_label must not destroy the old label before
    // it has taken the new one.
    set_label(a, a->label);
    hide_pointer();
    grab(&after);
    EXPECT_STREQ(a->label, "Waveform");
    EXPECT_EQ(count_differences(before, after), 0);
}
