// The Help window: F1 anywhere opens it with the keys and mouse actions of
// the plot under the pointer; Esc or closing it puts back the screen it
// covered.
#pragma once

#include "toolkit/widgets.h"

extern Widget* help_frame;
extern Widget* help_text_window;

// Creates the window (closed); after the layout's windows.
void create_help_window();
// Opens the window, or raises it when it is open. `under_pointer` is the
// frame the pointer was over when F1 was pressed (none over the desktop).
void show_help(Widget* under_pointer);
// Closes the window when it is open.
void close_help();
