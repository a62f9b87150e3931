/*
 * Starts the shared procedure pointer at a do-nothing value, callable from the outset.
 */
#include "app/base/spectrum_handoff.h"

Procedure show_spectrum = no_procedure;
