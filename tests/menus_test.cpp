// Pop-up menus driven by scripted input: each pointer poll takes one step,
// so a script spells out exactly what the mouse does while the menu tracks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "platform/script.h"
#include "screen_fixture.h"
#include "script_guard.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"

namespace {

unsigned char before[SCREEN_HEIGHT][SCREEN_WIDTH];
bool screen_as_before() { return std::memcmp(before, framebuffer.pixels, sizeof before) == 0; }

struct Call {
    Widget* menu;
    int selected;
    bool screen_restored;
};
std::vector<Call> calls;
void record_call(Widget* menu) { calls.push_back({menu, menu->selected, screen_as_before()}); }

// Steps after every case's own: two cancels (a menu left open by mistake,
// and its parent) and a few moves. None is used when the pop-up ends where
// the case says.
const char SPARE_STEPS[] = "down middle\nup middle\ndown middle\nup middle\nmove 1 1\nmove 2 2\n";
const int SPARE_COUNT = 6;

struct MenuTest : ::testing::Test {
    Widget* menu = nullptr;
    Widget* submenu = nullptr;

    void SetUp() override {
        init_toolkit(0, 0);
        host_input.shift_flags = 0;
        calls.clear();
        // Varied colours, so any pixel not put back shows.
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++)
                framebuffer.pixels[y][x] = (unsigned char)(x * 7 + y * 13);
        submenu = create_widget(nullptr, WK_MENU, ATTR_LABEL, "Sub", ATTR_MENU_STRINGS, "One",
                                "Two", nullptr, ATTR_NOTIFY_PROC, record_call, 0);
        // Title "Opt", longest item 5 characters: 8 x 5 + 4 + 16 (a submenu
        // mark) = 60 wide, 8 x 3 + 16 = 40 high.
        menu = create_widget(nullptr, WK_MENU, ATTR_LABEL, "Opt", ATTR_MENU_STRINGS, "Alpha",
                             "Beta", "Gamma", nullptr, ATTR_SUBMENU, 1, submenu, ATTR_NOTIFY_PROC,
                             record_call, 0);
    }

    // The first step is taken by the pop-up's wait for the buttons to come
    // up, so it places the menu. Returns the steps left over.
    int popup(Widget* m, const std::string& steps) {
        std::string error;
        EXPECT_TRUE(script_load(steps + SPARE_STEPS, &error)) << error;
        std::memcpy(before, framebuffer.pixels, sizeof before);
        {
            ScriptGuard guard;
            popup_menu(m);
        }
        // A pop-up that could not be shown leaves the arrow up, as the main
        // loop would show it anyway.
        hide_pointer();
        EXPECT_TRUE(screen_as_before());
        return script_steps_left();
    }
};

// With the menu at (100, 100): item i's row starts at y 100 + 8i + 7.
struct Case {
    const char* name;
    int selected_before;
    const char* steps;
    int calls;  // notify calls, each with the root menu
    int selected_after;
};

}  // namespace

