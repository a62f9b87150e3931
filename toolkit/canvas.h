// Canvases: drawing areas served by application paint and event procedures.
#pragma once

#include "toolkit/widgets.h"

void draw_canvas(Widget* canvas);

// The canvas interior on the screen with its window where it is: the
// viewport a paint procedure draws in, clipped.
viewporttype canvas_interior(const Widget* frame, const Widget* canvas);
