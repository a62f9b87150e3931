// The Files window's list in the process, through the real toolkit with no
// window: where the names stand, what a press on the list picks, and the
// names that are refused.
#include "tests/app_fixture.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/base/windows.h"
#include "app/file_list.h"
#include "app/layout.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

struct FileListTest : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
    }

    void make(const std::vector<std::string>& names) {
        for (const std::string& name : names) ASSERT_TRUE(folder.write(name, "RIFF"));
    }

    // The canvas interior's viewport with the Files window where it is.
    void set_canvas_viewport() {
        const Widget* c = files_canvas;
        int x = files_frame->x + c->x, y = files_frame->y + c->y;
        setviewport(x + 6, y + 23, x + c->width + 4, y + c->height + 21, 1);
    }

    // The pixels of the canvas interior, row after row.
    std::string interior() {
        const Widget* c = files_canvas;
        int left = files_frame->x + c->x + 6, top = files_frame->y + c->y + 23;
        std::string pixels;
        for (int y = top; y <= top + c->height - 2; y++)
            for (int x = left; x <= left + c->width - 2; x++)
                pixels += (char)framebuffer.pixels[y][x];
        return pixels;
    }

    // The interior as the grid rule places the names: name k at column
    // k mod C, row k div C.
    std::string expected_interior(const std::vector<std::string>& names, int columns) {
        std::string saved = interior();
        set_canvas_viewport();
        setfillstyle(SOLID_FILL, files_canvas->background);
        bar(0, 0, files_canvas->width, files_canvas->height);
        setcolor(files_canvas->foreground);
        settextstyle(SMALL_FONT, HORIZ_DIR, 4);
        for (size_t k = 0; k < names.size(); k++)
            outtextxy((int)(k % columns) * 78 + 3, (int)(k / columns) * 8, names[k].c_str());
        std::string pixels = interior();
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        setviewport(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 1);
        // Put the screen back as it was.
        const Widget* c = files_canvas;
        int left = files_frame->x + c->x + 6, top = files_frame->y + c->y + 23;
        size_t i = 0;
        for (int y = top; y <= top + c->height - 2; y++)
            for (int x = left; x <= left + c->width - 2; x++) framebuffer.pixels[y][x] = saved[i++];
        return pixels;
    }

    // A press or other event at a place relative to the canvas outline, as
    // the main loop hands it to the canvas's event procedure.
    void event_on_list(int code, int x, int y) {
        event_code = code;
        event_x = x;
        event_y = y;
        call_procedure(files_canvas->event_proc, files_canvas);
    }

    void set_mask(const char* mask) { std::snprintf(files_mask->text, LABEL_SIZE, "%s", mask); }
};

TEST_F(FileListTest, NamesStandOnTheGridInTheSearchOrder) {
    // Directories are listed; dot files and names the mask misses are not.
    make({"a1.wav", "A2.WAV", "a3.wav", "a4.wav", "a5.wav", "a6.wav", "a7.wav", ".hidden.wav",
          "note.txt"});
    ASSERT_EQ(0, mkdir(folder.file("sub.wav").c_str(), 0755));
    open_frame(files_frame);
    EXPECT_EQ(309, files_canvas->width);
    EXPECT_EQ(3, file_list_columns);
    EXPECT_EQ(7, file_list_last_index);
    std::string drawn = interior();
    EXPECT_TRUE(drawn == expected_interior({"a1.wav", "A2.WAV", "a3.wav", "a4.wav", "a5.wav",
                                            "a6.wav", "a7.wav", "sub.wav"},
                                           3));
}

TEST_F(FileListTest, NamesBelowTheCanvasAreCountedNotShown) {
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'y'; c++) names.push_back(std::string(1, c) + ".wav");
    make(names);
    open_frame(files_frame);
    EXPECT_EQ(24, file_list_last_index);
    std::string drawn = interior();
    EXPECT_TRUE(drawn == expected_interior(names, 3));
}

TEST_F(FileListTest, ACanvasNarrowerThanAColumnListsOneColumn) {
    make({"a.wav", "b.wav", "c.wav"});
    files_canvas->fill_width = 0;
    files_canvas->width = 70;
    open_frame(files_frame);
    ASSERT_LT(files_canvas->width, 78);
    EXPECT_EQ(1, file_list_columns);
    std::string drawn = interior();
    EXPECT_TRUE(drawn == expected_interior({"a.wav", "b.wav", "c.wav"}, 1));
    event_on_list(EV_LEFT_PRESS, 10, 3 + 8 + 2);
    EXPECT_STREQ("b.wav", files_file_name->text);
}

