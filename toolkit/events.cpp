// Start-up, the pointer and its arrow, and the main loop.
#include "toolkit/events.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/host_input.h"
#include "toolkit/draw.h"
#include "toolkit/frames.h"
#include "toolkit/items.h"
#include "toolkit/menus.h"
#include "toolkit/text_window.h"

// Turns mouse, keyboard, wheel and dropped-file input into one event code at a time and hands it
// to the item or frame under the pointer. main_loop alternates wait_for_event, which polls until
// event_code is no longer negative, with dispatch_event, which finds the target and makes event_x
// and event_y relative to it. The arrow is painted into the screen itself, so code that draws has
// to hide it first; wait_for_event shows it again. init_toolkit has to run before the rest,
// because it enters graphics mode and sizes the arrow's save buffer.
int pointer_x, pointer_y;
int pointer_buttons;

int event_code = -1;
int event_x, event_y;
int event_buttons;
Widget* event_item;
Widget* top_frame;
int quit_requested;
int frame_ok = 1;
KeyProcedure global_key_proc = nullptr;
Procedure file_drop_proc = nullptr;
std::string dropped_file;

// ---- Pointer state kept by this file ----
static int cursor_x, cursor_y;
static int cursor_shown;
// The pixels under the arrow, valid only while cursor_shown is set and only for the place
// cursor_x, cursor_y.
static std::vector<unsigned char> cursor_save;
static int no_mouse_driver;
static int key_step = 8;
// Set when the keyboard poll has seen a key it has no use for. The key itself is still in the BIOS
// buffer.
static int key_left_for_application;
// Notches read from the driver and not yet given out as events.
static int wheel_pending;

// With the mouse these keys turn a press into button 4; in keyboard mode they keep a button down
// from one poll to the next.
enum { SHIFT_OR_CAPS = SHIFT_RIGHT | SHIFT_LEFT | SHIFT_CAPS_LOCK };

bool keyboard_pointer_mode() { return no_mouse_driver != 0; }

// ---- Start-up ----

static void prepare_pointer() {
    pointer_buttons = 0;
    pointer_x = getmaxx() / 2;
    pointer_y = getmaxy() / 2;
    cursor_shown = 0;
    key_left_for_application = 0;
    wheel_pending = 0;
    no_mouse_driver = mouse_reset() == 0;
    if (!no_mouse_driver) {
        mouse_set_x_range(0, getmaxx());
        mouse_set_y_range(0, getmaxy());
        mouse_set_ratio(8, 8);
        mouse_set_position(pointer_x, pointer_y);
    }
    // The corners are inclusive, so this holds 10 by 10 pixels. The size depends on the graphics
    // mode, so it can be computed only after initgraph.
    cursor_save.assign(imagesize(0, 0, 9, 9), 0);
    cursor_x = pointer_x;
    cursor_y = pointer_y;
    key_step = 8;
}

void init_toolkit(int driver, int mode) {
    char path[256] = "";
    if (const char* tcbgi = std::getenv("TCBGI")) {
        // The copy stops one byte short of the zero-filled array, so a longer path is cut at 255
        // characters and stays terminated.
        std::strncpy(path, tcbgi, sizeof path - 1);
    }
    initgraph(&driver, &mode, path);
    // Reading graphresult resets it, so the code is kept for both the test and the message.
    int code = graphresult();
    if (code != grOk) {
        closegraph();
        std::puts(grapherrormsg(code));
        std::exit(1);
    }
    prepare_pointer();
    if (!style.keep_screen_under_frames) {
        setfillstyle(style.desktop_pattern, style.desktop_colour);
        bar(0, 0, getmaxx(), getmaxy());
    }
    insert_mode = 0;
    top_frame = nullptr;
}

// ---- The arrow ----

static const int arrow_points[7][2] = {{0, 0}, {9, 0}, {7, 2}, {9, 4}, {4, 9}, {2, 7}, {0, 9}};

void show_pointer() {
    if (cursor_shown) return;
    viewporttype saved;
    getviewsettings(&saved);
    int saved_colour = getcolor();
    // getimage counts from the viewport's corner, so the full screen is selected to make cursor_x
    // and cursor_y absolute.
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    int right = cursor_x + 9 < getmaxx() ? cursor_x + 9 : getmaxx();
    getimage(cursor_x, cursor_y, right, cursor_y + 9, cursor_save.data());
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, BLACK);
    // The arrow's own viewport clips it at the screen's right and bottom.
    setviewport(cursor_x, cursor_y, getmaxx(), getmaxy(), 1);
    int points[14];
    for (int i = 0; i < 7; i++) {
        points[2 * i] = arrow_points[i][0];
        points[2 * i + 1] = arrow_points[i][1];
    }
    fillpoly(7, points);
    setviewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
    setcolor(saved_colour);
    cursor_shown = 1;
}

