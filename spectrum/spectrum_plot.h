// The Spectrum window: the magnitude spectrum of one block of the current
// signal, magnitude against frequency, and its listing as numbers.
#pragma once

#include "app/base/plot_mapping.h"
#include "app/base/rubber_band.h"
#include "app/base/view_history.h"
#include "toolkit/widgets.h"

// Where the last paint put the plot area and how it mapped frequencies and
// transformed magnitudes onto it (canvas coordinates, y growing down): a
// frequency f lies at x = x.scale * f + x.offset, an axis position v at
// y = y.scale * v + y.offset. Kept for the read-out and the zoom.
extern PlotMapping spectrum_mapping;

// The rubber band of a zoom by dragging.
extern RubberBand spectrum_band;
// The views before the last changes, for Backspace.
extern ViewHistory spectrum_history;

// Notify of the Plot button: closes the parameter windows, opens the
// Spectrum window and paints it.
void plot_spectrum(Widget* widget);
// Paint procedure of the Spectrum canvas.
void paint_spectrum(Widget* canvas);
// Event procedure of the Spectrum canvas: read-out, keys, rubber band.
void spectrum_event(Widget* canvas);
// Notify of the List button: prints the block and its transform into the
// Messages window.
void list_spectrum(Widget* widget);
