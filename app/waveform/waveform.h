// The Waveform window: its canvas's paint and event procedures, and the
// Apply and Copy spectrogram limits buttons of Waveform Parameters.
//
// The fields of Waveform Parameters are the plot's model: Maximum and
// Minimum signal are the sample values at the top and bottom of the plot
// area, First sample and Segments the stretch shown (Segments + 1 samples),
// Time unit labels the horizontal axis in samples or seconds.
#pragma once

#include "app/base/plot_mapping.h"
#include "app/base/rubber_band.h"
#include "app/base/view_history.h"
#include "toolkit/widgets.h"

// Where the last paint put the plot area, and how it mapped the fields onto
// it: sample n lies at column x.scale * n + x.offset, value v at row
// y.scale * v + y.offset. The event procedure turns pointer positions back
// through the same numbers.
extern PlotMapping waveform_mapping;

// The rectangle dragged with the left button to zoom.
extern RubberBand waveform_band;
// The views before the last changes, for Backspace.
extern ViewHistory waveform_history;

// Clears the canvas and draws the axes and the samples of the stretch.
void paint_waveform(Widget* widget);
// The same picture drawn the plain way, one line per pair of samples: the
// reference the fast paint is checked against.
void paint_waveform_reference(Widget* widget);
// Keys, the read-out, the rubber band zoom and the spectrum hand-off.
void waveform_event(Widget* widget);
// Closes the parameter windows and shows the Waveform window, painted.
void apply_waveform(Widget* widget);
// Copies the Spectrogram parameters' First sample and Segments.
void copy_spectrogram_limits(Widget* widget);
