// The toolkit's start-up, its pointer with the arrow it draws, and the one
// main loop that turns input into event codes and dispatches them.
#pragma once

#include <string>

#include "platform/scan_codes.h"
#include "toolkit/widgets.h"

// ---- Event codes ----
enum {
    EV_MOTION = 256,         // the pointer moved, no button down
    EV_DRAG = 257,           // the pointer moved with a button down
    EV_WHEEL_UP = 258,       // one notch of the wheel away from the user
    EV_WHEEL_DOWN = 259,     // one notch towards the user
    EV_FILE_DROPPED = 260,   // a file was dropped on the window (dropped_file)
    EV_EXTENDED_KEY = 2000,  // + the scan code of an extended key
    EV_BUTTON_CHANGE = 1000  // + 10 x old buttons + new buttons
};
enum { EV_LEFT_PRESS = 1001, EV_RIGHT_PRESS = 1002, EV_MIDDLE_PRESS = 1004 };
// The arrow keys the plots move their amplitude range with.
enum { EV_KEY_UP = EV_EXTENDED_KEY + SCAN_UP, EV_KEY_DOWN = EV_EXTENDED_KEY + SCAN_DOWN };
// A letter key's code in upper case, so the plots' letter commands take
// either case; every other code as it is.
inline int upper_case_key(int code) {
    return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// The name of the file of the last EV_FILE_DROPPED.
extern std::string dropped_file;

// ---- Pointer state ----
extern int pointer_x, pointer_y;
extern int pointer_buttons;  // 1 left, 2 right, 4 middle (or shifted)

// ---- Event globals ----
extern int event_code;        // -1 while waiting
extern int event_x, event_y;  // relative to the widget dispatched to
extern int event_buttons;
extern Widget* event_item;
extern Widget* top_frame;
extern int quit_requested;
extern int frame_ok;

// Enters graphics mode (BGI autodetection with 0, 0), prepares the pointer
// and paints the desktop. Exits with status 1 when graphics mode fails.
void init_toolkit(int driver, int mode);
// Opens first_frame and runs the loop until quit_requested.
void main_loop(Widget* first_frame);
// Nonzero when a key is waiting for the application.
int key_pending();
// Nonzero when Esc has been pressed: for a long run that the user may stop.
// Takes that Esc out of the keyboard buffer and leaves any other key there,
// in order, for the loop.
int escape_pressed();

void poll_pointer();
void show_pointer();
void hide_pointer();
void move_pointer(int x, int y);
void wait_buttons_up();
// Runs a notify, paint or event procedure in the top frame's viewport with
// the arrow hidden, then restores the drawing state.
void call_procedure(Procedure proc, Widget* widget);

// True in keyboard mode (no mouse driver).
bool keyboard_pointer_mode();

// The open frame under the pointer, the top one first; none over the desktop.
Widget* frame_under_pointer();
// Keys that act wherever the pointer is: the loop hands every key event to
// this procedure first, with the frame under the pointer (or none); when it
// returns nonzero it has taken the key, and the key goes no further.
typedef int (*KeyProcedure)(Widget* frame_under_pointer);
extern KeyProcedure global_key_proc;
// Called with each file dropped on the window, wherever it was dropped;
// dropped files are ignored without one.
extern Procedure file_drop_proc;
