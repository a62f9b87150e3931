// The keys that act wherever the pointer is.
#pragma once

#include "toolkit/widgets.h"

// The main loop's first look at every key: F1 opens the Help window, Esc
// closes it, Ctrl+S saves the screen. Nonzero when the key was taken.
int program_key(Widget* under_pointer);
