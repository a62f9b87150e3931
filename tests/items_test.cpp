// Drawing of buttons, fields, choices and messages, their computed sizes,
// the choice hit rules and set_label on items.
#include <unistd.h>
#include <string>

#include "items_bmp_fixture.h"
#include "items_fixture.h"
#include "platform/script.h"

namespace {

// Puts the running test's name into the file name, so two tests of this file never write the same
// picture. current_test_info() is null outside a running test, so call this only from a test body.
std::string picture_file(const char* suffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("items_") + info->name() + suffix;
}

// Shared by the whole file and not cleared by the fixture: a test that counts notifications sets
// it to 0 first.
int notifies = 0;
void count_notify(Widget*) { notifies++; }
// Ends main_loop when a scripted "key q" arrives. The test that uses it installs it on both the
// choice and the frame, so the key ends the loop whichever of the two receives it.
void quit_on_q(Widget*) {
    if (event_code == 'q') quit_requested = 1;
}

}  // namespace

// Sizes are worked out while drawing, so they are checked only after the frame has been drawn. A
// text box is 8 pixels a character plus 4, and 8 + 4 = 12 high: "Read" gives 4 * 8 + 4 = 36. A
// field adds its value box to the label, 10 * 8 + 4 = 84 for ten characters. A choice adds 8 * n +
// 5 for each string, so "ab" adds 21 and "cde" 29.
TEST_F(ItemsTest, ComputedSizesOfEachKind) {
    std::string picture = picture_file(".bmp");
    // The picture must exist before the frame is opened, because the image items take their size
    // from it: 6 by 4 here.
    ASSERT_TRUE(write_file(picture, make_bmp(6, 4)));
    unsetenv("BMP");
    // The widgets are created while this table is initialised, each at its own ATTR_Y so that they
    // do not overlap. The last row names a picture that is not there, so the item keeps the 30 by
    // 20 it was given.
    struct Row {
        const char* what;
        Widget* item;
        // Both are distances from the first to the last pixel, not pixel counts. That is why a 6
        // by 4 picture shown as a message measures 5 by 3, and as a button, with 3 pixels of
        // border on either side, 11 by 9.
        int width, height;
    } rows[] = {
        {"text button", create_widget(frame, WK_BUTTON, ATTR_LABEL, "Read", 0), 36, 12},
        {"text message", create_widget(frame, WK_MESSAGE, ATTR_LABEL, "Hello", ATTR_Y, 15, 0), 44,
         12},
        {"text field",
         create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "Name", ATTR_Y, 30, ATTR_DISPLAY_LENGTH,
                       10, 0),
         36 + 84, 12},
        {"unlabelled field", create_widget(frame, WK_TEXT_FIELD, ATTR_Y, 45, 0), 4 + 132, 12},
        {"choice",
         create_widget(frame, WK_CHOICE, ATTR_LABEL, "Mode", ATTR_Y, 60, ATTR_CHOICE_STRINGS, "ab",
                       "cde", "f", nullptr, 0),
         36 + 21 + 29 + 13, 12},
        {"empty choice", create_widget(frame, WK_CHOICE, ATTR_Y, 75, 0), 4, 12},
        {"image button",
         create_widget(frame, WK_BUTTON, ATTR_LABEL, picture.c_str(), ATTR_BUTTON_IMAGE, 1, ATTR_Y,
                       90, 0),
         6 + 5, 4 + 5},
        {"image message",
         create_widget(frame, WK_MESSAGE, ATTR_LABEL, picture.c_str(), ATTR_MESSAGE_IMAGE, 1,
                       ATTR_Y, 110, 0),
         6 - 1, 4 - 1},
        {"image button without its file",
         create_widget(frame, WK_BUTTON, ATTR_LABEL, "none.bmp", ATTR_BUTTON_IMAGE, 1, ATTR_Y, 130,
                       ATTR_WIDTH, 30, ATTR_HEIGHT, 20, 0),
         30, 20},
    };
    // Drawn twice: the sizes do not grow.
    for (int pass = 0; pass < 2; pass++) {
        // The second pass draws over sizes that the first one already stored. A size added to the
        // old value instead of computed afresh would show up here.
        if (pass == 0)
            open_frame(frame);
        else
            draw_frame(frame);
        for (const Row& r : rows) {
            EXPECT_EQ(r.item->width, r.width) << r.what << " pass " << pass;
            EXPECT_EQ(r.item->height, r.height) << r.what << " pass " << pass;
        }
    }
    std::remove(picture.c_str());
}

