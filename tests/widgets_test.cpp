// Creation of widgets from attribute lists.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/expect.h"
#include "toolkit/widgets.h"

// Builds widgets with create_widget from attribute lists that end in 0, then checks the fields and
// links of the records it returns. An item is given its frame as the first argument, so the tests
// create the frame first. EXPECT_ACTIVE decides how a caller's mistake is tested: with the checks
// off, the tests pin down how a bad list is tolerated; with them on, a death test expects an
// abort. The empty procedure here just provides an address to compare.
static void paint_nothing(Widget*) {}

TEST(CreateWidget, DefaultsOfAFrameAndAField) {
    Widget* frame = create_widget(nullptr, WK_FRAME, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_STREQ(frame->label, "");
    EXPECT_EQ(frame->x, 0);
    EXPECT_EQ(frame->y, 0);
    EXPECT_EQ(frame->width, 99);
    EXPECT_EQ(frame->height, 99);
    EXPECT_EQ(frame->closable, 1);
    EXPECT_EQ(frame->resizable, 1);
    EXPECT_EQ(frame->min_width, 99);
    EXPECT_EQ(frame->min_height, 99);
    EXPECT_EQ(frame->is_open, 0);
    // A frame is its own owner, while an item's owner is its frame, so following owner gives a
    // frame from either.
    EXPECT_EQ(frame->owner, frame);
    EXPECT_EQ(frame->foreground, 0);
    EXPECT_EQ(frame->background, 15);
    EXPECT_EQ(frame->notify_proc, no_procedure);
    EXPECT_EQ(frame->event_proc, no_procedure);

    Widget* field = create_widget(frame, WK_TEXT_FIELD, 0);
    ASSERT_NE(field, nullptr);
    EXPECT_STREQ(field->text, "");
    EXPECT_EQ(field->width, 99);
    EXPECT_EQ(field->height, 12);
    EXPECT_EQ(field->min_value, -32767);
    EXPECT_EQ(field->max_value, 32767);
    EXPECT_EQ(field->display_length, 16);
    EXPECT_EQ(field->value_type, FIELD_TEXT);
    EXPECT_EQ(field->owner, frame);

    Widget* canvas = create_widget(frame, WK_CANVAS, 0);
    // With these flags on, draw_canvas recomputes the size from the top frame, so a width or
    // height set by the caller lasts only until such a draw.
    EXPECT_EQ(canvas->fill_width, 1);
    EXPECT_EQ(canvas->fill_height, 1);
}

TEST(CreateWidget, AttributesApplyLeftToRightAndUnknownTagsStandAlone) {
    if (EXPECT_ACTIVE) GTEST_SKIP() << "an unknown tag aborts in this build (CallerMistakes)";
    // The later label wins. The bare 15 must use up no value: if it took ATTR_X as its value, 40
    // would be read as a tag and x would not be set.
    Widget* frame = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "first", ATTR_LABEL, "Waveform",
                                  15, ATTR_X, 40, ATTR_NOTIFY_PROC, paint_nothing, 0);
    EXPECT_STREQ(frame->label, "Waveform");
    EXPECT_EQ(frame->x, 40);
    EXPECT_EQ(frame->notify_proc, paint_nothing);
}

TEST(CreateWidget, RealValuesAreConvertedLikeAtof) {
    struct Case {
        // The value is passed as text, and text that is not a number gives 0 instead of failing.
        // All four results are exact in a double, so plain equality is enough.
        const char* text;
        double value;
    } cases[] = {{"9999", 9999.0}, {"-32767", -32767.0}, {"not a number", 0.0}, {"1e3", 1000.0}};
    Widget* frame = create_widget(nullptr, WK_FRAME, 0);
    for (const Case& c : cases) {
        Widget* field = create_widget(frame, WK_TEXT_FIELD, ATTR_VALUE_TYPE, FIELD_REAL,
                                      ATTR_REAL_VALUE, c.text, 0);
        EXPECT_EQ(field->real_value, c.value) << c.text;
    }
}

TEST(CreateWidget, ListStringsStopAtTwenty) {
    if (EXPECT_ACTIVE) GTEST_SKIP() << "a 21st string aborts in this build (CallerMistakes)";
    Widget* frame = create_widget(nullptr, WK_FRAME, 0);
    const char* s[22] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                         "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v"};
    // Of the 22 strings, 20 are kept, the last being "t" at index 19. The other two must still be
    // read up to the nullptr, or ATTR_CHOICE_VALUE would not be found and value would not be 3.
    Widget* choice =
        create_widget(frame, WK_CHOICE, ATTR_CHOICE_STRINGS, s[0], s[1], s[2], s[3], s[4], s[5],
                      s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14], s[15], s[16],
                      s[17], s[18], s[19], s[20], s[21], nullptr, ATTR_CHOICE_VALUE, 3, 0);
    EXPECT_EQ(choice->count, 20);
    EXPECT_STREQ(choice->strings[19], "t");
    EXPECT_EQ(choice->value, 3);
}

