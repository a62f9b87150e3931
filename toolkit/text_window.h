// The scrolling text window: a ring buffer of text with a scroll bar.
#pragma once

#include <string>

#include "toolkit/widgets.h"

void draw_text_window(Widget* window);
// Appends text, wrapping, expanding tabs and paging; raises the frame.
void text_append(Widget* window, const char* text);
// Replaces the whole kept text by `text` (its last `capacity` characters)
// without drawing; the window shows it from its start when next drawn.
void text_replace(Widget* window, const char* text);
// The kept text, oldest character first.
std::string text_window_text(const Widget* window);
// A left press on the window: scrolls when it is on the scroll bar.
void text_window_press(Widget* window);