TEST_F(ItemsTest, ButtonsRaisedAndPressed) {
    Widget* b = create_widget(frame, WK_BUTTON, ATTR_LABEL, "Go", ATTR_X, 10, ATTR_Y, 20,
                              ATTR_FOREGROUND, 4, 0);
    open_frame(frame);
    // 2 * 8 + 4 = 20, so the box runs from (10, 20) to (30, 32) in client coordinates; the points
    // probed below follow from that.
    ASSERT_EQ(b->width, 20);
    // Expected colours: a press swaps the light and dark edges and changes the face from 7 to 2.
    struct Row {
        int pressed;
        int upper_left, lower_right, face;
    } rows[] = {{0, 15, 0, 7}, {1, 0, 15, 2}};
    for (const Row& r : rows) {
        set_client_viewport(frame);
        draw_item(b, r.pressed);
        EXPECT_EQ(client_pixel(10, 26), r.upper_left);   // left edge
        EXPECT_EQ(client_pixel(20, 20), r.upper_left);   // top edge
        EXPECT_EQ(client_pixel(30, 26), r.lower_right);  // right edge
        EXPECT_EQ(client_pixel(20, 32), r.lower_right);  // bottom edge
        EXPECT_EQ(client_pixel(11, 21), r.face);
        EXPECT_EQ(client_pixel(29, 31), r.face);
        // The label in the foreground colour, 3 pixels in.
        EXPECT_GT(count_client_colour(4, 13, 23, 28, 30), 0);
        // Columns 11 and 12 lie between the left edge and the label, which starts at column 13, so
        // they hold no label ink in either state.
        EXPECT_EQ(count_client_colour(4, 11, 21, 12, 31), 0);
        EXPECT_EQ(client_pixel(31, 26), 7) << "nothing beyond the box";
    }
    // A press ends with the button drawn released (the buttons are up).
    set_client_viewport(frame);
    // The loop above ended with the pressed row, so the released look checked next can only come
    // from press_button itself.
    press_button(b);
    EXPECT_EQ(client_pixel(11, 21), 7);
    EXPECT_EQ(client_pixel(10, 20), 15);
}

TEST_F(ItemsTest, FieldTextSitsAboveItsLabelOnAnUnderline) {
    Widget* f = create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "N", ATTR_Y, 60,
                              ATTR_DISPLAY_LENGTH, 4, ATTR_TEXT, "abcdefg", ATTR_FOREGROUND, 4, 0);
    open_frame(frame);
    // The label takes 8 + 4 = 12 and the value box 4 * 8 + 4 = 36, although the text has seven
    // characters.
    ASSERT_EQ(f->width, 12 + 36);
    // Label at (3, 63); text from (15, 60), 4 characters; underline box
    // (12, 70) to (48, 72), raised.
    EXPECT_GT(count_client_colour(4, 3, 63, 10, 70), 0);
    EXPECT_GT(count_client_colour(4, 15, 60, 46, 67), 0);
    EXPECT_EQ(count_client_colour(4, 47, 60, 80, 67), 0) << "only display_length characters";
    // Rows 68 and 69 are the gap between the text, which ends at row 67, and the underline box,
    // which starts at row 70.
    EXPECT_EQ(count_client_colour(4, 15, 68, 48, 69), 0);
    EXPECT_EQ(count_client_colour(15, 12, 70, 48, 70), 36);  // (48, 70) is the dark right edge
    EXPECT_EQ(count_client_colour(7, 13, 71, 47, 71), 35);
    EXPECT_EQ(count_client_colour(0, 12, 72, 48, 72), 37);

    // Update mode leaves the label alone and redraws the value.
    set_client_viewport(frame);
    // Colour 9 serves as a marker: whatever the partial redraw leaves alone is still 9 afterwards
    // and can be counted.
    setfillstyle(SOLID_FILL, 9);
    bar(0, 60, 100, 72);
    strcpy(f->text, "zz");
    // A global that drawing reads, so it is set back to 1 right after the one call that needs it.
    draw_full_mode = 0;
    draw_item(f, 0);
    draw_full_mode = 1;
    // Columns 0 to 11 and rows 60 to 72 make 12 * 13 marker pixels, and all of them must survive.
    EXPECT_EQ(count_client_colour(9, 0, 60, 11, 72), 13 * 12);
    EXPECT_EQ(count_client_colour(9, 15, 60, 45, 67), 0);
    EXPECT_EQ(count_client_colour(4, 31, 60, 46, 67), 0) << "two characters now";
}

