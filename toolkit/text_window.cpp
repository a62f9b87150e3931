// The message text window. (Being written.)
#include "toolkit/text_window.h"

#include "platform/host_input.h"

void draw_text_window(Widget*) {}
void text_append(Widget*, const char* text) { transcript_append(text); }
void text_window_press(Widget*) {}
