// The message text window: its ring buffer, pen, pages, thumb and
// scrolling, checked through its fields and the pixels it draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "platform/host_input.h"
#include "platform/script.h"
#include "script_guard.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/text_window.h"

namespace {

std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

// A "Messages" frame at (20, 30) whose window fills its client area: 300 by
// 120 at screen (25, 52), text area 287 wide.
const int FRAME_X = 20, FRAME_Y = 30;
const int WINDOW_X = FRAME_X + 5, WINDOW_Y = FRAME_Y + 22;
const int WINDOW_HEIGHT = 120;

struct TextWindowTest : ::testing::Test {
    Widget* frame = nullptr;
    Widget* window = nullptr;

    void SetUp() override {
        init_toolkit(0, 0);
        transcript.clear();
        set_transcript_sink(keep_transcript);
        make_window(1000);
    }

    void make_window(int capacity) {
        style.text_window_capacity = capacity;
        frame = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Messages", ATTR_X, FRAME_X, ATTR_Y,
                              FRAME_Y, ATTR_WIDTH, 310, ATTR_HEIGHT, 27 + WINDOW_HEIGHT, 0);
        window = create_widget(frame, WK_TEXT_WINDOW, 0);
        ASSERT_NE(window, nullptr);
    }

    std::string kept() const {
        std::string s;
        for (int p = window->ring_start; p != window->ring_end;
             p = p == window->capacity ? 0 : p + 1)
            s += window->buffer[p];
        return s;
    }

    int pixel(int x, int y) const { return framebuffer.pixels[WINDOW_Y + y][WINDOW_X + x]; }

    // Pixels of colour c in the window's rectangle (relative, inclusive).
    int count(int c, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) n += pixel(x, y) == c;
        return n;
    }

    // Inside the text area's outline: only the background colour.
    bool text_area_blank(int from_y = 1) const {
        int w = window->text_width - 1, h = window->height - 1;
        return count(window->background, 1, from_y, w, h) == w * (h - from_y + 1);
    }

    void append_lines(const char* line, int times) {
        for (int i = 0; i < times; i++) text_append(window, line);
    }

    void press(int x, int y) {
        event_x = x;
        event_y = y;
        text_window_press(window);
    }
};

int small_font_advance(const char* c) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    int w = textwidth(c);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    return w;
}

}  // namespace

TEST_F(TextWindowTest, AppendOpensOrRaisesTheFrameAndKeepsTheTranscript) {
    ASSERT_FALSE(frame->is_open);
    text_append(window, "hello\n");
    EXPECT_TRUE(frame->is_open);
    EXPECT_EQ(top_frame, frame);
    EXPECT_FALSE(text_area_blank());

    Widget* other = create_widget(nullptr, WK_FRAME, ATTR_X, 100, ATTR_Y, 60, 0);
    open_frame(other);
    ASSERT_EQ(top_frame, other);
    text_append(window, "more");
    EXPECT_EQ(top_frame, frame);
    EXPECT_EQ(kept(), "hello\nmore");
    EXPECT_EQ(transcript, "hello\nmore");
}

TEST_F(TextWindowTest, RedrawingTheWindowOfALowerFrameLeavesTheStackAlone) {
    text_append(window, "kept\n");
    Widget* other = create_widget(nullptr, WK_FRAME, ATTR_X, 400, ATTR_Y, 300, 0);
    open_frame(other);
    draw_frame(frame);
    EXPECT_EQ(top_frame, other);
    EXPECT_EQ(window->top_pos, 0);
    EXPECT_EQ(window->draw_pos, window->ring_end);
}

TEST_F(TextWindowTest, TextIsDroppedWhenTheFrameCannotBeOpened) {
    Widget* other = create_widget(nullptr, WK_FRAME, ATTR_X, 100, ATTR_Y, 60, 0);
    open_frame(other);
    unsigned char before[SCREEN_HEIGHT][SCREEN_WIDTH];
    std::memcpy(before, framebuffer.pixels, sizeof before);
    // Messages would lie over Other and needs a picture of what it covers.
    fail_allocations(0, 1000);
    text_append(window, "lost");
    fail_allocations(0, 0);
    EXPECT_EQ(frame_ok, 0);
    EXPECT_FALSE(frame->is_open);
    EXPECT_EQ(kept(), "");
    EXPECT_EQ(transcript, "");
    EXPECT_EQ(std::memcmp(before, framebuffer.pixels, sizeof before), 0);
}

