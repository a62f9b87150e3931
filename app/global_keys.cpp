/*
 * Acts on the key in event_code and tells the caller whether it was used; Esc counts as used only
 * while the Help window is open.
 */
#include "app/global_keys.h"

#include "app/help_window.h"
#include "app/screen_save.h"
#include "toolkit/events.h"

enum { KEY_ESC = 27, KEY_CTRL_S = 19, KEY_F1 = EV_EXTENDED_KEY + SCAN_F1 };

int program_key(Widget* under_pointer) {
    switch (event_code) {
    case KEY_F1: show_help(under_pointer); return 1;
    case KEY_CTRL_S: save_screen(); return 1;
    case KEY_ESC:
        if (!help_frame || !help_frame->is_open) return 0;
        close_help();
        return 1;
    default: return 0;
    }
}
