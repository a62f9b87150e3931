// The main loop's event rules, driven through scripted input: one input
// change per poll, as real hardware gives them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host_input.h"
#include "platform/script.h"
#include "script_guard.h"
#include "toolkit/events.h"

namespace {

struct Seen {
    int code;
    int x, y;           // pointer position on the screen
    const char* where;  // "canvas" or "frame"
};

std::vector<Seen> seen;
int merge_trigger = 0;  // on this event code, press and move within one poll
int paint_trigger = 0;  // on this event code, move and type as during a paint

void record(const char* where) {
    seen.push_back({event_code, pointer_x, pointer_y, where});
    if (event_code == 'q') quit_requested = 1;
    if (merge_trigger && event_code == merge_trigger) {
        merge_trigger = 0;
        host_input.buttons = 1;
        host_input.pointer_x += 7;
    }
    // A long paint polls nothing: the window system moves the pointer and a
    // key arrives, and the loop is next asked for an event only after it.
    if (paint_trigger && event_code == paint_trigger) {
        paint_trigger = 0;
        host_input.pointer_x = 30;
        host_input.pointer_y = 50;
        host_push_key(45, 'x');
    }
}
void canvas_event(Widget*) { record("canvas"); }
void frame_event(Widget*) { record("frame"); }

// A screen-filling frame whose canvas receives every event.
Widget* make_full_screen_frame() {
    Widget* frame = create_widget(nullptr, WK_FRAME, ATTR_WIDTH, 639, ATTR_HEIGHT, 479, 0);
    create_widget(frame, WK_CANVAS, ATTR_EVENT_PROC, canvas_event, 0);
    return frame;
}

// Runs the loop over a script; the script's last key, q, ends it. The first
// step is taken by the loop's wait for the buttons to come up.
std::vector<int> run(Widget* frame, const std::string& steps) {
    seen.clear();
    std::string error;
    std::string script = "move 320 240\n" + steps + "\nkey q\n";
    EXPECT_TRUE(script_load(script, &error)) << error;
    ScriptGuard guard;
    main_loop(frame);
    std::vector<int> codes;
    for (const Seen& s : seen)
        if (s.code != 'q') codes.push_back(s.code);
    return codes;
}

struct Case {
    const char* name;
    const char* steps;
    std::vector<int> codes;
};

}  // namespace