TEST_F(ItemsTest, NumericFieldsShowTheirValueAtEachDrawing) {
    Widget* n = create_widget(frame, WK_TEXT_FIELD, ATTR_VALUE_TYPE, FIELD_INTEGER, ATTR_INT_VALUE,
                              -17, ATTR_TEXT, "junk", 0);
    Widget* r = create_widget(frame, WK_TEXT_FIELD, ATTR_VALUE_TYPE, FIELD_REAL, ATTR_REAL_VALUE,
                              "0.0001", ATTR_Y, 20, 0);
    open_frame(frame);
    EXPECT_STREQ(n->text, "-17");
    EXPECT_STREQ(r->text, "0.0001");
    // A whole number of more than six digits shows every digit.
    r->real_value = 123456789.0;
    set_label(r, r->label);
    EXPECT_STREQ(r->text, "123456789");
}

// What a real field shows: %g where it writes the value exactly or the value
// was set by the program; every digit of a number from a million on; the
// text as typed when %g would lose digits that the typed text holds.
TEST_F(ItemsTest, RealFieldsKeepEveryDigitTheyHold) {
    Widget* r =
        create_widget(frame, WK_TEXT_FIELD, ATTR_VALUE_TYPE, FIELD_REAL, ATTR_REAL_VALUE, "1", 0);
    open_frame(frame);
    const struct {
        const char* text;  // the field's text before the drawing (typed, or stale)
        double value;
        const char* shown;
    } cases[] = {
        {"1", 158760000, "158760000"},
        {"1", 24330383, "24330383"},
        {"1", 999999, "999999"},
        {"1", 1000000, "1000000"},
        {"1e3", 1000, "1000"},
        {"007", 7, "7"},
        {"1", 2.0 / 3, "0.666667"},
        {"0.1234567", 0.1234567, "0.1234567"},
        {"24330383.25", 24330383.25, "24330383.25"},
        {"0.1234567", 0.5, "0.5"},
    };
    for (const auto& c : cases) {
        std::strcpy(r->text, c.text);
        r->real_value = c.value;
        set_label(r, r->label);
        EXPECT_STREQ(r->text, c.shown) << c.text << " holding " << c.value;
    }
}

TEST_F(ItemsTest, ChoicesShowTheirSelection) {
    Widget* e =
        create_widget(frame, WK_CHOICE, ATTR_LABEL, "Mode", ATTR_CHOICE_STRINGS, "ab", "cde", "f",
                      nullptr, ATTR_CHOICE_EXCLUSIVE, 1, ATTR_CHOICE_VALUE, 2, 0);
    // String boxes start at 36, 57 and 86; a box is its string's width + 4.
    struct Row {
        int exclusive, value;
        int faces[3];
    } rows[] = {
        {1, 2, {7, 2, 7}}, {1, 0, {7, 7, 7}}, {1, 3, {7, 7, 2}},
        {0, 5, {2, 7, 2}}, {0, 0, {7, 7, 7}}, {0, 2, {7, 2, 7}},
    };
    open_frame(frame);
    EXPECT_EQ(e->width, 99);
    // Each box starts one pixel after the previous one ends: 36 + 20 + 1 = 57, then 57 + 28 + 1 =
    // 86. The last ends at 98, and one more gives the width of 99.
    const int box_left[3] = {36, 57, 86}, box_right[3] = {36 + 20, 57 + 28, 86 + 12};
    for (const Row& r : rows) {
        e->exclusive = r.exclusive;
        e->value = r.value;
        set_client_viewport(frame);
        draw_item(e, 0);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(client_pixel(box_left[i] + 1, 1), r.faces[i]) << r.value << " string " << i;
            // A selected string is drawn sunken, with a dark left edge and a light right edge; the
            // others are raised.
            EXPECT_EQ(client_pixel(box_left[i], 1), r.faces[i] == 2 ? 0 : 15);
            EXPECT_EQ(client_pixel(box_right[i], 1), r.faces[i] == 2 ? 15 : 0);
        }
    }
}

