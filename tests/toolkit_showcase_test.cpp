// Every kind of widget on one screen, with a menu and its submenu popped up
// over them, driven through the main loop. The picture is written to
// toolkit_showcase.png in the test folder for people to look at.
#include <gtest/gtest.h>

#include <string>

#include "items_bmp_fixture.h"
#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/script.h"
#include "script_guard.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/text_window.h"

namespace {

// Both stay null and zero until a menu reports a choice; a later report overwrites an earlier one,
// so the test sees only the last.
Widget* chosen_menu;
int chosen_item;

// Both menus share this procedure, so the pointer it keeps is what tells a choice in Units from
// one in Options.
void remember_choice(Widget* menu) {
    chosen_menu = menu;
    chosen_item = menu->selected;
}
// The script's last key ends the main loop through this flag; other events pass without effect.
void quit_on_q(Widget*) {
    if (event_code == 'q') quit_requested = 1;
}
void paint_rings(Widget* canvas) {
    // Each rectangle reaches r up and down but 2r to either side, so stopping below half the
    // height keeps its top and bottom edges within the canvas.
    for (int r = 4; r < canvas->height / 2; r += 6) {
        setcolor(9 + r % 6);
        rectangle(canvas->width / 2 - 2 * r, canvas->height / 2 - r, canvas->width / 2 + 2 * r,
                  canvas->height / 2 + r);
    }
    // The text takes whatever colour the loop set last.
    outtextxy(4, 4, "canvas");
}

}  // namespace

TEST(ToolkitShowcase, EveryKindOfWidgetWithAMenuAndItsSubmenu) {
    // The image button and image message below name this file, so it has to exist before they are
    // created.
    ASSERT_TRUE(write_file("showcase.bmp", make_bmp(24, 16)));
    init_toolkit(0, 0);
    style.image_palette_base = 32;  // keep the 16 standard colours

    // Submenu first, then menu, then frame: each is passed as an attribute value to the next. A
    // nullptr ends the list of strings and a final 0 the list of attributes.
    static Widget* sub =
        create_widget(nullptr, WK_MENU, ATTR_LABEL, "Units", ATTR_MENU_STRINGS, "samples",
                      "seconds", nullptr, ATTR_NOTIFY_PROC, remember_choice, 0);
    // ATTR_SUBMENU counts items from 0, so 1 hangs Units on "Time unit"; the selected field counts
    // from 1 and gives 2 for the same item.
    static Widget* menu = create_widget(nullptr, WK_MENU, ATTR_LABEL, "Options", ATTR_MENU_STRINGS,
                                        "Read signal", "Time unit", "Quit", nullptr, ATTR_SUBMENU,
                                        1, sub, ATTR_NOTIFY_PROC, remember_choice, 0);

    static Widget* controls =
        create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Controls", ATTR_X, 0, ATTR_Y, 0, ATTR_WIDTH,
                      330, ATTR_HEIGHT, 200, ATTR_MENU, menu, ATTR_EVENT_PROC, quit_on_q, 0);
    create_widget(controls, WK_BUTTON, ATTR_LABEL, "Apply", ATTR_Y, 0, 0);
    create_widget(controls, WK_BUTTON, ATTR_LABEL, "showcase.bmp", ATTR_BUTTON_IMAGE, 1, ATTR_X, 60,
                  ATTR_Y, 0, 0);
    create_widget(controls, WK_TEXT_FIELD, ATTR_LABEL, "File name", ATTR_Y, 30, ATTR_TEXT, "x.wav",
                  0);
    // A real field is given its value as text, the integer field below as a plain int.
    create_widget(controls, WK_TEXT_FIELD, ATTR_LABEL, "Segments", ATTR_Y, 45, ATTR_VALUE_TYPE,
                  FIELD_REAL, ATTR_REAL_VALUE, "9999", 0);
    create_widget(controls, WK_TEXT_FIELD, ATTR_LABEL, "FFT length", ATTR_Y, 60, ATTR_VALUE_TYPE,
                  FIELD_INTEGER, ATTR_INT_VALUE, 256, 0);
    create_widget(controls, WK_CHOICE, ATTR_LABEL, "Window", ATTR_Y, 75, ATTR_CHOICE_STRINGS,
                  "Rectang", "Triang", "Parab", nullptr, ATTR_CHOICE_EXCLUSIVE, 1,
                  ATTR_CHOICE_VALUE, 2, 0);
    // Without ATTR_CHOICE_EXCLUSIVE several choices can be on at once: 5 is binary 101, which
    // turns on "grid" and "names".
    create_widget(controls, WK_CHOICE, ATTR_LABEL, "Show", ATTR_Y, 90, ATTR_CHOICE_STRINGS, "grid",
                  "axes", "names", nullptr, ATTR_CHOICE_VALUE, 5, 0);
    create_widget(controls, WK_MESSAGE, ATTR_LABEL, "A message", ATTR_Y, 110, ATTR_FOREGROUND, 4,
                  0);
    create_widget(controls, WK_MESSAGE, ATTR_LABEL, "showcase.bmp", ATTR_MESSAGE_IMAGE, 1, ATTR_X,
                  120, ATTR_Y, 110, 0);

    static Widget* drawing = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Canvas", ATTR_X, 0,
                                           ATTR_Y, 210, ATTR_WIDTH, 330, ATTR_HEIGHT, 260, 0);
    create_widget(drawing, WK_CANVAS, ATTR_NOTIFY_PROC, paint_rings, ATTR_BACKGROUND, 0,
                  ATTR_FOREGROUND, 15, 0);

    static Widget* messages = create_widget(nullptr, WK_FRAME, ATTR_LABEL, "Messages", ATTR_X, 340,
                                            ATTR_Y, 0, ATTR_WIDTH, 299, ATTR_HEIGHT, 300, 0);
    static Widget* log = create_widget(messages, WK_TEXT_WINDOW, 0);

    open_frame(drawing);
    // The first append also opens the Messages frame. Its window is 273 pixels high, so at 8
    // pixels a line a page holds 33 lines, and 90 lines run on to a third page.
    for (int i = 1; i <= 90; i++) {
        std::string line = "Line " + std::to_string(i) + "\tof a few pages of text\n";
        text_append(log, line.c_str());
    }

    // Right press over the Controls frame at (250, 150): the menu pops up
    // there; item 2 is highlighted and its submenu opened with the right
    // button; the submenu's second item is highlighted, then chosen.
    std::string error;
    // The shot has to come before the left click, while both menus are still up. The pointer then
    // moves back over Controls, because that frame's event procedure is the one that answers q.
    ASSERT_TRUE(
        script_load("move 250 150\n"
                    "down right\nup right\nshift off\n"
                    "move 260 176\nmove 262 176\n"
                    "down right\nup right\nshift off\n"
                    "move 270 202\nmove 272 202\n"
                    "shot toolkit_showcase.png\n"
                    "down left\nup left\nshift off\n"
                    "move 100 150\nkey q\n",
                    &error))
        << error;
    {
        ScriptGuard guard;
        main_loop(controls);
    }
    // Item 2 is picked in both menus, so the number alone could not show which one reported last.
    EXPECT_EQ(chosen_menu, sub);
    EXPECT_EQ(chosen_item, 2);
    EXPECT_EQ(menu->selected, 2);
}