TEST(EventLoop, MouseEventCodes) {
    init_toolkit(0, 0);
    Widget* frame = make_full_screen_frame();
    const Case cases[] = {
        {"motion", "move 100 100\nmove 110 100", {256, 256}},
        {"left press, drag, release", "down left\nmove 120 100\nup left", {1001, 257, 1010}},
        {"old and new buttons",
         "down left\ndown right\nup left\nup right",
         {1001, 1013, 1032, 1020}},
        {"middle", "down middle\nup middle", {1004, 1040}},
        {"shift makes a press middle", "shift on\ndown left\nup left\nshift off", {1004, 1040}},
        {"caps lock makes a press middle", "caps on\ndown right\nup right\ncaps off", {1004, 1040}},
        {"a key", "key a\nkey Home\nkey Ctrl+R", {'a', 2071, 18}},
        // One event a notch, after the motion the wheel line makes.
        {"the wheel up", "wheel 100 100 2", {256, EV_WHEEL_UP, EV_WHEEL_UP}},
        {"the wheel down where the pointer is",
         "move 100 100\nwheel 100 100 -1",
         {256, EV_WHEEL_DOWN}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(frame, c.steps), c.codes) << c.name;
}

TEST(EventLoop, APressAndAMoveInOnePollNeverMerge) {
    init_toolkit(0, 0);
    Widget* frame = make_full_screen_frame();
    merge_trigger = 256;
    // After the first motion the record procedure presses the button and
    // moves the pointer before the next poll: only the press is reported, and
    // the move is not reported later since the position did not change again.
    std::vector<int> codes =
        run(frame, "move 100 100\nshift off\nshift off\nmove 130 100\nup left");
    EXPECT_EQ(codes, (std::vector<int>{256, 1001, 257, 1010}));
}

static std::vector<std::string> drops;
static void keep_drop(Widget*) { drops.push_back(dropped_file); }

TEST(EventLoop, DroppedFilesGoToTheDropProcedureAndNoWidget) {
    init_toolkit(0, 0);
    Widget* frame = make_full_screen_frame();
    file_drop_proc = keep_drop;
    drops.clear();
    std::vector<int> codes = run(frame, "drop a.wav\ndrop /b c/d.wav\nkey x");
    file_drop_proc = nullptr;
    EXPECT_EQ(codes, (std::vector<int>{'x'}));
    EXPECT_EQ(drops, (std::vector<std::string>{"a.wav", "/b c/d.wav"}));
}

static int taken_keys = 0;
static int take_f1(Widget*) {
    if (event_code != EV_EXTENDED_KEY + 59) return 0;
    taken_keys++;
    return 1;
}

TEST(EventLoop, TheGlobalKeyProcedureSeesKeysFirst) {
    init_toolkit(0, 0);
    Widget* frame = make_full_screen_frame();
    global_key_proc = take_f1;
    taken_keys = 0;
    std::vector<int> codes = run(frame, "key F1\nkey a\nkey F1");
    global_key_proc = nullptr;
    EXPECT_EQ(codes, (std::vector<int>{'a'}));
    EXPECT_EQ(2, taken_keys);
}

TEST(EventLoop, KeysGoToWhatLiesUnderThePointer) {
    init_toolkit(0, 0);
    Widget* frame = create_widget(nullptr, WK_FRAME, ATTR_X, 10, ATTR_Y, 10, ATTR_WIDTH, 200,
                                  ATTR_HEIGHT, 200, ATTR_EVENT_PROC, frame_event, 0);
    create_widget(frame, WK_CANVAS, ATTR_WIDTH, 50, ATTR_HEIGHT, 50, ATTR_CANVAS_FILL_WIDTH, 0,
                  ATTR_CANVAS_FILL_HEIGHT, 0, ATTR_EVENT_PROC, canvas_event, 0);
    // Desktop at (400, 400); the frame's empty area at (150, 150); the
    // canvas at (30, 50): its outline starts at the client origin (15, 32).
    run(frame, "move 400 400\nkey a\nmove 150 150\nkey b\nmove 30 50\nkey c\nkey q");
    std::vector<std::pair<int, std::string>> keys;
    for (const Seen& s : seen)
        if (s.code < 256) keys.push_back({s.code, s.where});
    std::vector<std::pair<int, std::string>> expected = {
        {'b', "frame"}, {'c', "canvas"}, {'q', "canvas"}};
    EXPECT_EQ(keys, expected);
}

// The key that ends a paint goes to what lies under the pointer when the
// key comes, not where the paint began; taking the new position is no
// motion event.
TEST(EventLoop, AKeyAfterAPaintGoesWhereThePointerIsNow) {
    init_toolkit(0, 0);
    Widget* frame = create_widget(nullptr, WK_FRAME, ATTR_X, 10, ATTR_Y, 10, ATTR_WIDTH, 200,
                                  ATTR_HEIGHT, 200, ATTR_EVENT_PROC, frame_event, 0);
    create_widget(frame, WK_CANVAS, ATTR_WIDTH, 50, ATTR_HEIGHT, 50, ATTR_CANVAS_FILL_WIDTH, 0,
                  ATTR_CANVAS_FILL_HEIGHT, 0, ATTR_EVENT_PROC, canvas_event, 0);
    paint_trigger = 'p';
    // p over the frame's empty area starts the "paint"; x comes with the
    // pointer over the canvas at (30, 50).
    run(frame, "move 150 150\nkey p");
    std::vector<Seen> after;
    bool painted = false;
    for (const Seen& s : seen) {
        if (painted) after.push_back(s);
        painted = painted || s.code == 'p';
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].code, 'x');
    EXPECT_STREQ(after[0].where, "canvas");
    EXPECT_EQ(after[0].x, 30);
    EXPECT_EQ(after[0].y, 50);
    for (const Seen& s : after) EXPECT_NE(s.code, EV_MOTION) << "the new position made a motion";
}

TEST(EventLoop, KeyboardPointer) {
    setenv("SONOLYX_NO_MOUSE", "1", 1);
    init_toolkit(0, 0);
    ASSERT_TRUE(keyboard_pointer_mode());
    Widget* frame = make_full_screen_frame();
    const Case cases[] = {
        {"Enter is a one-poll left click", "key Enter\nshift off", {1001, 1010}},
        {"Space is the right button", "key Space\nshift off", {1002, 1020}},
        {"Esc is the middle button", "key Esc\nshift off", {1004, 1040}},
        {"Shift holds the button down",
         "shift on\nkey Enter\nkey Right\nkey Enter\nshift off",
         {1001, 257, 1010}},
        {"other keys are the application's", "key a", {'a'}},
        {"Scroll Lock gives every key to the application",
         "scroll on\nkey Right\nscroll off",
         {2077}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(frame, c.steps), c.codes) << c.name;

    struct Step {
        const char* steps;
        int dx, dy;
    } steps[] = {
        {"key Right", 8, 0},           {"key Down", 0, 8},
        {"key Home\nkey Left", -1, 0}, {"key PgUp\nkey Up", 0, -32},
        {"key PgDn\nkey Right", 8, 0},
    };
    for (const Step& s : steps) {
        int x = pointer_x, y = pointer_y;
        run(frame, s.steps);
        EXPECT_EQ(pointer_x - x, s.dx) << s.steps;
        EXPECT_EQ(pointer_y - y, s.dy) << s.steps;
    }
}