TEST_F(ItemsTest, ChoiceHitRules) {
    Widget* c = create_widget(frame, WK_CHOICE, ATTR_LABEL, "Mode", ATTR_CHOICE_STRINGS, "ab",
                              "cde", "f", nullptr, 0);
    open_frame(frame);
    // Label 0..36, strings up to 57, 86 and 99; beyond the last string
    // counts as the last.
    struct Row {
        int event_x;
        int exclusive_value;  // from 0
        int toggle_value;     // from 0
    } rows[] = {
        {0, 0, 0},  {36, 0, 0}, {37, 1, 1}, {57, 1, 1},  {58, 2, 2},
        {86, 2, 2}, {87, 3, 4}, {99, 3, 4}, {400, 3, 4},
    };
    for (const Row& r : rows) {
        for (int exclusive = 1; exclusive >= 0; exclusive--) {
            c->exclusive = exclusive;
            // Both modes start from 0 and are drawn before the snapshot, so a later difference in
            // pixels comes from select_choice alone.
            c->value = 0;
            set_client_viewport(frame);
            draw_item(c, 0);
            Framebuffer before = framebuffer;
            event_x = r.event_x;
            select_choice(c);
            EXPECT_EQ(c->value, exclusive ? r.exclusive_value : r.toggle_value) << r.event_x;
            bool drawn = std::memcmp(before.pixels, framebuffer.pixels, sizeof before.pixels) != 0;
            EXPECT_EQ(drawn, r.event_x > 36) << "a label press draws nothing, at " << r.event_x;
        }
    }
    // A toggle string flips on each press; other bits are kept.
    c->exclusive = 0;
    // 6 has bits 1 and 2 set. Column 40 is in the first string, so the presses flip bit 0 only: 6,
    // 7, then 6 again.
    c->value = 6;
    event_x = 40;
    select_choice(c);
    EXPECT_EQ(c->value, 7);
    select_choice(c);
    EXPECT_EQ(c->value, 6);
}

TEST_F(ItemsTest, LabelPressOnAChoiceOnlyNotifies) {
    Widget* c = create_widget(frame, WK_CHOICE, ATTR_LABEL, "Mode", ATTR_X, 10, ATTR_Y, 10,
                              ATTR_CHOICE_STRINGS, "on", nullptr, ATTR_NOTIFY_PROC, count_notify,
                              ATTR_EVENT_PROC, quit_on_q, 0);
    frame->event_proc = quit_on_q;
    notifies = 0;
    // Client (15, 15) is on the label; (50, 15) on the string "on".
    int label_x = CLIENT_X + 15, string_x = CLIENT_X + 50, y = CLIENT_Y + 15;
    // Script positions are screen coordinates, hence the CLIENT_X and CLIENT_Y offsets. Each "key
    // q" ends one main_loop call, so the first call handles the label click and the second carries
    // on with the click on the string.
    std::string script = "move 300 300\nclick " + std::to_string(label_x) + " " +
                         std::to_string(y) + "\nkey q\nclick " + std::to_string(string_x) + " " +
                         std::to_string(y) + "\nkey q\n";
    std::string error;
    ASSERT_TRUE(script_load(script, &error)) << error;
    main_loop(frame);
    EXPECT_EQ(notifies, 1);
    EXPECT_EQ(c->value, 0);
    main_loop(frame);
    EXPECT_EQ(notifies, 2);
    EXPECT_EQ(c->value, 1);
}

