// The Spectrogram window: its Apply and Copy waveform limits buttons, the
// paint procedure of its canvas and the canvas's event procedure.
#pragma once

#include "toolkit/widgets.h"

// The mapping of the last paint that found a signal, read by the event
// procedure: a frequency f lies at row frequency_scale * f + frequency_offset,
// sample s at column time_scale * s + time_offset, and a transformed
// magnitude v takes palette entry colour_scale * v + colour_offset.
struct SpectrogramView {
    short left = 0, top = 0, right = 0, bottom = 0;
    double frequency_scale = 0, frequency_offset = 0;
    double time_scale = 0, time_offset = 0;
    double colour_scale = 0, colour_offset = 0;
};
extern SpectrogramView spectrogram_view;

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
