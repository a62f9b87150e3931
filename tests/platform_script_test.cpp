// Session scripts: which lines parse, and what each step does to the host
// input, one step per poll.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "platform/script.h"
#include "tests/screen_fixture.h"

namespace {

// Each line is loaded as a script of its own, and its steps are polls: 3 for a click, 11 for a
// drag, one per character for type. A UTF-8 letter of two bytes is still one key. The last valid
// point is (639, 479), and a wheel count of 0 or 1001 is refused while -1000 passes.
TEST(Script, LinesAndTheirStepCounts) {
    const struct {
        const char* line;
        int steps;  // -1: a bad line
    } cases[] = {
        {"move 0 0", 1},
        {"move 639 479", 1},
        {"  # a comment", 0},
        {"", 0},
        {"down left", 1},
        {"up middle # with a comment", 1},
        {"click 10 20", 3},
        {"click 10 20 right", 3},
        {"drag 0 0 80 80", 11},
        {"drag 0 0 80 80 middle", 11},
        {"key a", 1},
        {"key #", 1},
        {"key Enter", 1},
        {"key esc", 1},
        {"key F10", 1},
        {"key Ctrl+R", 1},
        {"key \xc3\xa9", 1},
        {"type hello world", 11},
        {"type # not a comment", 15},
        {"shift on", 1},
        {"ctrl on", 1},
        {"caps off", 1},
        {"scroll on", 1},
        {"shot screen.png", 1},
        {"quit", 1},
        {"wheel 10 20 3", 2},
        {"wheel 10 20 -1000", 2},
        {"drop my file.wav", 1},
        {"drop /a/b.wav  # part of the name", 1},
        {"move 640 0", -1},
        {"move -1 0", -1},
        {"move 10", -1},
        {"move 10 y", -1},
        {"move 1 2 3", -1},
        {"down", -1},
        {"up both", -1},
        {"click 1 2 left extra", -1},
        {"drag 1 2 3", -1},
        {"key", -1},
        {"key ab", -1},
        {"key F11", -1},
        {"key Ctrl+1", -1},
        {"key a b", -1},
        {"type", -1},
        {"shift maybe", -1},
        {"shot", -1},
        {"quit now", -1},
        {"jump 1 2", -1},
        {"wheel 10 20", -1},
        {"wheel 10 20 0", -1},
        {"wheel 10 20 1001", -1},
        {"wheel 640 0 1", -1},
        {"drop", -1},
        {"drop   ", -1},
    };
    for (const auto& c : cases) {
        std::string error;
        // Nothing is polled between loads, so the counts below hold only if a load replaces the
        // steps left from the line before.
        bool loaded = script_load(c.line, &error);
        // Blank lines and comments load with 0 steps, so 0 is a success and -1 marks a bad line.
        EXPECT_EQ(c.steps >= 0, loaded) << c.line;
        if (loaded) {
            EXPECT_EQ(c.steps, script_steps_left()) << c.line;
        } else {
            // A find result of 0 means that the message starts with the line number, not just that
            // it contains it.
            EXPECT_EQ(0u, error.find("line 1: ")) << c.line << ": " << error;
        }
    }
}

TEST(Script, ABadLineIsReportedWithItsNumber) {
    std::string error;
    EXPECT_FALSE(script_load("move 1 1\n\nclick 5\n", &error));
    EXPECT_EQ(0u, error.find("line 3: ")) << error;
}

// The first poll moves the pointer, the second presses and the third releases, so a program that
// polls sees the button down exactly once. In host_input.buttons the right button is 2 and the
// left one is 1.
TEST(Script, ClickIsThreePolls) {
    std::string error;
    ASSERT_TRUE(script_load("click 100 200 right\n", &error));
    input_poll();
    EXPECT_EQ(100, host_input.pointer_x);
    EXPECT_EQ(200, host_input.pointer_y);
    EXPECT_EQ(0, host_input.buttons);
    input_poll();
    EXPECT_EQ(2, host_input.buttons);
    input_poll();
    EXPECT_EQ(0, host_input.buttons);
    EXPECT_EQ(0, script_steps_left());
}

TEST(Script, DragEndsAtTheSecondPointBeforeTheRelease) {
    std::string error;
    ASSERT_TRUE(script_load("drag 10 10 90 50\n", &error));
    // Ten of the drag's 11 polls bring the pointer to the second point with the left button still
    // down, and the last one releases it. An earlier release would end the drag short of (90, 50).
    for (int i = 0; i < 10; i++) input_poll();
    EXPECT_EQ(90, host_input.pointer_x);
    EXPECT_EQ(50, host_input.pointer_y);
    EXPECT_EQ(1, host_input.buttons);
    input_poll();
    EXPECT_EQ(0, host_input.buttons);
}

TEST(Script, TypeIsOneCharacterAPoll) {
    std::string error;
    ASSERT_TRUE(script_load("type aB!\n", &error));
    // A key word has the scan code in its high byte and the character in its low byte: 'a' is 30 *
    // 256 + 97 = 7777. A shifted character keeps the scan code of its key, so '!' comes with 2,
    // the code of the 1 key.
    const int expected[] = {(30 << 8) | 'a', (48 << 8) | 'B', (2 << 8) | '!'};
    for (int word : expected) {
        input_poll();
        // The key is popped in each round, so a count of 1 shows that the poll pushed one
        // character and not the rest of the text.
        EXPECT_EQ(1, host_input.key_count);
        int got;
        ASSERT_TRUE(host_pop_key(&got));
        EXPECT_EQ(word, got);
    }
}

TEST(Script, NamedKeysGiveTheirScanCodes) {
    std::string error;
    ASSERT_TRUE(
        script_load("key Enter\nkey Esc\nkey Space\nkey Up\nkey PgDn\nkey F1\n"
                    "key Ctrl+R\nkey #\nkey Del\n",
                    &error));
    // Keys without a character, such as Up and F1, leave the low byte 0. Ctrl+R keeps the scan
    // code of R, 19, and gives the character 18, the place of R in the alphabet.
    const int expected[] = {(28 << 8) | 13, (1 << 8) | 27,  (57 << 8) | 32, 72 << 8, 81 << 8,
                            59 << 8,        (19 << 8) | 18, (4 << 8) | '#', 83 << 8};
    for (int word : expected) {
        input_poll();
        int got;
        ASSERT_TRUE(host_pop_key(&got));
        EXPECT_EQ(word, got);
    }
}

TEST(Script, WheelMovesThenAddsItsNotches) {
    std::string error;
    ASSERT_TRUE(script_load("wheel 30 40 -3\nwheel 30 40 5\n", &error));
    // host_input is global and keeps its wheel count between tests, so the count has to start from
    // a known 0.
    host_input.wheel = 0;
    input_poll();
    EXPECT_EQ(30, host_input.pointer_x);
    EXPECT_EQ(40, host_input.pointer_y);
    // The notches come one poll after the move, so the pointer is already in place when they
    // arrive.
    EXPECT_EQ(0, host_input.wheel);
    input_poll();
    EXPECT_EQ(-3, host_input.wheel);
    input_poll();
    input_poll();
    // Notches that nobody has read add up: -3 and then 5 leave 2. Reading them with
    // mouse_read_wheel sets the count back to 0.
    EXPECT_EQ(2, host_input.wheel);
    EXPECT_EQ(2, mouse_read_wheel());
    EXPECT_EQ(0, host_input.wheel);
}

// A trackpad scrolls in fractions of a notch; they add up to whole notches.
TEST(Wheel, FractionsAddUpToNotches) {
    // Each amount must give the notch count at the same position. In "the rest is kept" the
    // running sum .6 gives 0, 1.2 gives 1 and keeps .2, .8 gives 0, and 1.0 gives 1.
    const struct {
        const char* what;
        std::vector<float> amounts;
        std::vector<int> notches;
    } cases[] = {
        {"whole notches", {1, 3, -2}, {1, 3, -2}},
        {"ten tenths",
         {.1f, .1f, .1f, .1f, .1f, .1f, .1f, .1f, .1f, .1f},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"halves down", {-.5f, -.5f, -.5f}, {0, -1, 0}},
        {"the rest is kept", {.6f, .6f, .6f, .2f}, {0, 1, 0, 1}},
        {"back before a notch", {.7f, -.7f, .5f}, {0, 0, 0}},
        {"a notch and a half", {1.5f, .5f}, {1, 1}},
    };
    for (const auto& c : cases) {
        // The part of a notch not yet used is held by the caller and carried from call to call
        // through the pointer, so each case starts without a rest.
        float fraction = 0;
        std::vector<int> got;
        for (float amount : c.amounts) got.push_back(wheel_notches(&fraction, amount));
        EXPECT_EQ(c.notches, got) << c.what;
    }
}

TEST(Script, DroppedFilesAreTakenInOrderWithTheirBlanks) {
    std::string error;
    // The blanks before and after the name are dropped, but the one inside it belongs to the name.
    ASSERT_TRUE(script_load("drop  first file.wav \ndrop /b/second.wav\n", &error));
    // Both files are dropped before the first is taken, so they must wait in a queue, oldest
    // first. The third take finds it empty and returns false.
    input_poll();
    input_poll();
    std::string path;
    ASSERT_TRUE(host_take_dropped_file(&path));
    EXPECT_EQ("first file.wav", path);
    ASSERT_TRUE(host_take_dropped_file(&path));
    EXPECT_EQ("/b/second.wav", path);
    EXPECT_FALSE(host_take_dropped_file(&path));
}

TEST(Script, ShiftFlags) {
    std::string error;
    ASSERT_TRUE(
        script_load("shift on\ncaps on\nscroll on\nshift off\nctrl on\nctrl off\n", &error));
    // One value for each poll. A step changes its own flag and leaves the others alone: "shift
    // off" clears SHIFT_LEFT while both locks stay set.
    const int expected[] = {SHIFT_LEFT,
                            SHIFT_LEFT | SHIFT_CAPS_LOCK,
                            SHIFT_LEFT | SHIFT_CAPS_LOCK | SHIFT_SCROLL_LOCK,
                            SHIFT_CAPS_LOCK | SHIFT_SCROLL_LOCK,
                            SHIFT_CTRL | SHIFT_CAPS_LOCK | SHIFT_SCROLL_LOCK,
                            SHIFT_CAPS_LOCK | SHIFT_SCROLL_LOCK};
    for (int flags : expected) {
        input_poll();
        EXPECT_EQ(flags, host_input.shift_flags);
    }
}

TEST(Script, EveryShotKeepsItsOwnNameAmongOtherSteps) {
    std::string first = testing::TempDir() + "sonolyx_script_first.png";
    std::string second = testing::TempDir() + "sonolyx_script_second.png";
    // Files left from an earlier run would let the check at the end pass without a shot being
    // written.
    std::remove(first.c_str());
    std::remove(second.c_str());
    std::string error;
    // Windows line ends and comments after the name change nothing.
    ASSERT_TRUE(script_load(
        "shot " + first + " # the first\r\nmove 639 479\r\nshot " + second + "\r\nkey Esc", &error))
        << error;
    // Two shots, a move and a key. The last line counts although no line end follows it.
    EXPECT_EQ(4, script_steps_left());
    input_poll();
    input_poll();
    EXPECT_EQ(639, host_input.pointer_x);
    EXPECT_EQ(479, host_input.pointer_y);
    input_poll();
    input_poll();
    int word;
    ASSERT_TRUE(host_pop_key(&word));
    EXPECT_EQ((1 << 8) | 27, word);
    for (const std::string& path : {first, second}) {
        FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_NE(nullptr, file) << path;
        if (file) std::fclose(file);
        std::remove(path.c_str());
    }
}

TEST(Script, KeyPendingChecksNeverStep) {
    std::string error;
    ASSERT_TRUE(script_load("key a\n", &error));
    // Steps are taken by input_poll; a thousand calls of input_service must leave the key step
    // waiting, so that checking for a key does not use up the script.
    for (int i = 0; i < 1000; i++) input_service();
    EXPECT_EQ(1, script_steps_left());
}

TEST(Script, RunningOutEndsTheProgram) {
    std::string error;
    ASSERT_TRUE(script_load("move 1 1\n", &error));
    input_poll();
    // EXPECT_EXIT runs the statement in a child process, so the exit ends the child and its code
    // can be checked here.
    EXPECT_EXIT(input_poll(), testing::ExitedWithCode(0), "");
}

TEST(Script, QuitEndsTheProgram) {
    std::string error;
    ASSERT_TRUE(script_load("quit\nmove 1 1\n", &error));
    // The quit step itself ends the program, although a move is still waiting behind it.
    EXPECT_EXIT(input_poll(), testing::ExitedWithCode(0), "");
}

TEST(Script, ShotWritesTheScreen) {
    std::string path = testing::TempDir() + "sonolyx_script_shot.png";
    std::remove(path.c_str());
    std::string error;
    ASSERT_TRUE(script_load("shot " + path + "\n", &error));
    // The picture is written within the poll, so it can be loaded as soon as the call returns.
    input_poll();
    RgbPicture shot;
    ASSERT_TRUE(shot.load(path));
    EXPECT_EQ(SCREEN_WIDTH, shot.width);
    std::remove(path.c_str());
}

}  // namespace
