// Drawing any widget and set_label, dispatched by kind.
#include "toolkit/draw.h"

#include <cstring>

#include "toolkit/canvas.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"
#include "toolkit/items.h"
#include "toolkit/text_window.h"

int draw_full_mode = 1;

void draw_widget(Widget* w, int pressed) {
    switch (w->kind) {
    case WK_FRAME: draw_frame(w); break;
    case WK_BUTTON:
    case WK_TEXT_FIELD:
    case WK_CHOICE:
    case WK_MESSAGE: draw_item(w, pressed); break;
    case WK_CANVAS: draw_canvas(w); break;
    case WK_TEXT_WINDOW: draw_text_window(w); break;
    default: break;
    }
}

void set_label(Widget* w, const char* text) {
    if (!w) return;
    // Passing the widget's own label repaints it unchanged; a copy onto
    // itself would overlap.
    if (text != w->label) {
        std::strncpy(w->label, text, LABEL_SIZE - 1);
        w->label[LABEL_SIZE - 1] = '\0';
    }
    switch (w->kind) {
    case WK_FRAME: redraw_frame_title(w); break;
    case WK_MENU: break;
    default: repaint_item(w); break;
    }
}