TEST_F(ItemsTest, SetLabelRepaintsOverTheOldRectangle) {
    Widget* b =
        create_widget(frame, WK_BUTTON, ATTR_LABEL, "A longer label", ATTR_X, 10, ATTR_Y, 10, 0);
    // Opened after the test frame, so it is on top until set_label raises the other one.
    Widget* other = create_widget(nullptr, WK_FRAME, ATTR_X, 300, ATTR_Y, 300, 0);
    open_frame(frame);
    ASSERT_EQ(b->width, 116);
    open_frame(other);
    // The frame is raised; the old box is covered by the face colour and
    // the new, narrower button drawn.
    set_label(b, "Hi");
    EXPECT_EQ(top_frame, frame);
    EXPECT_STREQ(b->label, "Hi");
    EXPECT_EQ(b->width, 20);
    // The old box reached column 10 + 116 = 126 and the new one ends at 30. Columns 31 to 126 over
    // rows 10 to 22 are therefore 96 * 13 pixels that must be plain face colour.
    EXPECT_EQ(count_client_colour(7, 31, 10, 126, 22), 96 * 13);
    EXPECT_EQ(client_pixel(30, 15), 0);
    // Own label: repainted unchanged.
    Framebuffer before = framebuffer;
    // The argument is the widget's own label, so set_label has to cope with source and destination
    // being the same text.
    set_label(b, b->label);
    EXPECT_EQ(std::memcmp(before.pixels, framebuffer.pixels, sizeof before.pixels), 0);
    // A closed frame is opened.
    close_frame(frame);
    ASSERT_FALSE(frame->is_open);
    set_label(b, "Again");
    EXPECT_TRUE(frame->is_open);
    EXPECT_EQ(b->width, 44);
}

TEST_F(ItemsTest, SetLabelHidesTheArrowFirst) {
    Widget* b = create_widget(frame, WK_BUTTON, ATTR_LABEL, "Button", ATTR_X, 10, ATTR_Y, 10, 0);
    open_frame(frame);
    // This point is inside the button's box, so the pixels saved beneath the arrow include part of
    // the old button.
    move_pointer(CLIENT_X + 14, CLIENT_Y + 12);
    show_pointer();
    set_label(b, "Other");
    // Had the arrow stayed up, hiding it now would put back the old button
    // over the new one.
    hide_pointer();
    Framebuffer after = framebuffer;
    // Repainting with the same label gives the reference picture: if stale pixels had been put
    // back over the button, this would change them and the comparison would fail.
    set_label(b, b->label);
    EXPECT_EQ(std::memcmp(after.pixels, framebuffer.pixels, sizeof after.pixels), 0);
}

TEST_F(ItemsTest, ImageButtonKeepsItsPictureWhenPressed) {
    std::string picture = picture_file(".bmp");
    ASSERT_TRUE(write_file(picture, make_bmp(6, 4)));
    unsetenv("BMP");
    Widget* b = create_widget(frame, WK_BUTTON, ATTR_LABEL, picture.c_str(), ATTR_BUTTON_IMAGE, 1,
                              ATTR_X, 40, ATTR_Y, 50, 0);
    open_frame(frame);
    // With the file gone, the pressed drawing below cannot read the picture again.
    std::remove(picture.c_str());
    // Counts mismatches instead of stopping at the first. The offsets are the button's position
    // plus the 3-pixel border: 40 + 3 and 50 + 3.
    auto wrong_picture_pixels = [] {
        int wrong = 0;
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++)
                wrong += client_pixel(43 + x, 53 + y) != fixture_colour(x, y);
        return wrong;
    };
    // The picture 3 pixels inside a box of 11 by 9 that is not filled.
    EXPECT_EQ(wrong_picture_pixels(), 0);
    EXPECT_EQ(client_pixel(40, 50), 15);
    EXPECT_EQ(client_pixel(51, 59), 0);
    // Two pixels in, between the edge and the picture, the colour is still 7.
    EXPECT_EQ(client_pixel(42, 52), 7);
    // Pressed in update mode: the edges change, the picture stays.
    set_client_viewport(frame);
    draw_full_mode = 0;
    draw_item(b, 1);
    draw_full_mode = 1;
    EXPECT_EQ(client_pixel(40, 50), 0);
    EXPECT_EQ(client_pixel(51, 59), 15);
    EXPECT_EQ(wrong_picture_pixels(), 0);
}
