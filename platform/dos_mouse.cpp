// The mouse driver's services over the host pointer.
#include <cstdlib>
#include <cstring>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"

namespace {
struct MouseDriver {
    bool forced_off;
    // Inclusive pixel limits; set_range keeps each min at or below its max, which clamp relies on.
    int min_x, max_x, min_y, max_y;
};
}  // namespace

static MouseDriver mouse = {false, 0, SCREEN_WIDTH - 1, 0, SCREEN_HEIGHT - 1};

void mouse_set_no_driver(bool no_driver) { mouse.forced_off = no_driver; }

// The flag wins over the environment, where only exactly "1" turns the mouse off; "0" or an empty
// value leaves it on.
static bool no_driver() {
    if (mouse.forced_off) return true;
    const char* value = std::getenv("SONOLYX_NO_MOUSE");
    return value && std::strcmp(value, "1") == 0;
}

// Restores the full-screen ranges, so callers must set their own afterwards; without a driver the
// ranges stay untouched.
int mouse_reset() {
    if (no_driver()) return 0;
    mouse.min_x = 0;
    mouse.max_x = SCREEN_WIDTH - 1;
    mouse.min_y = 0;
    mouse.max_y = SCREEN_HEIGHT - 1;
    return 3;
}

// The driver swaps limits given in the wrong order.
static void set_range(int a, int b, int* low, int* high) {
    *low = a < b ? a : b;
    *high = a < b ? b : a;
}

void mouse_set_x_range(int min_x, int max_x) {
    set_range(min_x, max_x, &mouse.min_x, &mouse.max_x);
}
void mouse_set_y_range(int min_y, int max_y) {
    set_range(min_y, max_y, &mouse.min_y, &mouse.max_y);
}

void mouse_set_ratio(int, int) {}

static int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// Clamps only the values handed out; the host pointer keeps its real place.
void mouse_read(int* buttons, int* x, int* y) {
    *buttons = host_input.buttons;
    *x = clamp(host_input.pointer_x, mouse.min_x, mouse.max_x);
    *y = clamp(host_input.pointer_y, mouse.min_y, mouse.max_y);
}

// Reading clears the count, so each notch is reported once.
int mouse_read_wheel() {
    int notches = host_input.wheel;
    host_input.wheel = 0;
    return notches;
}

void mouse_set_position(int x, int y) {
    // The second clamp matters when a range passes the screen: with 0..1000, x = 900 survives the
    // first and becomes 639.
    x = clamp(clamp(x, mouse.min_x, mouse.max_x), 0, SCREEN_WIDTH - 1);
    y = clamp(clamp(y, mouse.min_y, mouse.max_y), 0, SCREEN_HEIGHT - 1);
    host_input.pointer_x = x;
    host_input.pointer_y = y;
    display_warp_pointer(x, y);
}
