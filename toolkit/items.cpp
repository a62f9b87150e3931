// Panel items: buttons, text fields, choice rows and messages; how each is
// drawn, what a left press does to it, and set_label on an item.
//
// Drawing recomputes `width` (the hit-test width) every time. Labels of
// fields and choices, and pictures, are drawn only in full mode.
#include "toolkit/items.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "toolkit/bmp_picture.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/number_text.h"

static int label_width(const Widget* item) { return 8 * (int)std::strlen(item->label) + 4; }

static void draw_label(const Widget* item) {
    setcolor(item->foreground);
    outtextxy(item->x + 3, item->y + 3, item->label);
}

static void draw_button(Widget* b, int pressed) {
    if (!b->is_image) {
        b->width = label_width(b);
        bevel_box(b->x, b->y, b->width, b->height, pressed, 1);
        draw_label(b);
        return;
    }
    // A missing picture leaves the box at the button's created size.
    if (draw_full_mode &&
        show_picture(b->x + 3, b->y + 3, &b->width, &b->height, &b->image_cache, b->label)) {
        b->width += 6;
        b->height += 6;
    }
    // Not filled, so the picture stays.
    bevel_box(b->x, b->y, b->width, b->height, pressed, 0);
}

static void draw_message(Widget* m) {
    if (m->is_image) {
        if (draw_full_mode)
            show_picture(m->x, m->y, &m->width, &m->height, &m->image_cache, m->label);
        return;
    }
    m->width = label_width(m);
    draw_label(m);
}

// A real field shows its value as number_text writes it; when that text
// would lose digits of the value and the field's own text (as the user
// typed it) holds the value exactly, the typed text stays.
static void format_value(Widget* f) {
    if (f->value_type == FIELD_INTEGER) {
        std::snprintf(f->text, LABEL_SIZE, "%d", f->int_value);
    } else if (f->value_type == FIELD_REAL) {
        char shown[LABEL_SIZE];
        number_text(shown, sizeof shown, f->real_value);
        bool exact = std::atof(shown) == f->real_value;
        if (exact || std::atof(f->text) != f->real_value) std::strcpy(f->text, shown);
    }
}

// The field's text sits 3 pixels above its label, on a raised underline.
static void draw_field(Widget* f) {
    f->width = label_width(f);
    if (draw_full_mode) draw_label(f);
    format_value(f);
    int box_width = 8 * f->display_length + 4;
    int left = f->x + f->width;
    bevel_box(left, f->y + 10, box_width, 2, 0, 1);
    face_fill(style.face_colour);
    bar(left + 3, f->y, left + box_width - 3, f->y + 7);
    setcolor(f->foreground);
    char shown[LABEL_SIZE];
    std::strcpy(shown, f->text);
    if (f->display_length >= 0 && f->display_length < LABEL_SIZE) shown[f->display_length] = '\0';
    outtextxy(left + 3, f->y, shown);
    f->width += box_width;
}

static int choice_mask(const Widget* c) {
    if (!c->exclusive) return c->value;
    return c->value >= 1 && c->value <= 32 ? (int)(1u << (c->value - 1)) : 0;
}

static int string_width(const Widget* c, int i) {
    return 8 * (int)std::strlen(c->strings[i] ? c->strings[i] : "") + 5;
}

static void draw_choice(Widget* c) {
    c->width = label_width(c);
    if (draw_full_mode) draw_label(c);
    unsigned mask = (unsigned)choice_mask(c);
    for (int i = 0; i < c->count && i < MAX_STRINGS; i++) {
        int sw = string_width(c, i);
        int selected = (mask >> i) & 1;
        bevel_box(c->x + c->width, c->y, sw - 1, c->height, selected, 1);
        setcolor(c->foreground);
        outtextxy(c->x + c->width + 3, c->y + 3, c->strings[i] ? c->strings[i] : "");
        c->width += sw;
    }
}

void draw_item(Widget* item, int pressed) {
    hide_pointer();
    switch (item->kind) {
    case WK_BUTTON: draw_button(item, pressed); break;
    case WK_TEXT_FIELD: draw_field(item); break;
    case WK_CHOICE: draw_choice(item); break;
    case WK_MESSAGE: draw_message(item); break;
    default: break;
    }
}

// The main loop's redraw after a click: labels and pictures stay as drawn.
static void draw_update(Widget* item, int pressed) {
    int saved_mode = draw_full_mode;
    draw_full_mode = 0;
    draw_item(item, pressed);
    draw_full_mode = saved_mode;
}

void repaint_item(Widget* item) {
    if (!item->owner) return;
    open_frame(item->owner);
    if (frame_ok) {
        set_client_viewport(item->owner);
        hide_pointer();
        face_fill(style.face_colour);
        bar(item->x, item->y, item->x + item->width, item->y + item->height);
        int saved_mode = draw_full_mode;
        draw_full_mode = 1;
        // Every item kind: canvases and text windows repaint this way too.
        draw_widget(item, 0);
        draw_full_mode = saved_mode;
    }
    set_top_frame_viewport();
}

void press_button(Widget* b) {
    draw_update(b, 1);
    show_pointer();
    wait_buttons_up();
    hide_pointer();
    draw_update(b, 0);
}

void edit_field(Widget* f) {
    int pos = (int)std::strlen(f->text) + 1;
    int text_x = f->x + 8 * (int)std::strlen(f->label) + 7;
    for (;;) {
        edit_text(f->text, text_x, f->y, pos, f->display_length);
        pos = 0;
        if (f->value_type != FIELD_TEXT) f->real_value = std::atof(f->text);
        if (f->value_type != FIELD_INTEGER) break;
        // An emptied text ends the edit and keeps the old integer.
        if (f->text[0] == '\0') break;
        // NaN counts as out of range, and never reaches the conversion.
        if (f->real_value >= f->min_value && f->real_value <= f->max_value)
            f->int_value = (int)std::trunc(f->real_value);
        else
            pos = (int)std::strlen(f->text);
        if (pos == 0) break;
    }
    draw_update(f, 0);
}

void select_choice(Widget* c) {
    int sw = label_width(c);
    int count = c->count < MAX_STRINGS ? c->count : MAX_STRINGS;
    if (event_x > sw && count > 0) {
        int i = 1;
        for (;;) {
            sw += string_width(c, i - 1);
            if (event_x <= sw || i == count) break;
            i++;
        }
        if (c->exclusive)
            c->value = i;
        else
            c->value ^= 1 << (i - 1);
        draw_update(c, 0);
    }
}
