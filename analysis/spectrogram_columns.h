// The columns of cells of one spectrogram paint, drawn by either of two
// procedures that give the same pixels: the plain one, which transforms and
// draws every column in turn, and the fast one, which transforms only the
// columns that stay visible.
#pragma once

#include "app/base/plot_mapping.h"
#include "app/base/signal.h"

// Everything the columns depend on, fixed before the first column.
struct ColumnPlan {
    int n = 0;                // FFT length
    int shift = 1;            // samples between column starts, 1..n
    int half = 0;             // n / 2: bins 0 .. half - 1 are drawn
    unsigned long first = 1;  // first column's first sample
    unsigned long last = 0;   // columns start at first + i * shift <= last
    double bin_step = 0;      // pixels per bin (negative for a normal range)
    int amplitude_scale = 1;
    int window = 1;
    double window_mean = 0;
    PlotMapping view;  // sample numbers across, frequencies up
    LinearMap colour;  // transformed magnitudes to palette entries
};

// The work of the last fast paint, for the tests that bound it.
struct SpectrogramWork {
    long columns = 0;      // columns of the stretch
    long transformed = 0;  // columns read, windowed and transformed
    long checked = 0;      // columns whose gap rows were checked from their samples
    long passed = 0;       // of those, the ones passed over without a transform
    long decided = 0;      // tests of a walk back over the columns before a check
    long slices = 0;       // stretches of pixel columns worked on one by one
    int threads = 0;       // threads that worked on them
};
extern SpectrogramWork spectrogram_work;

// Draws every column from first to last in order, reading the file once,
// sequentially from sample first; stops after a column when a key waits.
void paint_columns_reference(SampleStream* stream, const ColumnPlan& plan);
// Draws the same pixels, reading and transforming only the columns whose
// cells are not all painted over by later ones, on worker_threads()
// threads (one: on this thread, drawing as it goes); stops soon after a key
// waits, with the pixels found so far drawn. Other threads read the file
// through streams of their own.
void paint_columns(SampleStream* stream, const ColumnPlan& plan);
