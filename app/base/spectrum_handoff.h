// How the waveform and the spectrogram show the spectrum at a sample ("S" or
// a middle press): they write the Spectrum parameters' fields, then call
// show_spectrum. The layout points it at the spectrum plot; until then it
// does nothing, so the plots need not know the spectrum's module.
#pragma once

#include "toolkit/widgets.h"

extern Procedure show_spectrum;
