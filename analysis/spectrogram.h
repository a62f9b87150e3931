// The Spectrogram window: its Apply and Copy waveform limits buttons, the
// paint procedure of its canvas and the canvas's event procedure.
#pragma once

#include "app/base/plot_mapping.h"
#include "app/base/rubber_band.h"
#include "app/base/view_history.h"
#include "toolkit/widgets.h"

// The mapping of the last paint that found a signal, read by the event
// procedure: sample s lies at column x.scale * s + x.offset, a frequency f
// at row y.scale * f + y.offset; a transformed magnitude v takes palette
// entry spectrogram_colours.scale * v + spectrogram_colours.offset.
extern PlotMapping spectrogram_view;
extern LinearMap spectrogram_colours;

// The rectangle dragged with the left button to zoom.
extern RubberBand spectrogram_band;
// The views before the last changes, for Backspace.
extern ViewHistory spectrogram_history;

// Notify of Apply: closes the parameter windows and shows the spectrogram.
void apply_spectrogram(Widget* widget);
// Notify of Copy waveform limits: takes the waveform's First sample and
// Segments.
void copy_waveform_limits(Widget* widget);
// Paint procedure of the Spectrogram canvas: corrects the fields, clears
// the canvas and draws the columns of cells under the axes.
void paint_spectrogram(Widget* widget);
// The same picture column by column, every column drawn in full: the
// plain algorithm that paint_spectrogram must match pixel for pixel.
void paint_spectrogram_reference(Widget* widget);
// Event procedure of the Spectrogram canvas: read-out, keys, rubber band
// zoom and the spectrum at the pointer.
void spectrogram_event(Widget* widget);