void hide_pointer() {
    if (!cursor_shown) return;
    viewporttype saved;
    getviewsettings(&saved);
    setviewport(0, 0, getmaxx(), getmaxy(), 1);
    putimage(cursor_x, cursor_y, cursor_save.data(), COPY_PUT);
    setviewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
    cursor_shown = 0;
}

void move_pointer(int x, int y) {
    int was_shown = cursor_shown;
    // The arrow must go before cursor_x and cursor_y change, or the saved pixels would be put back
    // at the new place.
    hide_pointer();
    if (x < 0) x = 0;
    if (x > getmaxx()) x = getmaxx();
    if (y < 0) y = 0;
    if (y > getmaxy()) y = getmaxy();
    cursor_x = pointer_x = x;
    cursor_y = pointer_y = y;
    // The driver is told the clamped position too, so that its next reading agrees and is not
    // taken for motion.
    if (!no_mouse_driver) mouse_set_position(x, y);
    if (was_shown) show_pointer();
}

// ---- Reading the pointer ----

static void poll_mouse() {
    int buttons, x, y;
    mouse_read(&buttons, &x, &y);
    // Shift with the left button gives 4 instead of 1, so the press arrives as 1004,
    // EV_MIDDLE_PRESS.
    if (buttons && (bios_shift_flags() & SHIFT_OR_CAPS)) buttons = 4;
    pointer_buttons = buttons;
    pointer_x = x;
    pointer_y = y;
    // The comparison is with the arrow's place, since pointer_x and pointer_y have just been
    // overwritten.
    if (x != cursor_x || y != cursor_y) move_pointer(x, y);
    wheel_pending += mouse_read_wheel();
}

// Without a mouse driver the keyboard drives the pointer: Enter, Space and
// Esc are the left, right and middle buttons, the arrow keys move it by the
// key step, Home, PgUp and PgDn set the step. Other keys are left for the
// application.
static void poll_keyboard_pointer() {
    int flags = bios_shift_flags();
    // Scroll Lock suspends keyboard steering: keys stay in the buffer and key_pending reports them
    // through kbhit.
    if (flags & SHIFT_SCROLL_LOCK) return;
    // Without Shift or Caps Lock a button lasts one poll: Enter gives 1001, and the next poll,
    // with no new key, gives 1010. With one of them on, the button stays down until its key
    // toggles it again.
    if (!(flags & SHIFT_OR_CAPS)) pointer_buttons = 0;
    // A key left for the application that it never asked for is dropped.
    if (key_left_for_application) bios_key_read();
    key_left_for_application = 0;

    int word;
    // This only looks at the key. Keys that steer the pointer are removed by the read at the end;
    // the default case returns before it and leaves its key queued.
    if (!bios_key_ready(&word)) return;
    switch (word >> 8) {
    case SCAN_ESC: pointer_buttons ^= 4; break;
    case SCAN_ENTER: pointer_buttons ^= 1; break;
    case SCAN_SPACE: pointer_buttons ^= 2; break;
    case SCAN_HOME: key_step = 1; break;
    case SCAN_PGUP: key_step = 32; break;
    case SCAN_PGDN: key_step = 8; break;
    case SCAN_UP: move_pointer(pointer_x, pointer_y - key_step); break;
    case SCAN_DOWN: move_pointer(pointer_x, pointer_y + key_step); break;
    case SCAN_LEFT: move_pointer(pointer_x - key_step, pointer_y); break;
    case SCAN_RIGHT: move_pointer(pointer_x + key_step, pointer_y); break;
    default: key_left_for_application = 1; return;
    }
    bios_key_read();
}

void poll_pointer() {
    input_poll();
    if (no_mouse_driver)
        poll_keyboard_pointer();
    else
        poll_mouse();
}

// While the keyboard steers a visible arrow, a key counts only after a poll has passed it over.
// Clearing the flag here keeps the next poll from discarding the key before the caller reads it.
// With the arrow hidden, as during a procedure, kbhit answers directly.
int key_pending() {
    if (no_mouse_driver && cursor_shown && !(bios_shift_flags() & SHIFT_SCROLL_LOCK)) {
        int pending = key_left_for_application;
        key_left_for_application = 0;
        return pending;
    }
    key_left_for_application = 0;
    return kbhit();
}