TEST_F(TextWindowTest, TheRingKeepsTheNewestCharacters) {
    const struct {
        int capacity;
        std::string first, second;
        size_t kept_length;
        int ring_start;
        bool one_page;  // then the page starts at the oldest kept character
    } cases[] = {
        {10000, std::string(10000, 'a'), "b", 10000, 1, false},
        {10, "0123456789", "", 10, 0, false},
        {10, "0123456789", "AB", 10, 2, true},
        // 25 characters through a ring of 11 slots.
        {10, "abcdefgh", "ijklmnopqrstuvwxy", 10, 4, true},
    };
    for (const auto& c : cases) {
        make_window(c.capacity);
        text_append(window, c.first.c_str());
        text_append(window, c.second.c_str());
        std::string all = c.first + c.second;
        EXPECT_EQ(kept(), all.substr(all.size() - c.kept_length)) << c.capacity;
        EXPECT_EQ(window->ring_start, c.ring_start) << c.capacity;
        EXPECT_EQ(window->draw_pos, window->ring_end);
        if (c.one_page) {
            EXPECT_EQ(window->top_pos, window->ring_start) << c.capacity;
        }
    }
}

TEST_F(TextWindowTest, WrapTabAndNewlineMoveThePen) {
    text_append(window, "");
    const int tw = window->text_width;
    const int x_advance = small_font_advance("x");
    ASSERT_GT(x_advance, 0);
    const struct {
        const char* name;
        int start_x;
        const char* text;
        int end_x;
        int line_steps;
    } cases[] = {
        {"a character with 7 pixels of room is not wrapped", tw - 7, "x", tw - 7 + x_advance, 0},
        {"one pixel less wraps it", tw - 6, "x", 3 + x_advance, 1},
        {"a newline at the edge is not wrapped first", tw - 6, "\n", 3, 1},
        {"a tab at 3 goes to 40", 3, "\t", 40, 0},
        {"a tab at 40 goes to 80", 40, "\t", 80, 0},
        {"a tab at 39 goes to 40", 39, "\t", 40, 0},
        {"a tab at the edge wraps, then tabs", tw - 6, "\t", 40, 1},
        {"two newlines", 100, "\n\n", 3, 2},
    };
    for (const auto& c : cases) {
        window->pen_x = c.start_x;
        window->pen_y = 40;
        text_append(window, c.text);
        EXPECT_EQ(window->pen_x, c.end_x) << c.name;
        EXPECT_EQ(window->pen_y, 40 + 8 * c.line_steps) << c.name;
    }
}

TEST_F(TextWindowTest, AFullPageStartsAFreshPageWithTheCharacterThatDidNotFit) {
    // 120 pixels hold 14 lines: the 14th at row 104 still leaves 12 pixels.
    append_lines("ab\n", 14);
    EXPECT_EQ(window->top_pos, 0);
    EXPECT_EQ(window->pen_y, 112);
    text_append(window, "cd");
    EXPECT_EQ(window->top_pos, 42);
    EXPECT_EQ(window->pen_y, 0);
    EXPECT_FALSE(text_area_blank());
    // The old lines are gone: below the first line the page is empty.
    EXPECT_TRUE(text_area_blank(12));

    // One text of 30 lines runs on through the pages: the third starts at
    // line 28.
    std::string lines;
    for (int i = 0; i < 30; i++) lines += "ab\n";
    make_window(1000);
    text_append(window, lines.c_str());
    EXPECT_EQ(window->top_pos, 84);
    EXPECT_EQ(window->draw_pos, window->ring_end);
}

TEST_F(TextWindowTest, ALineNeedsTwelvePixelsAboveTheBottom) {
    text_append(window, "");
    const struct {
        int pen_y, end_y;
    } cases[] = {{WINDOW_HEIGHT - 12, WINDOW_HEIGHT - 12}, {WINDOW_HEIGHT - 11, 0}};
    for (const auto& c : cases) {
        window->pen_y = c.pen_y;
        text_append(window, "x");
        EXPECT_EQ(window->pen_y, c.end_y) << c.pen_y;
    }
}