TEST_F(MenuTest, ChooseAndCancel) {
    const Case cases[] = {
        {"left press on an item chooses it", 0, "move 100 100\nmove 120 124\ndown left\nup left\n",
         1, 2},
        {"left press outside chooses the highlighted item", 0,
         "move 100 100\nmove 120 124\nmove 300 300\ndown left\nup left\n", 1, 2},
        {"the item selected before is chosen without moving over it", 3,
         "move 100 100\nmove 300 300\ndown left\nup left\n", 1, 3},
        {"nothing highlighted: a left press leaves the menu open", 0,
         "move 100 100\nmove 300 300\ndown left\nup left\ndown middle\nup middle\n", 0, 0},
        {"the title row highlights nothing", 0,
         "move 100 100\nmove 120 110\ndown left\nup left\ndown middle\nup middle\n", 0, 0},
        {"right press on an item without a submenu leaves the menu open", 0,
         "move 100 100\nmove 120 116\ndown right\nup right\ndown left\nup left\n", 1, 1},
        {"middle press cancels, the highlight stays", 0,
         "move 100 100\nmove 120 132\ndown middle\nup middle\n", 0, 3},
        {"shifted press cancels", 0, "move 100 100\nmove 120 132\nshift on\ndown left\nup left\n",
         0, 3},
        {"caps lock makes a press cancel", 0,
         "move 100 100\nmove 120 132\ncaps on\ndown right\nup right\n", 0, 3},
        {"the right edge is outside", 0,
         "move 100 100\nmove 160 124\ndown left\nup left\ndown middle\nup middle\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        host_input.shift_flags = 0;
        menu->selected = c.selected_before;
        EXPECT_EQ(popup(menu, c.steps), SPARE_COUNT);
        ASSERT_EQ((int)calls.size(), c.calls);
        for (const Call& call : calls) {
            EXPECT_EQ(call.menu, menu);
            EXPECT_EQ(call.selected, c.selected_after);
            EXPECT_TRUE(call.screen_restored);
        }
        EXPECT_EQ(menu->selected, c.selected_after);
    }
}

TEST_F(MenuTest, SubmenuChoiceCallsTheSubmenuOnceAfterBothAreGone) {
    // Right press on Beta opens Sub at (120, 124); its item 1 row starts at
    // y 124 + 15.
    EXPECT_EQ(popup(menu,
                    "move 100 100\nmove 120 124\ndown right\nup right\n"
                    "move 130 140\ndown left\nup left\nmove 50 50\n"),
              SPARE_COUNT);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].menu, submenu);
    EXPECT_EQ(calls[0].selected, 1);
    EXPECT_TRUE(calls[0].screen_restored);
    EXPECT_EQ(menu->selected, 2);
}

TEST_F(MenuTest, SubmenuCancelReturnsToTheParent) {
    EXPECT_EQ(popup(menu,
                    "move 100 100\nmove 120 124\ndown right\nup right\n"
                    "down middle\nup middle\nmove 50 50\ndown left\nup left\n"),
              SPARE_COUNT);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].menu, menu);
    EXPECT_EQ(calls[0].selected, 2);
}

TEST_F(MenuTest, NearTheBottomRightTheMenuMovesOntoTheScreen) {
    // 60 by 40 at (630, 470) is moved to (579, 439); item 2 starts at row
    // 439 + 23 = 462, item 1 ends at row 461.
    struct Row {
        int y, selected;
    } rows[] = {{462, 2}, {461, 1}};
    for (const Row& r : rows) {
        calls.clear();
        menu->selected = 0;
        std::string steps =
            "move 630 470\nmove 585 " + std::to_string(r.y) + "\ndown left\nup left\n";
        EXPECT_EQ(popup(menu, steps), SPARE_COUNT);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].selected, r.selected);
    }
}

TEST_F(MenuTest, ATitleLongerThanTheItemsSetsTheWidth) {
    // 17 characters: 8 x 17 + 4 = 140 wide, so x 100 + 139 is still inside.
    Widget* wide =
        create_widget(nullptr, WK_MENU, ATTR_LABEL, "A much wider name", ATTR_MENU_STRINGS, "A",
                      "B", nullptr, ATTR_NOTIFY_PROC, record_call, 0);
    EXPECT_EQ(popup(wide, "move 100 100\nmove 239 116\ndown left\nup left\n"), SPARE_COUNT);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selected, 1);
    EXPECT_EQ(popup(wide, "move 100 100\nmove 240 124\ndown left\nup left\n"), SPARE_COUNT);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(wide->selected, 1);
}

// How many pixels of colour c lie in the rectangle (inclusive).
static int count_in(const std::vector<unsigned char>& p, int c, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += p[y * SCREEN_WIDTH + x] == c;
    return n;
}