int escape_pressed() {
    enum { ESC = 27 };
    return key_pending() && host_take_key(ESC) ? 1 : 0;
}

void wait_buttons_up() {
    do poll_pointer();
    while (pointer_buttons != 0);
}

// ---- Procedures ----

void call_procedure(Procedure proc, Widget* widget) {
    if (proc == no_procedure || proc == nullptr) return;
    viewporttype saved;
    getviewsettings(&saved);
    // There is no top frame when the last one has just closed; its notify procedure then runs in
    // the full-screen viewport that close_frame set.
    if (top_frame) {
        const viewporttype& v = top_frame->viewport;
        setviewport(v.left, v.top, v.right, v.bottom, v.clip);
    }
    hide_pointer();
    begin_holding_text();
    proc(widget);
    end_holding_text();
    setviewport(saved.left, saved.top, saved.right, saved.bottom, saved.clip);
    // These go back to fixed defaults, not to the values before the call; the colour and fill
    // style are left as the procedure set them.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setwritemode(COPY_PUT);
}

// ---- The main loop ----

// One notch of the wheel a time, after the motion that came with it.
static int wheel_event() {
    // The caller makes sure the count is not zero. A count of 3 gives three EV_WHEEL_UP events,
    // and -2 gives two EV_WHEEL_DOWN.
    if (wheel_pending > 0) {
        wheel_pending--;
        return EV_WHEEL_UP;
    }
    wheel_pending++;
    return EV_WHEEL_DOWN;
}

// Takes the pointer's position from the mouse without looking at its
// buttons and without an event of its own. A key that stopped a paint (no
// poll happens during one) then goes to what lies under the pointer now,
// not where the paint began; a later poll sees no motion.
static void refresh_pointer_position() {
    if (no_mouse_driver) return;
    int buttons, x, y;
    mouse_read(&buttons, &x, &y);
    pointer_x = x;
    pointer_y = y;
    if (x != cursor_x || y != cursor_y) move_pointer(x, y);
}

static void wait_for_event() {
    show_pointer();
    event_code = -1;
    while (event_code < 0) {
        if (wheel_pending != 0) {
            event_code = wheel_event();
        } else if (host_take_dropped_file(&dropped_file)) {
            event_code = EV_FILE_DROPPED;
        } else if (key_pending()) {
            refresh_pointer_position();
            event_code = getch();
            // An extended key arrives as 0 followed by its scan code, so the up arrow becomes
            // EV_EXTENDED_KEY + SCAN_UP.
            if (event_code == 0) event_code = EV_EXTENDED_KEY + getch();
        } else {
            int old_buttons = pointer_buttons;
            int old_x = pointer_x, old_y = pointer_y;
            poll_pointer();
            // A button change wins over motion seen in the same poll. From none to right is 1000 +
            // 0 + 2 = 1002; letting go of left is 1000 + 10 + 0 = 1010.
            if (pointer_buttons != old_buttons)
                event_code = EV_BUTTON_CHANGE + 10 * old_buttons + pointer_buttons;
            else if (pointer_x != old_x || pointer_y != old_y)
                event_code = pointer_buttons ? EV_DRAG : EV_MOTION;
        }
    }
}

static bool frame_contains_pointer(const Widget* f) {
    return pointer_x >= f->x && pointer_x <= f->x + f->width && pointer_y >= f->y &&
           pointer_y <= f->y + f->height;
}

// Walks the ring downwards from the top frame, so where frames overlap the uppermost one is found.
Widget* frame_under_pointer() {
    Widget* f = top_frame;
    if (!f) return nullptr;
    do {
        if (f->is_open && frame_contains_pointer(f)) return f;
        f = f->stack_next;
    } while (f != top_frame);
    return nullptr;
}

static Widget* item_under_pointer(Widget* frame) {
    // Only inside the client area.
    if (event_x < 0 || event_x > frame->width - 2 * FRAME_BORDER) return nullptr;
    // Both limits are inclusive: a frame 200 wide and 100 high accepts x from 0 to 190 and y from
    // 0 to 73.
    if (event_y < 0 || event_y > frame->height - FRAME_CLIENT_TOP - FRAME_BORDER) return nullptr;
    for (Widget* item = frame->next_item; item; item = item->next_item) {
        if (item->x <= event_x && event_x <= item->x + item->width && item->y <= event_y &&
            event_y <= item->y + item->height)
            return item;
    }
    return nullptr;
}

