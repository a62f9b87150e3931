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
// Lines a notch of the wheel scrolls a text window.
enum { TEXT_WHEEL_LINES = 3 };
// The wheel over the window: `lines` lines on (positive) or back
// (negative), each as the down or up arrow moves, and the page redrawn.
void text_window_wheel(Widget* window, int lines);
// A left press on the window: scrolls when it is on the scroll bar.
void text_window_press(Widget* window);

// Between these (call_procedure brackets every procedure with them, and
// they nest), text_append lays text out at once but draws it later: when
// the drawing layer is next used, the screen next shown or saved, or the
// outermost end is reached; a page cleared before then is never drawn.
// The screen comes out byte for byte as drawing at once gives.
void begin_holding_text();
void end_holding_text();
// Draws any held text now.
void draw_held_text_now();

// What the message windows have drawn since the last reset: visible
// characters and page clears (the work a long listing saves).
struct TextWindowWork {
    long characters_drawn = 0;
    long pages_cleared = 0;
};
const TextWindowWork& text_window_work();
void reset_text_window_work();
