// The state of the input hardware as the platform layer sees it: pointer,
// buttons, the BIOS-style key buffer and the shift flags. Filled either by
// the window system (display_pump_events) or by a session script
// (platform/script.h), and read by the mouse and keyboard services of
// platform/dos.h.
#pragma once

#include <string>

enum {
    SHIFT_RIGHT = 0x01,
    SHIFT_LEFT = 0x02,
    SHIFT_CTRL = 0x04,
    SHIFT_ALT = 0x08,
    SHIFT_SCROLL_LOCK = 0x10,
    SHIFT_NUM_LOCK = 0x20,
    SHIFT_CAPS_LOCK = 0x40
};

enum { KEY_BUFFER_SIZE = 64 };

struct HostInput {
    int pointer_x, pointer_y;  // screen pixels, before the driver's ranges
    int buttons;               // 1 left, 2 right, 4 middle
    int shift_flags;           // SHIFT_... bits
    int wheel;                 // notches not yet read: + away from the user, - towards
    // Ring of (scan code << 8) | character words, as the BIOS keeps them.
    unsigned short keys[KEY_BUFFER_SIZE];
    int key_head, key_count;
};

extern HostInput host_input;

// Appends a key; a full buffer drops it (the BIOS beeps, we stay quiet).
void host_push_key(int scan_code, int character);
bool host_peek_key(int* word);
bool host_pop_key(int* word);
// Removes the first key whose character is `character`, wherever it is in
// the buffer; the keys before and after it stay in order.
bool host_take_key(int character);

// Adds a scroll of `amount` notches (a wheel gives whole ones, a trackpad
// fractions) to *fraction and returns the whole notches it now holds, toward
// zero, leaving the rest in *fraction; ten tenths make a notch.
int wheel_notches(float* fraction, float amount);

// A file dropped on the window, kept until the program takes it; files
// dropped one after another are taken in order.
void host_drop_file(const char* path);
bool host_take_dropped_file(std::string* path);

// One poll of the input hardware: lets the window system's events (or the
// script's next step) change the state, presents the screen when due, and
// when nothing is happening sleeps a few milliseconds so an idle program
// does not spin a core. The toolkit's pointer poll calls it once per poll;
// blocking key reads call it while they wait.
void input_poll();

// Cheap periodic service for hot paths (kbhit, key_pending): at most every
// few milliseconds pumps the window system and presents when due.
void input_service();

// Text appended to a text window; a session runner prints it.
void transcript_append(const char* text);
void set_transcript_sink(void (*sink)(const char* text));