// Names longer than 8.3 are shortened where they are drawn, so they never
// run into the next column, and two that differ at the end still differ.
TEST_F(FileListTest, AWideNameKeepsToItsColumn) {
    make({"a_long_recording_of_the_morning_1.wav", "a_long_recording_of_the_morning_2.wav",
          "b.wav"});
    open_frame(files_frame);
    std::string drawn = interior();
    int width = files_canvas->width - 1;
    auto ink_in = [&](int x0, int x1) {
        int n = 0;
        for (int y = 0; y < 8; y++)
            for (int x = x0; x <= x1; x++)
                n += drawn[y * width + x] != (char)files_canvas->background;
        return n;
    };
    // The next column's names start at 81; a gap of three pixels stays.
    EXPECT_GT(ink_in(3, 77), 0);
    EXPECT_EQ(0, ink_in(78, 80)) << "the gap between the first two columns";
    EXPECT_EQ(0, ink_in(78 + 78, 80 + 78)) << "the gap between the next two";
    std::string first, second;
    for (int y = 0; y < 8; y++) {
        first += drawn.substr(y * width + 3, 74);
        second += drawn.substr(y * width + 81, 74);
    }
    EXPECT_NE(first, second);
    // Picking takes the whole name.
    event_on_list(EV_LEFT_PRESS, 90, 5);
    EXPECT_STREQ("a_long_recording_of_the_morning_2.wav", files_file_name->text);
}

TEST_F(FileListTest, APressPicksTheNameUnderIt) {
    ASSERT_EQ(0, mkdir(folder.file("sounds").c_str(), 0755));
    make({"sounds/a.wav", "sounds/b.wav", "sounds/c.wav", "sounds/d.wav", "elsewhere.wav"});
    set_mask("sounds/*.wav");
    open_frame(files_frame);
    ASSERT_EQ(3, file_list_last_index);
    const struct {
        const char* what;
        int code, x, y;
        const char* file_name;
    } cases[] = {
        {"the second name keeps the mask's folder", EV_LEFT_PRESS, 3 + 78 + 10, 3 + 2,
         "sounds/b.wav"},
        {"the first name of the second row", EV_LEFT_PRESS, 10, 3 + 8 + 1, "sounds/d.wav"},
        {"the outline's corner counts as the first name", EV_LEFT_PRESS, 0, 0, "sounds/a.wav"},
        {"right of the last column", EV_LEFT_PRESS, 3 + 3 * 78, 5, "x.wav"},
        {"below the last name", EV_LEFT_PRESS, 3 + 78 + 10, 3 + 8 + 1, "x.wav"},
        {"further down still", EV_LEFT_PRESS, 10, 40, "x.wav"},
        {"a motion over a name", EV_MOTION, 3 + 78 + 10, 5, "x.wav"},
        {"a release over a name", 1010, 3 + 78 + 10, 5, "x.wav"},
        {"a right press over a name", EV_RIGHT_PRESS, 3 + 78 + 10, 5, "x.wav"},
        {"a key over a name", 'a', 3 + 78 + 10, 5, "x.wav"},
    };
    for (const auto& c : cases) {
        std::snprintf(files_file_name->text, LABEL_SIZE, "x.wav");
        event_on_list(c.code, c.x, c.y);
        EXPECT_STREQ(c.file_name, files_file_name->text) << c.what;
    }
    EXPECT_EQ("", transcript);
}

TEST_F(FileListTest, NoMatchLeavesTheListEmptyAndPressesDoNothing) {
    make({"a.wav", "b.wav"});
    set_mask("*.xyz");
    open_frame(files_frame);
    EXPECT_EQ(-1, file_list_last_index);
    EXPECT_EQ(std::string::npos, interior().find_first_not_of((char)files_canvas->background));
    event_on_list(EV_LEFT_PRESS, 5, 5);
    EXPECT_STREQ("x.wav", files_file_name->text);
    EXPECT_EQ("", transcript);
}

// From the Mask field the old names go before the new ones are drawn.
TEST_F(FileListTest, TheMaskFieldClearsAndListsAgain) {
    make({"a1.wav", "a2.wav", "b1.wav", "b2.wav", "b3.wav"});
    open_frame(files_frame);
    ASSERT_EQ(4, file_list_last_index);
    set_mask("a*.wav");
    call_procedure(files_mask->notify_proc, files_mask);
    EXPECT_EQ(1, file_list_last_index);
    std::string drawn = interior();
    EXPECT_TRUE(drawn == expected_interior({"a1.wav", "a2.wav"}, 3));
}