TEST_F(MenuTest, DrawsPanelTitleItemsAndHighlight) {
    // Beta highlighted, and the arrow moved off the menu.
    std::string shot = ::testing::TempDir() + "menu_shot.png";
    EXPECT_EQ(popup(menu, "move 100 100\nmove 140 124\nmove 300 300\nshot " + shot +
                              "\ndown middle\nup middle\n"),
              SPARE_COUNT);
    std::vector<unsigned char> p;
    ASSERT_TRUE(load_indexed_shot(shot, &p));
    std::remove(shot.c_str());
    auto at = [&](int x, int y) { return (int)p[y * SCREEN_WIDTH + x]; };
    // Panel (100, 100) to (160, 140): lit top-left, dark bottom-right, the
    // dark edges drawn last.
    EXPECT_EQ(at(100, 100), 15);
    EXPECT_EQ(at(100, 139), 15);
    EXPECT_EQ(at(160, 100), 0);
    EXPECT_EQ(at(100, 140), 0);
    EXPECT_EQ(at(160, 140), 0);
    EXPECT_EQ(at(130, 139), 7);
    // Separator, a raised bevel from (103, 111) to (157, 113).
    EXPECT_EQ(count_in(p, 15, 103, 111, 156, 111), 54);
    EXPECT_EQ(count_in(p, 7, 104, 112, 156, 112), 53);
    EXPECT_EQ(count_in(p, 0, 104, 113, 157, 113), 54);
    // Title "Opt" in black from (103, 103).
    EXPECT_GT(count_in(p, 0, 103, 103, 126, 110), 0);
    EXPECT_EQ(count_in(p, 7, 103, 103, 126, 110) + count_in(p, 0, 103, 103, 126, 110), 24 * 8);
    // Alpha black, Beta white (the highlight), Gamma black.
    const struct { int top, length, colour; } rows[] = {{115, 5, 0}, {123, 4, 15}, {131, 5, 0}};
    for (const auto& r : rows) {
        int right = 103 + 8 * r.length - 1;
        int ink = count_in(p, r.colour, 103, r.top, right, r.top + 7);
        EXPECT_GT(ink, 0) << r.top;
        EXPECT_EQ(ink + count_in(p, 7, 103, r.top, right, r.top + 7), 8 * r.length * 8) << r.top;
    }
    // The submenu mark on Beta's row, black.
    EXPECT_GT(count_in(p, 0, 152, 123, 159, 130), 0);
    EXPECT_EQ(count_in(p, 0, 152, 115, 159, 122), 0);
}

TEST_F(MenuTest, OutOfMemoryBeepsAndShowsNothing) {
    fail_allocations(0, 1);
    frame_ok = 1;
    EXPECT_EQ(popup(menu, "move 100 100\n"), SPARE_COUNT);
    EXPECT_EQ(frame_ok, 0);
    EXPECT_TRUE(calls.empty());
    // The failed menu did not stay the outermost one: the next pop-up calls.
    EXPECT_EQ(popup(submenu, "move 100 100\nmove 110 116\ndown left\nup left\n"), SPARE_COUNT);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].menu, submenu);
}

TEST_F(MenuTest, NotAMenuDoesNothing) {
    Widget* frame = create_widget(nullptr, WK_FRAME, 0);
    EXPECT_EQ(popup(frame, "move 100 100\n"), SPARE_COUNT + 1);
    popup_menu(nullptr);
}

TEST_F(MenuTest, ARightPressOnAFramePopsItsMenuUpFromTheMainLoop) {
    Widget* frame =
        create_widget(nullptr, WK_FRAME, ATTR_WIDTH, 400, ATTR_HEIGHT, 400, ATTR_MENU, menu, 0);
    menu->notify_proc = [](Widget* m) {
        record_call(m);
        quit_requested = 1;
    };
    std::string error;
    ASSERT_TRUE(script_load(std::string("move 300 300\nmove 200 200\ndown right\nup right\n"
                                        "move 220 224\ndown left\nup left\n") +
                                SPARE_STEPS,
                            &error))
        << error;
    {
        ScriptGuard guard;
        main_loop(frame);
    }
    EXPECT_EQ(script_steps_left(), SPARE_COUNT);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].menu, menu);
    EXPECT_EQ(calls[0].selected, 2);
}
