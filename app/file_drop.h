// A file dropped on the window is read as `sonolyx FILE` reads one.
#pragma once

#include "toolkit/widgets.h"

// The toolkit's drop procedure: puts the dropped file's name into File name
// (relative to the current folder when it lies inside it; a name too long
// for the field makes the file's folder the current one) and presses Read.
void read_dropped_file(Widget* widget);