// The second frame is created between a and b, yet b still joins the first chain: the frame passed
// in decides, not the latest one created.
TEST(CreateWidget, ItemsJoinTheirFrameInCreationOrder) {
    Widget* first = create_widget(nullptr, WK_FRAME, 0);
    Widget* a = create_widget(first, WK_BUTTON, ATTR_LABEL, "a", 0);
    Widget* second = create_widget(nullptr, WK_FRAME, 0);
    Widget* other = create_widget(second, WK_BUTTON, 0);
    Widget* b = create_widget(first, WK_MESSAGE, ATTR_LABEL, "b", 0);
    EXPECT_EQ(first->next_item, a);
    EXPECT_EQ(a->next_item, b);
    EXPECT_EQ(b->next_item, nullptr);
    EXPECT_EQ(second->next_item, other);
    EXPECT_EQ(other->next_item, nullptr);
}

TEST(CreateWidget, SubmenuIndexZeroIsTheFirstItem) {
    Widget* sub = create_widget(nullptr, WK_MENU, ATTR_MENU_STRINGS, "x", nullptr, 0);
    // Index 25 is far past this two-item menu, but its sub argument must still be consumed so that
    // ATTR_MENU_VALUE is read as a tag.
    Widget* menu =
        create_widget(nullptr, WK_MENU, ATTR_MENU_STRINGS, "one", "two", nullptr, ATTR_SUBMENU, 0,
                      sub, ATTR_SUBMENU, 25, sub, ATTR_MENU_VALUE, 2, 0);
    EXPECT_EQ(menu->submenus[0], sub);
    EXPECT_EQ(menu->submenus[1], nullptr);
    EXPECT_EQ(menu->selected, 2);
    EXPECT_EQ(menu->count, 2);
}

TEST(CreateWidget, AFailedTextWindowLeavesNothingInTheChain) {
    Widget* frame = create_widget(nullptr, WK_FRAME, 0);
    fail_allocations(1, 1);  // the record succeeds, its buffer does not
    EXPECT_EQ(create_widget(frame, WK_TEXT_WINDOW, 0), nullptr);
    // A half-made window left linked here would be reached by any later walk of the frame's items.
    EXPECT_EQ(frame->next_item, nullptr);
    Widget* window = create_widget(frame, WK_TEXT_WINDOW, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->capacity, 1000);
    EXPECT_EQ(frame->next_item, window);
}

TEST(CreateWidget, LongLabelsAreCut) {
    char long_label[100];
    std::memset(long_label, 'x', 99);
    long_label[99] = '\0';
    Widget* frame = create_widget(nullptr, WK_FRAME, ATTR_LABEL, long_label, 0);
    // 59 characters and the terminator remain of the 99, the same cut at LABEL_SIZE - 1 that
    // set_label makes.
    EXPECT_EQ(std::strlen(frame->label), 59u);
}

// A caller's mistake stops the debug and sanitizer builds where it is made,
// naming the file, the line and the broken condition.
TEST(CreateWidget, CallerMistakesAbortWhereTheCheckIsOn) {
    if (!EXPECT_ACTIVE) GTEST_SKIP() << "the checks are off in this build";
    // The threadsafe style runs the test binary afresh for each death check instead of continuing
    // in a forked copy, so threads already running cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* s[21] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                         "l", "m", "n", "o", "p", "q", "r", "s", "t", "u"};
    EXPECT_DEATH(create_widget(nullptr, WK_FRAME, ATTR_LABEL, "x", 15, 0),
                 "widgets.cpp:[0-9]+: expected .*unknown attribute tag");
    EXPECT_DEATH(create_widget(nullptr, WK_BUTTON, ATTR_LABEL, "orphan", 0),
                 "widgets.cpp:[0-9]+: expected .*creation_frame");
    EXPECT_DEATH(create_widget(nullptr, WK_MENU + 1, 0), "widgets.cpp:[0-9]+: expected kind");
    Widget* frame = create_widget(nullptr, WK_FRAME, 0);
    // Twenty-one strings is the shortest list that breaks the limit of twenty.
    EXPECT_DEATH(create_widget(frame, WK_CHOICE, ATTR_CHOICE_STRINGS, s[0], s[1], s[2], s[3], s[4],
                               s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13], s[14],
                               s[15], s[16], s[17], s[18], s[19], s[20], nullptr, 0),
                 "widgets.cpp:[0-9]+: expected .*MAX_STRINGS");
}