TEST_F(TextWindowTest, AnEmptyTextClearsThePageAndEmptiesTheThumb) {
    append_lines("some words\n", 5);
    text_append(window, "");
    EXPECT_EQ(window->pen_x, 3);
    EXPECT_EQ(window->pen_y, 0);
    EXPECT_EQ(window->top_pos, window->ring_end);
    EXPECT_TRUE(text_area_blank());
    // The whole track shows the trough colour.
    int left = window->text_width + 5;
    EXPECT_EQ(count(2, left, 10, left + 6, WINDOW_HEIGHT - 10), 7 * (WINDOW_HEIGHT - 19));
    // The next text starts at the top.
    text_append(window, "x");
    EXPECT_EQ(window->pen_y, 0);
}

TEST_F(TextWindowTest, TheThumbShowsTheShareAndPlaceOfThePage) {
    // 200 characters in 50 lines; the last page starts at line 42 (character
    // 168) and shows 32 characters. Track 100: the thumb starts 84 down the
    // track and is 16 long.
    append_lines("abc\n", 50);
    ASSERT_EQ(window->top_pos, 168);
    int middle = window->text_width + 8;
    for (int y = 10; y <= 93; y++) EXPECT_EQ(pixel(middle, y), 2) << y;
    EXPECT_EQ(pixel(middle, 94), 15);
    for (int y = 95; y <= 109; y++) EXPECT_EQ(pixel(middle, y), 7) << y;
    EXPECT_EQ(pixel(middle, 110), 0);
}

TEST_F(TextWindowTest, ArrowsAndTrackScroll) {
    // 50 lines "abc\n": line n starts at character 4n; 14 lines to a page.
    append_lines("abc\n", 50);
    const int bar_x = window->width - 5;
    const struct {
        const char* name;
        int top_before;
        int x, y;
        int top_after, page_end;
    } cases[] = {
        {"up arrow: the line before", 168, bar_x, 5, 164, 200},
        {"up arrow at the oldest line stays", 0, bar_x, 5, 0, 56},
        {"down arrow: the next line", 164, bar_x, 115, 168, 200},
        {"down arrow from the top", 0, bar_x, 115, 4, 60},
        {"top of the track: the oldest line", 168, bar_x, 10, 0, 56},
        {"middle of the track: character 100 starts line 25", 0, bar_x, 60, 100, 156},
        {"track at character 102: its line, 25", 0, bar_x, 61, 100, 156},
        {"left of the scroll bar: nothing", 164, window->width - 11, 5, 164, 200},
    };
    for (const auto& c : cases) {
        window->top_pos = c.top_before;
        draw_text_window(window);
        press(c.x, c.y);
        EXPECT_EQ(window->top_pos, c.top_after) << c.name;
        EXPECT_EQ(window->draw_pos, c.page_end) << c.name;
    }
}

TEST_F(TextWindowTest, TheWheelScrollsByLines) {
    // 50 lines "abc\n": line n starts at character 4n; 14 lines to a page.
    append_lines("abc\n", 50);
    const struct {
        const char* name;
        int top_before, lines, top_after, page_end;
    } cases[] = {
        {"three lines on", 0, 3, 12, 68},
        {"three lines back", 24, -3, 12, 68},
        {"back at the oldest line stays", 4, -3, 0, 56},
        {"on, no further than the end of the text", 188, 9, 200, 200},
    };
    for (const auto& c : cases) {
        window->top_pos = c.top_before;
        draw_text_window(window);
        text_window_wheel(window, c.lines);
        EXPECT_EQ(window->top_pos, c.top_after) << c.name;
        EXPECT_EQ(window->draw_pos, c.page_end) << c.name;
    }
}

TEST_F(TextWindowTest, AWheelNotchThroughTheMainLoopScrollsThreeLines) {
    append_lines("abc\n", 50);
    ASSERT_EQ(window->top_pos, 168);
    std::string script = "move 300 300\nwheel " + std::to_string(WINDOW_X + 50) + " " +
                         std::to_string(WINDOW_Y + 50) + " 1\nmove 100 " +
                         std::to_string(FRAME_Y + 10) +
                         "\ndown middle\nup middle\nmove 1 1\nmove 2 2\n";
    std::string error;
    ASSERT_TRUE(script_load(script, &error)) << error;
    {
        ScriptGuard guard;
        main_loop(frame);
    }
    EXPECT_EQ(window->top_pos, 156);
}

