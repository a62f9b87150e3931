/*
 * Reads the scale from the parameters widget at each call, keeping no copy.
 */
#include "spectrum/spectrum_scale.h"

#include "app/base/windows.h"

int spectrum_amplitude_scale() { return sg_amplitude_scale->value; }
