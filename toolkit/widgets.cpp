// The widget constructor, the style settings and the shared drawing helpers.
#include "toolkit/widgets.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/expect.h"
#include "toolkit/events.h"

ToolkitStyle style = {
    1000,  // text window capacity
    16,    // default display length
    7,     // face colour
    2,     // pressed face colour
    15,    // light edge colour
    0,     // dark edge colour
    15,    // default background
    0,     // default foreground
    12,    // edit cursor colour, overwrite mode
    1,     // edit text colour
    14,    // edit cursor colour, insert mode
    3,     // desktop colour
    XHATCH_FILL,
    1,   // load image palette
    0,   // image palette base
    0,   // default client data
    60,  // image strip height
    40,  // tab width
    0,   // keep screen under frames
    {'\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55', '\xAA', '\x55'},
};

// ---- Allocation, with a hook for tests ----

static int allocations_to_skip = 0;
static int allocations_to_fail = 0;

void fail_allocations(int skip, int count) {
    allocations_to_skip = skip;
    allocations_to_fail = count;
}

void* toolkit_alloc(unsigned long bytes) {
    if (allocations_to_fail > 0) {
        if (allocations_to_skip > 0) {
            allocations_to_skip--;
        } else {
            allocations_to_fail--;
            return nullptr;
        }
    }
    return std::calloc(1, bytes ? bytes : 1);
}

// ---- Creation ----

void no_procedure(Widget*) {}

// The frame into whose chain new items go, and the widget that list
// strings are appended to.
static Widget* creation_frame = nullptr;
static Widget* last_created = nullptr;

static bool is_item(int kind) { return kind != WK_FRAME && kind != WK_MENU; }

static void copy_text(char* dest, const char* source) {
    std::strncpy(dest, source ? source : "", LABEL_SIZE - 1);
    dest[LABEL_SIZE - 1] = '\0';
}

static void append_to_chain(Widget* frame, Widget* item) {
    Widget* last = frame;
    while (last->next_item) last = last->next_item;
    last->next_item = item;
}

static void set_defaults(Widget* w, int kind) {
    w->width = 99;
    w->height = kind == WK_FRAME ? 99 : 12;
    w->foreground = style.default_foreground;
    w->background = style.default_background;
    w->notify_proc = no_procedure;
    w->event_proc = no_procedure;
    w->client_data = style.default_client_data;
    w->kind = kind;
    switch (kind) {
    case WK_FRAME:
        w->closable = 1;
        w->resizable = 1;
        w->min_width = 99;
        w->min_height = 99;
        break;
    case WK_TEXT_FIELD:
        w->min_value = -32767;
        w->max_value = 32767;
        w->display_length = style.default_display_length;
        w->value_type = FIELD_TEXT;
        break;
    case WK_CANVAS:
    case WK_TEXT_WINDOW:
        w->fill_width = 1;
        w->fill_height = 1;
        break;
    default: break;
    }
}

// A list holds at most MAX_STRINGS strings; more is a caller's mistake (the
// extra ones are dropped where the check is off).
static void append_string(const char* string) {
    Widget* w = last_created;
    expect(w && w->count < MAX_STRINGS);
    if (!w || w->count >= MAX_STRINGS) return;
    w->strings[w->count++] = string;
}