TEST_F(TextWindowTest, TheTrackPointsIntoAWrappedRing) {
    // 230 lines of 7 characters through a ring of 1001: the oldest kept
    // character is number 610. The middle of the track points 500 further,
    // at number 1110 (slot 109), whose line starts at number 1106.
    append_lines("abcdef\n", 230);
    ASSERT_EQ(window->ring_start, 610);
    press(window->width - 5, 60);
    EXPECT_EQ(window->top_pos, 1106 % 1001);
    EXPECT_EQ(window->buffer[window->top_pos - 1], '\n');
}

TEST_F(TextWindowTest, DrawsTheTextAreaAndTheScrollBar) {
    text_append(window, "");
    EXPECT_EQ(window->width, 300);
    EXPECT_EQ(window->text_width, 287);
    const int tw = window->text_width;
    const struct {
        int x, y, colour;
        const char* what;
    } pixels[] = {
        {0, 50, 0, "text area outline, left"},
        {tw, 50, 0, "text area outline, right"},
        {tw + 3, 50, 0, "trough, dark left edge"},
        {tw + 13, 50, 15, "trough, light right edge"},
        {tw + 4, 3, 2, "trough beside the up arrow"},
        {tw + 8, 6, 7, "inside the up arrow"},
        {tw + 8, WINDOW_HEIGHT - 6, 7, "inside the down arrow"},
        {tw + 7, 8, 0, "up arrow base, dark"},
        {tw + 7, WINDOW_HEIGHT - 8, 15, "down arrow base, light"},
    };
    for (const auto& p : pixels) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.what;
}

TEST_F(TextWindowTest, AClickOnTheUpArrowThroughTheMainLoopScrolls) {
    append_lines("abc\n", 50);
    ASSERT_EQ(window->top_pos, 168);
    // The up arrow at window (width - 5, 5); then a middle press on the
    // title bar closes the only frame and ends the loop.
    std::string script = "move 300 300\nclick " + std::to_string(WINDOW_X + window->width - 5) +
                         " " + std::to_string(WINDOW_Y + 5) + "\nmove 100 " +
                         std::to_string(FRAME_Y + 10) +
                         "\ndown middle\nup middle\nmove 1 1\nmove 2 2\n";
    std::string error;
    ASSERT_TRUE(script_load(script, &error)) << error;
    {
        ScriptGuard guard;
        main_loop(frame);
    }
    EXPECT_EQ(script_steps_left(), 2);
    EXPECT_EQ(window->top_pos, 164);
}

// ---- Held text: laid out at once, drawn when the screen is next used ----

namespace {

// What a run leaves: the screen, the window's fields and the drawing
// settings a caller sees.
struct Outcome {
    std::vector<unsigned char> screen;
    int pen_x, pen_y, top_pos, draw_pos, ring_start, ring_end;
    int x, y, colour;
    fillsettingstype fill;
    viewporttype view;
    std::vector<unsigned> read;  // pixels read back in the middle

    bool operator==(const Outcome& o) const {
        return screen == o.screen && pen_x == o.pen_x && pen_y == o.pen_y && top_pos == o.top_pos &&
               draw_pos == o.draw_pos && ring_start == o.ring_start && ring_end == o.ring_end &&
               x == o.x && y == o.y && colour == o.colour && fill.pattern == o.fill.pattern &&
               fill.color == o.fill.color && view.left == o.view.left && view.top == o.view.top &&
               view.right == o.view.right && view.bottom == o.view.bottom && read == o.read;
    }
};

// A random line: words, tabs, runs long enough to wrap, or nothing.
std::string random_text(unsigned* seed) {
    std::string s;
    int kind = rand_r(seed) % 8;
    if (kind == 0) return s;
    int length = kind == 1 ? 60 + rand_r(seed) % 80 : rand_r(seed) % 30;
    for (int i = 0; i < length; i++) {
        int c = rand_r(seed) % 20;
        s += c == 0 ? '\t' : c == 1 ? ' ' : (char)('!' + rand_r(seed) % 90);
    }
    if (rand_r(seed) % 4) s += '\n';
    return s;
}

}  // namespace

