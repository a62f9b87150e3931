// The line editor of text fields and the numeric validation of fields.
#include <string>

#include "items_fixture.h"

namespace {

enum { EDIT_X = 100, EDIT_Y = 100 };

// The 0-based cell that shows the cursor colour in the last drawing of an
// edit at (EDIT_X, EDIT_Y), or -1.
int cursor_cell(int length) {
    for (int cell = 0; cell < length; cell++)
        for (int y = EDIT_Y; y < EDIT_Y + 8; y++)
            for (int x = EDIT_X + 8 * cell; x < EDIT_X + 8 * cell + 8; x++) {
                int c = framebuffer.pixels[y][x];
                if (c == style.edit_cursor_overwrite_colour || c == style.edit_cursor_insert_colour)
                    return cell;
            }
    return -1;
}

int count_colour_rect(int colour, int x0 = EDIT_X, int y0 = EDIT_Y, int x1 = EDIT_X + 8 * 60 - 1,
                      int y1 = EDIT_Y + 7) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += framebuffer.pixels[y][x] == colour;
    return n;
}

// Runs one edit; Enter is appended to the keys.
std::string edit(const std::string& start, int pos, const std::vector<int>& keys, int length = 60) {
    char text[LABEL_SIZE] = "";
    std::strncpy(text, start.c_str(), LABEL_SIZE - 1);
    set_full_screen_viewport();
    push_keys(keys);
    push_key(K_ENTER);
    edit_text(text, EDIT_X, EDIT_Y, pos, length);
    EXPECT_EQ(host_input.key_count, 0) << "keys left over";
    return text;
}

const std::string A58(58, 'a');
const std::string A59(59, 'a');

}  // namespace

typedef ItemsTest LineEditor;

TEST_F(LineEditor, KeyTable) {
    struct Row {
        const char* what;
        std::string start;
        int pos;
        int insert;
        std::vector<int> keys;
        std::string text;
        int final_pos;  // where the cursor is drawn before the last Enter
    } rows[] = {
        {"Enter alone keeps the text", "abc", 4, 0, {}, "abc", 4},
        {"first printable key replaces", "abc", 4, 0, {'1', '2'}, "12", 3},
        {"first key replaces in insert mode too", "abc", 2, 1, {'x'}, "x", 2},
        {"End then typing appends", "abc", 1, 0, {K_END, 'd'}, "abcd", 5},
        {"Home then overwrite", "abc", 4, 0, {K_HOME, 'x'}, "xbc", 2},
        {"Left twice then overwrite", "abc", 4, 0, {K_LEFT, K_LEFT, 'x'}, "axc", 3},
        {"Left stops at 1", "abc", 2, 0, {K_LEFT, K_LEFT}, "abc", 1},
        {"Right stops one past the end",
         "abc",
         1,
         0,
         {K_RIGHT, K_RIGHT, K_RIGHT, K_RIGHT},
         "abc",
         4},
        {"Backspace deletes before the cursor", "abc", 4, 0, {K_BS}, "ab", 3},
        {"Backspace at 1 does nothing", "abc", 1, 0, {K_BS}, "abc", 1},
        {"Del deletes under the cursor", "abc", 2, 0, {K_DEL}, "ac", 2},
        {"Del past the end does nothing", "abc", 4, 0, {K_DEL}, "abc", 4},
        {"Ins then insert", "abc", 3, 0, {K_INS, K_LEFT, 'x'}, "axbc", 3},
        {"insert mode kept from before", "abc", 3, 1, {K_LEFT, 'x', 'y'}, "axybc", 4},
        {"Esc does not cancel and ends freshness", "abc", 4, 0, {K_ESC, 'd'}, "abcd", 5},
        {"control keys do nothing", "abc", 4, 0, {K_CTRL_A, 'd'}, "abcd", 5},
        {"other extended keys do nothing", "abc", 4, 0, {K_UP, 'd'}, "abcd", 5},
        {"overwrite at the end grows", "ab", 3, 0, {K_END, 'c', 'd'}, "abcd", 5},
        {"start beyond 59 is 59", A59, 99, 0, {K_BS}, std::string(58, 'a'), 58},
        {"Right stops at 59", A59, 58, 0, {K_RIGHT, K_RIGHT}, A59, 59},
        {"End of 59 characters is 59", A59, 1, 0, {K_END}, A59, 59},
        {"overwrite at 59 stays at 59", A58, 59, 0, {K_RIGHT, 'b', 'c'}, A58 + "c", 59},
    };
    for (const Row& r : rows) {
        insert_mode = r.insert;
        EXPECT_EQ(edit(r.start, r.pos, r.keys), r.text) << r.what;
        EXPECT_EQ(cursor_cell(60) + 1, r.final_pos) << r.what;
        int toggles = 0;
        for (int k : r.keys) toggles += k == K_INS;
        EXPECT_EQ(insert_mode, r.insert ^ (toggles & 1)) << r.what;
    }
}

