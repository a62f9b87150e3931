// The Files window's procedures.
#pragma once

#include "toolkit/widgets.h"

// Read: reports the chunks of the file named by the File name field and, for
// a file that can be analysed, resets the parameter windows to fit it.
void read_wav_file(Widget* widget);
