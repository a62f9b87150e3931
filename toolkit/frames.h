// Frames: drawing, the ring of open frames, save-unders, opening, raising,
// closing, moving and resizing.
#pragma once

#include "toolkit/widgets.h"

// A frame's edges: its client area lies FRAME_BORDER pixels inside the
// left, right and bottom edges and FRAME_CLIENT_TOP below the top, under
// the title box.
enum { FRAME_BORDER = 5, FRAME_CLIENT_TOP = 22 };

void open_frame(Widget* frame);
void close_frame(Widget* frame);
// Draws the whole frame with all its items (full mode).
void draw_frame(Widget* frame);
// Redraws the title box and title of a frame, opening or raising it first
// (set_label on a frame, once the title is copied).
void redraw_frame_title(Widget* frame);
// A left press on the top frame outside its items: move or resize.
void move_or_resize_frame(Widget* frame);
void clamp_to_screen(int* x, int* y, int* w, int* h, int min_w, int min_h);

// Viewports used by the other kinds.
void set_client_viewport(Widget* frame);
void set_top_frame_viewport();
void set_full_screen_viewport();
