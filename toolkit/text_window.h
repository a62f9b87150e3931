// The scrolling text window: a ring buffer of text with a scroll bar.
#pragma once

#include "toolkit/widgets.h"

void draw_text_window(Widget* window);
// Appends text, wrapping, expanding tabs and paging; raises the frame.
void text_append(Widget* window, const char* text);
// A left press on the window: scrolls when it is on the scroll bar.
void text_window_press(Widget* window);
