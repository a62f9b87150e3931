// Drawing any widget, dispatched by kind, and set_label for every kind.
#pragma once

#include "toolkit/widgets.h"

// Items draw their labels and pictures only in full mode (a whole frame
// drawn, or set_label); the main loop redraws an item after a click in
// update mode.
extern int draw_full_mode;

// Draws a widget; pressed matters for buttons only. A frame is drawn whole.
void draw_widget(Widget* widget, int pressed);
// Copies text into the label and repaints the widget (a menu only takes the
// label). Passing the widget's own label repaints it unchanged.
void set_label(Widget* widget, const char* text);
