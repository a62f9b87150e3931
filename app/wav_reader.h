// The Files window's Read button: reads the header of the file named by the
// File name field and, for a mono PCM file, sets the signal state.
#pragma once

#include "toolkit/widgets.h"

void read_wav_file(Widget* widget);