// Applies the tag/value pairs up to the tag 0. Unknown tags are a caller's
// mistake; where the check is off they are skipped on their own: no value is
// consumed for them.
static void apply_attributes(Widget* w, va_list args) {
    for (;;) {
        int tag = va_arg(args, int);
        if (tag == 0) return;
        switch (tag) {
        case ATTR_LABEL: copy_text(w->label, va_arg(args, const char*)); break;
        case ATTR_X: w->x = va_arg(args, int); break;
        case ATTR_Y: w->y = va_arg(args, int); break;
        case ATTR_WIDTH: w->width = va_arg(args, int); break;
        case ATTR_HEIGHT: w->height = va_arg(args, int); break;
        case ATTR_FOREGROUND: w->foreground = va_arg(args, int); break;
        case ATTR_BACKGROUND: w->background = va_arg(args, int); break;
        case ATTR_MENU: w->menu = va_arg(args, Widget*); break;
        case ATTR_NOTIFY_PROC: w->notify_proc = va_arg(args, Procedure); break;
        case ATTR_EVENT_PROC: w->event_proc = va_arg(args, Procedure); break;
        case ATTR_CLIENT_DATA: w->client_data = va_arg(args, int); break;
        case ATTR_MIN_WIDTH: w->min_width = va_arg(args, int); break;
        case ATTR_MIN_HEIGHT: w->min_height = va_arg(args, int); break;
        case ATTR_CLOSABLE: w->closable = va_arg(args, int); break;
        case ATTR_RESIZABLE: w->resizable = va_arg(args, int); break;
        case ATTR_BUTTON_IMAGE:
        case ATTR_MESSAGE_IMAGE: w->is_image = va_arg(args, int); break;
        case ATTR_TEXT: copy_text(w->text, va_arg(args, const char*)); break;
        case ATTR_REAL_VALUE: w->real_value = std::atof(va_arg(args, const char*)); break;
        case ATTR_INT_VALUE: w->int_value = va_arg(args, int); break;
        case ATTR_MIN_VALUE: w->min_value = va_arg(args, int); break;
        case ATTR_MAX_VALUE: w->max_value = va_arg(args, int); break;
        case ATTR_DISPLAY_LENGTH: w->display_length = va_arg(args, int); break;
        case ATTR_VALUE_TYPE: w->value_type = va_arg(args, int); break;
        case ATTR_CHOICE_VALUE: w->value = va_arg(args, int); break;
        case ATTR_MENU_VALUE: w->selected = va_arg(args, int); break;
        case ATTR_CHOICE_EXCLUSIVE: w->exclusive = va_arg(args, int); break;
        case ATTR_CANVAS_FILL_WIDTH:
        case ATTR_TEXT_FILL_WIDTH: w->fill_width = va_arg(args, int); break;
        case ATTR_CANVAS_FILL_HEIGHT:
        case ATTR_TEXT_FILL_HEIGHT: w->fill_height = va_arg(args, int); break;
        case ATTR_CHOICE_STRINGS:
        case ATTR_MENU_STRINGS:
            for (const char* s = va_arg(args, const char*); s; s = va_arg(args, const char*))
                append_string(s);
            break;
        case ATTR_SUBMENU: {
            int index = va_arg(args, int);
            Widget* submenu = va_arg(args, Widget*);
            if (index >= 0 && index < MAX_STRINGS) w->submenus[index] = submenu;
            break;
        }
        default: expect(!"create_widget: unknown attribute tag"); break;
        }
    }
}

Widget* create_widget(Widget* parent, int kind, ...) {
    expect(kind >= WK_FRAME && kind <= WK_MENU);
    creation_frame = parent;
    Widget* w = static_cast<Widget*>(toolkit_alloc(sizeof(Widget)));
    if (!w) return nullptr;
    set_defaults(w, kind);
    if (kind == WK_TEXT_WINDOW) {
        // The buffer comes first, so a failure leaves nothing in a chain.
        w->capacity = style.text_window_capacity;
        w->buffer = static_cast<char*>(toolkit_alloc(w->capacity + 1UL));
        if (!w->buffer) {
            std::free(w);
            return nullptr;
        }
    }
    // An item with no frame to go into is a caller's mistake; where the check
    // is off it is kept out of any chain rather than crashing.
    expect(!is_item(kind) || creation_frame);
    if (is_item(kind) && creation_frame) append_to_chain(creation_frame, w);
    last_created = w;
    if (kind == WK_FRAME) creation_frame = w;
    w->owner = creation_frame;

    va_list args;
    va_start(args, kind);
    apply_attributes(w, args);
    va_end(args);
    return w;
}

// ---- Drawing helpers ----

void face_fill(int colour) {
    if (getmaxcolor() == 1)
        setfillpattern(style.monochrome_face_pattern, colour);
    else
        setfillstyle(SOLID_FILL, colour);
}

void bevel_box(int x, int y, int w, int h, int pressed, int filled) {
    int right = x + w;
    int bottom = y + h;
    int upper_left = pressed ? style.dark_edge_colour : style.light_edge_colour;
    int lower_right = pressed ? style.light_edge_colour : style.dark_edge_colour;
    if (filled) {
        face_fill(pressed ? style.pressed_face_colour : style.face_colour);
        bar(x + 1, y + 1, right - 1, bottom - 1);
    }
    moveto(x, bottom);
    setcolor(upper_left);
    lineto(x, y);
    lineto(right, y);
    setcolor(lower_right);
    lineto(right, bottom);
    lineto(x, bottom);
}

void beep() {
    sound(1000);
    delay(10);
    nosound();
    frame_ok = 0;
}
