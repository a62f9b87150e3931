// The two ways of drawing the samples of a paint, and the paint around
// them. Both draw samples first..last from the stream's position in the
// current colour, through waveform_mapping, and stop early when a key is
// pending (the key stays queued).
#pragma once

#include "app/base/signal.h"

typedef void (*WaveformTrace)(SampleStream* stream, long long first, long long last);

// Joins every sample to the previous one with lineto.
void trace_waveform_reference(SampleStream* stream, long long first, long long last);
// The same pixels: one vertical span per column from the lowest to the
// highest sample in it, and a line only where the trace steps from one
// column to the next.
void trace_waveform(SampleStream* stream, long long first, long long last);

// The whole paint: corrects the fields, sets the mapping, clears the canvas,
// draws the axes, then the samples with the given trace.
void paint_waveform_using(WaveformTrace trace);

// Samples decoded at a time: the paint's only sample storage, on the stack
// (of each thread that reads).
enum { WAVEFORM_BLOCK = 16384 };

// With more than one worker thread (platform/worker_pool.h) trace_waveform
// reads the stretch in pieces of this many samples on the workers; tests
// make it small.
extern long long waveform_piece_samples;
// Called on the painting thread each time it looks at the workers' progress
// (tests: a key that arrives while the workers read).
extern void (*waveform_meanwhile_probe)();
// Samples the last trace read from the file, over all threads: each sample
// of the stretch that the file holds, once.
long long waveform_samples_read_last();