struct HeldTextTest : TextWindowTest {
    // Appends random lines, now and then drawing across the window or
    // reading a pixel of it; held between begin and end when `hold`.
    Outcome run(unsigned seed, int capacity, bool hold) {
        init_toolkit(0, 0);
        make_window(capacity);
        open_frame(frame);
        Outcome out;
        if (hold) begin_holding_text();
        for (int step = 0; step < 400; step++) {
            int what = rand_r(&seed) % 40;
            if (what == 0) {
                setfillstyle(SOLID_FILL, 1 + rand_r(&seed) % 14);
                int x = rand_r(&seed) % 300, y = rand_r(&seed) % 100;
                bar(x, y, x + 15, y + 9);
            } else if (what == 1) {
                out.read.push_back(
                    getpixel(WINDOW_X + rand_r(&seed) % 290, WINDOW_Y + rand_r(&seed) % 110));
            } else if (what == 2) {
                setcolor(rand_r(&seed) % 16);
                lineto(rand_r(&seed) % 600, rand_r(&seed) % 400);
            } else {
                text_append(window, random_text(&seed).c_str());
            }
        }
        out.x = getx();
        out.y = gety();
        out.colour = getcolor();
        getfillsettings(&out.fill);
        getviewsettings(&out.view);
        if (hold) end_holding_text();
        const unsigned char* p = &framebuffer.pixels[0][0];
        out.screen.assign(p, p + sizeof framebuffer.pixels);
        out.pen_x = window->pen_x;
        out.pen_y = window->pen_y;
        out.top_pos = window->top_pos;
        out.draw_pos = window->draw_pos;
        out.ring_start = window->ring_start;
        out.ring_end = window->ring_end;
        return out;
    }
};

TEST_F(HeldTextTest, HeldTextGivesTheScreenOfTextDrawnAtOnce) {
    // Large and small rings (a small one drops characters while text is
    // held), over many random runs.
    for (int capacity : {5000, 300, 40}) {
        for (unsigned seed = 1; seed <= 12; seed++) {
            Outcome at_once = run(seed, capacity, false);
            Outcome held = run(seed, capacity, true);
            ASSERT_TRUE(at_once == held) << "capacity " << capacity << ", seed " << seed;
        }
    }
}

TEST_F(HeldTextTest, ALongListingDrawsOnlyItsLastPage) {
    // 2000 lines through one procedure: the page holds 14 lines (8 pixels
    // apart, 12 above the bottom) of at most 30 characters, so at most one
    // page of characters and one clear are drawn.
    init_toolkit(0, 0);
    make_window(100000);
    open_frame(frame);
    reset_text_window_work();
    begin_holding_text();
    for (int i = 0; i < 2000; i++) {
        char line[40];
        std::snprintf(line, sizeof line, "F[%d]: %g %gj\n", i, i * 0.5, -i * 0.25);
        text_append(window, line);
    }
    EXPECT_EQ(text_window_work().characters_drawn, 0);
    end_holding_text();
    const int lines_on_page = (WINDOW_HEIGHT - 12) / 8 + 1;
    EXPECT_LE(text_window_work().characters_drawn, lines_on_page * 30);
    EXPECT_GT(text_window_work().characters_drawn, 0);
    EXPECT_LE(text_window_work().pages_cleared, 1);
}

TEST_F(HeldTextTest, TheDisplayDrawsHeldTextBeforeItSavesTheScreen) {
    init_toolkit(0, 0);
    make_window(1000);
    open_frame(frame);
    begin_holding_text();
    text_append(window, "saved\n");
    std::vector<unsigned char> before(&framebuffer.pixels[0][0],
                                      &framebuffer.pixels[0][0] + sizeof framebuffer.pixels);
    FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    display_write_png(sink);
    std::fclose(sink);
    std::vector<unsigned char> after(&framebuffer.pixels[0][0],
                                     &framebuffer.pixels[0][0] + sizeof framebuffer.pixels);
    EXPECT_NE(before, after);
    reset_text_window_work();
    end_holding_text();
    EXPECT_EQ(text_window_work().characters_drawn, 0);  // nothing was left to draw
}
