// Panel items: buttons, text fields with the line editor, choices, messages
// and .bmp pictures.
#pragma once

#include "toolkit/widgets.h"

struct ImageStore;

void draw_item(Widget* item, int pressed);
// Repaints an item in full mode over its current rectangle, opening or
// raising its frame first (set_label on an item, once the label is copied).
void repaint_item(Widget* item);
// Left presses, called by the main loop with the arrow hidden.
void press_button(Widget* button);
void edit_field(Widget* field);
void select_choice(Widget* choice);
// The line editor: edits text in place, cursor at 1-based pos, length
// characters visible at (x, y).
void edit_text(char* text, int x, int y, int pos, int length);
// Draws a 16-colour .bmp picture at (x, y); *w and *h get its width - 1 and
// height - 1. The drawn picture is kept in *cache for later calls.
void draw_bitmap(int x, int y, int* w, int* h, ImageStore** cache, const char* file);
// Insert mode and the recall buffer, shared by all fields.
extern int insert_mode;
// The text with which the last edit (in any field) ended; Ctrl+R brings it
// back.
extern char recall_buffer[LABEL_SIZE];
