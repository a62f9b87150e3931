// Canvases: drawing areas served by application paint and event procedures.
#pragma once

#include "toolkit/widgets.h"

void draw_canvas(Widget* canvas);