TEST_F(LineEditor, InsertModeAt59CharactersOverwrites) {
    insert_mode = 1;
    // 58 characters: one more is inserted, then the text is full and the
    // next character overwrites the one under the cursor.
    EXPECT_EQ(edit(A58, 1, {K_HOME, 'x', 'y'}), "xy" + std::string(57, 'a'));
    EXPECT_EQ(cursor_cell(60) + 1, 3);
    // At position 59 the cursor stays.
    EXPECT_EQ(edit(A59, 59, {K_LEFT, K_RIGHT, 'z', 'q'}), std::string(58, 'a') + "q");
    EXPECT_EQ(cursor_cell(60) + 1, 59);
    EXPECT_EQ(insert_mode, 1);
    // The insert cursor has its own colour.
    EXPECT_GT(count_colour_rect(style.edit_cursor_insert_colour), 0);
}

TEST_F(LineEditor, CursorShowsUnderscoreAtTheEndAndOnBlanks) {
    // The cursor cell on a blank and past the end look the same.
    edit("a b", 2, {K_RIGHT, K_LEFT});
    unsigned char on_blank[8][8];
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) on_blank[y][x] = framebuffer.pixels[EDIT_Y + y][EDIT_X + 8 + x];
    edit("a", 2, {K_RIGHT});
    int same = 0, ink = 0;
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            int c = framebuffer.pixels[EDIT_Y + y][EDIT_X + 8 + x];
            same += c == on_blank[y][x];
            ink += c == style.edit_cursor_overwrite_colour;
        }
    EXPECT_EQ(same, 64);
    EXPECT_GT(ink, 0);
    // The text is in the edit text colour and the rest of the field cleared
    // to the face colour.
    EXPECT_GT(count_colour_rect(style.edit_text_colour, EDIT_X, EDIT_Y, EDIT_X + 7, EDIT_Y + 7), 0);
    EXPECT_EQ(
        count_colour_rect(style.face_colour, EDIT_X + 16, EDIT_Y, EDIT_X + 8 * 60 - 1, EDIT_Y + 7),
        8 * 58 * 8);
}

TEST_F(LineEditor, ScrollsToKeepTheCursorVisible) {
    // 5 cells visible: after End on "abcdefgh" the cursor is one past the
    // end, in the last cell, showing "efgh_".
    EXPECT_EQ(edit("abcdefgh", 1, {K_END}, 5), "abcdefgh");
    EXPECT_EQ(cursor_cell(5), 4);
    // Nothing is drawn beyond the 5 cells except the trailing clear.
    EXPECT_EQ(
        count_colour_rect(style.edit_text_colour, EDIT_X + 40, EDIT_Y, EDIT_X + 80, EDIT_Y + 7), 0);
    // Home brings back the start: the cursor is in the first cell.
    EXPECT_EQ(edit("abcdefgh", 9, {K_HOME}, 5), "abcdefgh");
    EXPECT_EQ(cursor_cell(5), 0);
}

