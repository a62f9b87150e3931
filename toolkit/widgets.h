// The toolkit's widget record, its constructor and the style settings.
//
// Every object on the screen (frame, button, text field, choice row,
// message, canvas, text window, menu) is one Widget, tagged by its kind.
// Widgets are created once with create_widget and never freed; the
// application reads and writes their public fields directly.
#pragma once

#include "platform/graphics.h"

enum WidgetKind {
    WK_FRAME = 0,
    WK_BUTTON = 1,
    WK_TEXT_FIELD = 2,
    WK_CHOICE = 3,
    WK_MESSAGE = 4,
    WK_CANVAS = 5,
    WK_TEXT_WINDOW = 6,
    WK_MENU = 7
};

enum FieldValueType { FIELD_TEXT = 0, FIELD_REAL = 1, FIELD_INTEGER = 2 };

// Attribute tags of create_widget; the list ends with the tag 0.
enum AttributeTag {
    ATTR_LABEL = 8,
    ATTR_X = 9,
    ATTR_Y = 10,
    ATTR_WIDTH = 11,
    ATTR_HEIGHT = 12,
    ATTR_FOREGROUND = 13,
    ATTR_BACKGROUND = 14,
    ATTR_MENU = 17,
    ATTR_NOTIFY_PROC = 18,
    ATTR_EVENT_PROC = 19,
    ATTR_CLIENT_DATA = 20,
    ATTR_MIN_WIDTH = 25,
    ATTR_MIN_HEIGHT = 26,
    ATTR_CLOSABLE = 28,
    ATTR_RESIZABLE = 29,
    ATTR_BUTTON_IMAGE = 31,
    ATTR_MESSAGE_IMAGE = 33,
    ATTR_TEXT = 35,
    ATTR_REAL_VALUE = 36,
    ATTR_INT_VALUE = 37,
    ATTR_MIN_VALUE = 38,
    ATTR_MAX_VALUE = 39,
    ATTR_DISPLAY_LENGTH = 40,
    ATTR_VALUE_TYPE = 41,
    ATTR_CHOICE_VALUE = 43,
    ATTR_CHOICE_STRINGS = 44,
    ATTR_CHOICE_EXCLUSIVE = 45,
    ATTR_CANVAS_FILL_WIDTH = 46,
    ATTR_CANVAS_FILL_HEIGHT = 47,
    ATTR_TEXT_FILL_WIDTH = 48,
    ATTR_TEXT_FILL_HEIGHT = 49,
    ATTR_MENU_VALUE = 59,
    ATTR_MENU_STRINGS = 60,
    ATTR_SUBMENU = 61
};

enum {
    LABEL_SIZE = 60,  // label and text buffers: at most 59 characters
    MAX_STRINGS = 20  // strings of a choice or a menu
};

struct Widget;
struct ImageStore;
typedef void (*Procedure)(Widget* widget);

struct Widget {
    // ---- Common part ----
    char label[LABEL_SIZE];
    int x, y;           // frame: on the screen; item: in the client area
    int width, height;  // right edge x + width, bottom edge y + height
    int foreground;
    int background;
    Widget* owner;          // creation frame (a frame: itself)
    Widget* next_item;      // item chain; for a frame its first item
    Widget* menu;           // popped up by the right button
    Procedure notify_proc;  // a canvas's paint procedure
    Procedure event_proc;
    int client_data;
    int kind;

    // ---- Frame ----
    Widget* stack_prev;  // towards the top of the ring of open frames
    Widget* stack_next;  // towards the bottom
    ImageStore* saved_under;
    int min_width, min_height;
    int overlap_mark;
    int is_open;
    int closable;
    int resizable;
    Widget* default_item;  // the frame itself means its title bar
    viewporttype viewport;

    // ---- Button, message ----
    int is_image;  // nonzero: label names a .bmp file
    ImageStore* image_cache;

    // ---- Text field ----
    char text[LABEL_SIZE];
    double real_value;
    int int_value;
    int min_value, max_value;
    int display_length;
    int value_type;

    // ---- Choice, menu ----
    int count;
    union {
        int value;     // choice: selected index, or the toggle bit mask
        int selected;  // menu: item last highlighted or chosen, 0 none
    };
    const char* strings[MAX_STRINGS];
    Widget* submenus[MAX_STRINGS];  // menu: submenu of item i is element i-1
    int exclusive;                  // choice: one-of-N when nonzero

    // ---- Canvas, text window ----
    int fill_width, fill_height;

    // ---- Text window ring buffer ----
    int pen_x, pen_y;
    int capacity;
    int draw_pos;
    int ring_start;
    int top_pos;
    int ring_end;
    int text_width;
    char* buffer;
};

// create_widget(parent, kind, tag, value, ..., 0): parent is the frame that
// receives an item (null for frames and menus). Returns null when memory
// runs out.
Widget* create_widget(Widget* parent, int kind, ...);

// The procedure that does nothing: the default of both procedure fields.
void no_procedure(Widget* widget);

// ---- Style settings ----
struct ToolkitStyle {
    int text_window_capacity;
    int default_display_length;
    int face_colour;
    int pressed_face_colour;
    int light_edge_colour;
    int dark_edge_colour;
    int default_background;
    int default_foreground;
    int edit_cursor_overwrite_colour;
    int edit_text_colour;
    int edit_cursor_insert_colour;
    int desktop_colour;
    int desktop_pattern;
    int load_image_palette;
    int image_palette_base;
    int default_client_data;
    int image_strip_height;
    int tab_width;
    int keep_screen_under_frames;
    char monochrome_face_pattern[8];
};

extern ToolkitStyle style;

// ---- Drawing helpers shared by every kind ----
// Sets the fill for a face in the given colour (a pattern on a two-colour
// display).
void face_fill(int colour);
// The toolkit's one 3-D shape, covering x..x+w by y..y+h. Leaves the current
// colour set to the lower-right edge colour.
void bevel_box(int x, int y, int w, int h, int pressed, int filled);
// The out-of-memory signal: a short 1000 Hz tone, and frame_ok cleared.
void beep();

// Tests can make allocations of the toolkit fail: the next `count` record,
// buffer or picture allocations after `skip` successful ones return null.
void fail_allocations(int skip, int count);
// Every allocation of the toolkit goes through here.
void* toolkit_alloc(unsigned long bytes);