// A name that does not fit the File name field is refused whole, never cut
// into the name of some other file; one that just fits is taken.
TEST_F(FileListTest, ANameLongerThanTheFieldIsRefused) {
    const std::string sounds = std::string(40, 's');
    ASSERT_EQ(0, mkdir(folder.file(sounds).c_str(), 0755));
    const std::string fits = std::string(18 - 4, 'f') + ".wav";  // 40 + 1 + 18 = 59
    const std::string too_long = std::string(19 - 4, 'g') + ".wav";
    make({sounds + "/" + fits, sounds + "/" + too_long});
    set_mask((sounds + "/*.wav").c_str());
    open_frame(files_frame);
    event_on_list(EV_LEFT_PRESS, 5, 5);
    EXPECT_EQ(sounds + "/" + fits, files_file_name->text);
    EXPECT_EQ("", transcript);

    std::snprintf(files_file_name->text, LABEL_SIZE, "x.wav");
    event_on_list(EV_LEFT_PRESS, 3 + 78 + 5, 5);
    EXPECT_STREQ("x.wav", files_file_name->text);
    EXPECT_EQ("The name " + sounds + "/" + too_long +
                  " is too long for the File name field (at most 59 characters)\n",
              transcript);
}

// A name that went away since the list was drawn is not replaced by some
// other: the list is drawn again.
TEST_F(FileListTest, ANameGoneSinceTheListingIsNotPicked) {
    make({"a.wav", "b.wav", "c.wav"});
    open_frame(files_frame);
    ASSERT_EQ(0, unlink(folder.file("c.wav").c_str()));
    event_on_list(EV_LEFT_PRESS, 3 + 2 * 78 + 5, 5);
    EXPECT_STREQ("x.wav", files_file_name->text);
    EXPECT_EQ("That file is gone: the list is drawn again\n", transcript);
    EXPECT_EQ(1, file_list_last_index);
}

}  // namespace

// 25 names in 3 columns make 9 rows, of which the canvas shows 5 whole: the
// top row goes from 0 to 4 and no further.
TEST_F(FileListTest, WheelAndPagesScrollALongList) {
    std::vector<std::string> names;
    for (char c = 'a'; c <= 'y'; c++) names.push_back(std::string(1, c) + ".wav");
    make(names);
    open_frame(files_frame);
    ASSERT_EQ(3, file_list_columns);
    const int PAGE_UP = EV_EXTENDED_KEY + 73, PAGE_DOWN = EV_EXTENDED_KEY + 81;
    const struct {
        const char* what;
        int code;
        int first_row;
    } steps[] = {
        {"a notch down", EV_WHEEL_DOWN, 1},
        {"another", EV_WHEEL_DOWN, 2},
        {"a notch up", EV_WHEEL_UP, 1},
        {"a page down, a page less one row", PAGE_DOWN, 4},
        {"no further than the last row", PAGE_DOWN, 4},
        {"nor by the wheel", EV_WHEEL_DOWN, 4},
        {"a page up", PAGE_UP, 0},
        {"no higher than the first row", EV_WHEEL_UP, 0},
        {"a page down from the top", PAGE_DOWN, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        event_on_list(s.code, 50, 20);
        EXPECT_EQ(s.first_row, file_list_first_row);
        std::vector<std::string> shown(names.begin() + 3 * s.first_row, names.end());
        std::string drawn = interior();
        EXPECT_TRUE(drawn == expected_interior(shown, 3)) << "the list is not drawn from its row";
        std::snprintf(files_file_name->text, LABEL_SIZE, "x.wav");
        event_on_list(EV_LEFT_PRESS, 3 + 78 + 10, 3 + 8 + 1);
        EXPECT_EQ(names[3 * s.first_row + 4], files_file_name->text) << "the name under a press";
    }
    // A new Mask lists from the top again.
    set_mask("*.wav");
    call_procedure(files_mask->notify_proc, files_mask);
    EXPECT_EQ(0, file_list_first_row);
    EXPECT_EQ("", transcript);
}

TEST_F(FileListTest, AListThatFitsDoesNotScroll) {
    make({"a.wav", "b.wav", "c.wav", "d.wav"});
    open_frame(files_frame);
    for (int code : {(int)EV_WHEEL_DOWN, EV_EXTENDED_KEY + 81}) {
        event_on_list(code, 50, 20);
        EXPECT_EQ(0, file_list_first_row) << code;
    }
}