TEST_F(LineEditor, RecallBufferAcrossFields) {
    Widget* a = create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "A", ATTR_TEXT, "old", 0);
    Widget* b =
        create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "B", ATTR_Y, 20, ATTR_TEXT, "xyz", 0);
    Widget* n = create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "N", ATTR_Y, 40, ATTR_VALUE_TYPE,
                              FIELD_INTEGER, ATTR_MIN_VALUE, 0, ATTR_MAX_VALUE, 255, 0);
    open_frame(frame);
    set_client_viewport(frame);

    push_text("hello\r");
    edit_field(a);
    EXPECT_STREQ(recall_buffer, "hello");
    // Ctrl+R keeps the cursor where it was: one past "xyz", so the next
    // character overwrites the recalled "o".
    push_keys({K_CTRL_R, '!', K_ENTER});
    edit_field(b);
    EXPECT_STREQ(b->text, "hel!o");
    // The recall buffer holds the text the edit ended with, before a numeric
    // field formats its value.
    push_text("12.7\r");
    edit_field(n);
    EXPECT_STREQ(n->text, "12");
    push_keys({K_CTRL_R, K_ENTER});
    edit_field(a);
    EXPECT_STREQ(a->text, "12.7");
    EXPECT_EQ(host_input.key_count, 0);
}

TEST_F(LineEditor, IntegerFieldRangeLoop) {
    Widget* f =
        create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "Level", ATTR_VALUE_TYPE, FIELD_INTEGER,
                      ATTR_MIN_VALUE, 0, ATTR_MAX_VALUE, 255, ATTR_INT_VALUE, 42, 0);
    open_frame(frame);
    set_client_viewport(frame);
    ASSERT_STREQ(f->text, "42");
    struct Row {
        const char* what;
        std::vector<int> keys;
        const char* text;
        int int_value;
        double real_value;
    } rows[] = {
        // 300 is edited again with the cursor on its last character: Del
        // removes the final 0.
        {"above the range", {'3', '0', '0', K_ENTER, K_DEL, K_ENTER}, "30", 30, 30},
        {"truncated", {'1', '2', '.', '7', K_ENTER}, "12", 12, 12.7},
        {"below the range", {'-', '3', '.', '9', K_ENTER, '7', K_ENTER}, "7", 7, 7},
        {"upper limit", {'2', '5', '5', K_ENTER}, "255", 255, 255},
        {"not a number is 0", {'z', K_ENTER}, "0", 0, 0},
    };
    for (const Row& r : rows) {
        push_keys(r.keys);
        edit_field(f);
        EXPECT_STREQ(f->text, r.text) << r.what;
        EXPECT_EQ(f->int_value, r.int_value) << r.what;
        EXPECT_DOUBLE_EQ(f->real_value, r.real_value) << r.what;
        EXPECT_EQ(host_input.key_count, 0) << r.what;
        clear_keys();
    }
    // Emptying a two-digit text: the old integer stays and is shown again,
    // while the real value is 0.
    f->int_value = 42;
    push_keys({K_BS, K_BS, K_ENTER});
    edit_field(f);
    EXPECT_EQ(f->int_value, 42);
    EXPECT_STREQ(f->text, "42");
    EXPECT_EQ(f->real_value, 0.0);
}

TEST_F(LineEditor, RealAndTextFields) {
    Widget* r = create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "Rate", ATTR_VALUE_TYPE, FIELD_REAL,
                              ATTR_REAL_VALUE, "2.5", 0);
    Widget* t =
        create_widget(frame, WK_TEXT_FIELD, ATTR_LABEL, "Name", ATTR_Y, 20, ATTR_TEXT, "x.wav", 0);
    open_frame(frame);
    set_client_viewport(frame);
    push_text("1e3\r");
    edit_field(r);
    EXPECT_EQ(r->real_value, 1000.0);
    EXPECT_STREQ(r->text, "1000");
    // A real field takes whatever atof makes of the text, once.
    push_text("-0.125x\r");
    edit_field(r);
    EXPECT_EQ(r->real_value, -0.125);
    EXPECT_STREQ(r->text, "-0.125");
    // A text field keeps its text as typed and leaves the numbers alone.
    push_keys({K_HOME, K_DEL, K_INS, 'y', K_ENTER});
    edit_field(t);
    EXPECT_STREQ(t->text, "y.wav");
    EXPECT_EQ(t->real_value, 0.0);
    EXPECT_EQ(host_input.key_count, 0);
}
