// The magnitude colour ramp: palette entries 16 to 255, from the palette
// file ("Color") or a grey ramp ("B&W").
#pragma once

#include "toolkit/widgets.h"

extern const char* const PALETTE_FILE;

// Notify procedure of the Palette choice; also run once at start-up.
void load_palette(Widget* widget);