// The old buttons fill the tens digit, so it is zero only when none was down. A release such as
// 1010, or a second button added to the first (1013), fails the test.
static bool is_press_from_no_button(int code) { return code >= 1001 && code <= 1009; }

static bool is_key_event(int code) {
    return (code > 0 && code < EV_MOTION) || code >= EV_EXTENDED_KEY;
}

static void dispatch_to_item(Widget* item) {
    set_client_viewport(top_frame);
    event_x -= item->x;
    event_y -= item->y;
    if (event_code == EV_LEFT_PRESS) {
        // The handlers below draw outside call_procedure, which would otherwise hide the arrow.
        hide_pointer();
        switch (item->kind) {
        case WK_BUTTON: press_button(item); break;
        case WK_TEXT_FIELD: edit_field(item); break;
        case WK_CHOICE: select_choice(item); break;
        case WK_TEXT_WINDOW: text_window_press(item); break;
        default: break;
        }
        // The built-in handling is finished by now, so the procedure sees its result. A canvas
        // gets the press through event_proc, the other kinds through notify_proc.
        call_procedure(item->kind == WK_CANVAS ? item->event_proc : item->notify_proc, item);
    } else if (event_code == EV_RIGHT_PRESS && item->menu) {
        popup_menu(item->menu);
    } else {
        // The wheel scrolls a text window a few lines a notch.
        if (item->kind == WK_TEXT_WINDOW &&
            (event_code == EV_WHEEL_UP || event_code == EV_WHEEL_DOWN)) {
            hide_pointer();
            text_window_wheel(item,
                              event_code == EV_WHEEL_UP ? -TEXT_WHEEL_LINES : TEXT_WHEEL_LINES);
        }
        call_procedure(item->event_proc, item);
    }
}

// Returns true when the event should be looked at again (a press raised a
// lower frame and now acts on it).
static bool dispatch_to_frame(Widget* frame) {
    // Keys, motion, releases and the wheel go to the frame's procedure without raising it, even
    // when it is not the top frame.
    if (!is_press_from_no_button(event_code)) {
        call_procedure(frame->event_proc, frame);
        return false;
    }
    if (frame != top_frame) {
        open_frame(frame);
        return frame_ok != 0;
    }
    if (event_code == EV_RIGHT_PRESS && frame->menu) {
        popup_menu(frame->menu);
    } else if (event_code > EV_RIGHT_PRESS && frame->closable) {
        // Waiting first uses up the release, which would otherwise become an event for whatever
        // lies under the closed frame.
        wait_buttons_up();
        close_frame(frame);
    } else if (event_code == EV_LEFT_PRESS) {
        move_or_resize_frame(frame);
    }
    return false;
}

static void dispatch_event() {
    for (;;) {
        Widget* frame = frame_under_pointer();
        if (!frame) return;
        // For a frame at 100, 50 and the pointer at 130, 90 this gives 25, 18, counted from the
        // corner of the client area.
        event_x = pointer_x - frame->x - FRAME_BORDER;
        event_y = pointer_y - frame->y - FRAME_CLIENT_TOP;
        // Items of a lower frame are not looked up. A press there first raises the frame, and the
        // next pass of the loop finds the item.
        event_item = frame == top_frame ? item_under_pointer(frame) : nullptr;
        if (event_item) {
            dispatch_to_item(event_item);
            return;
        }
        if (!dispatch_to_frame(frame)) return;
    }
}

void main_loop(Widget* first_frame) {
    open_frame(first_frame);
    if (!frame_ok) return;
    wait_buttons_up();
    // Cleared after the first frame is open; close_frame sets it again when the last frame goes.
    quit_requested = 0;
    for (;;) {
        wait_for_event();
        event_buttons = pointer_buttons;
        if (event_code == EV_FILE_DROPPED) {
            if (file_drop_proc) call_procedure(file_drop_proc, top_frame);
            if (quit_requested) return;
            continue;
        }
        if (is_key_event(event_code) && global_key_proc) {
            Widget* frame = frame_under_pointer();
            // The key procedure is called directly, so it gets the viewport here, but the arrow is
            // still on the screen while it runs.
            if (top_frame) set_top_frame_viewport();
            if (global_key_proc(frame)) {
                if (quit_requested) return;
                continue;
            }
        }
        dispatch_event();
        if (quit_requested) return;
    }
}
