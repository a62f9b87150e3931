// One stretch of pixel columns of a fast spectrogram paint, worked on its
// own: the columns that reach it taken from the last to the first, each
// pixel final once a column has painted it. The pixel columns of a plot
// are independent of each other (a pixel shows the last column that paints
// it), so a paint splits its plot into stretches and works on them on as
// many threads as it likes; the pixels come out the same.
#pragma once

#include <atomic>
#include <vector>

#include "analysis/spectrogram_cells.h"
#include "analysis/spectrogram_columns.h"
#include "analysis/spectrogram_gaps.h"
#include "analysis/spectrogram_samples.h"

// What every stretch of one paint shares, fixed before the first column.
struct SliceSetup {
    const ColumnPlan* plan = nullptr;
    std::vector<short> row;           // the row of every bin edge 0..half
    std::vector<BinRun> runs;         // bins sharing a row
    GapRows gaps;                     // rows only the last bin of a run reaches
    int y_lo = 0, y_rows = 0;         // the rows the bars can reach
    int reachable_rows = 0;           // of those, the rows some bar covers
    const double* weights = nullptr;  // the plain loop's window weights
    GapTables tables;                 // the turns of the gap sums
    CellColours cells{};
    unsigned long columns = 0;  // columns of the stretch of samples
    bool ordered = false;       // whether the columns move right as they go on
    // The pixel columns of columns[c]: from x of its first sample to x of
    // the first sample of the next column.
    short x_first(unsigned long c) const;
    short x_next(unsigned long c) const;
};

void make_slice_setup(const ColumnPlan& plan, const double* weights, SliceSetup* setup);

// One finished run of pixels down a pixel column, in one colour.
struct PixelBar {
    short x, y0, y1, colour;
};

// The state one thread keeps for the stretches it works on.
struct SliceWorker {
    SampleStream* stream = nullptr;
    ColumnSamples samples;
    GapChecker checker;
    GapRows gaps;                     // the runs keep which bins they are checked against
    std::vector<unsigned char> done;  // rows x pixel columns of the stretch
    std::vector<int> open, open_plain;
    long open_total = 0;
    int x_lo = 0, width = 0;
    std::vector<short> row_colour;
    std::vector<GapRun*> checked, proven;
    // The first column of each pixel column of the stretch, and of the one
    // after it (ordered plots).
    std::vector<unsigned long> group_start;
    std::vector<double> store;  // the transform's block, placed in it
    // Bars found, when the stretch does not draw them itself.
    std::vector<PixelBar> bars;
    // The colour of the stretch's last bar of the paint's last column,
    // when this stretch transformed that column.
    bool has_final = false;
    short final_colour = 0;
    SpectrogramWork work;
};

// How a stretch hands out its pixels and learns that it must stop.
struct SliceOutput {
    bool draw = true;  // bar() them at once; otherwise into worker->bars
    // Polled after each column: the calling thread's key_pending when the
    // stretch draws, a flag set by another thread otherwise.
    bool (*stop_now)(void* context) = nullptr;
    void* context = nullptr;
    // Called after each transformed column when bars are collected.
    void (*hand_over)(SliceWorker* worker, void* context) = nullptr;
};

// Works on pixel columns x_lo .. x_hi with the columns first_column ..
// last_column (the only ones that reach them). Returns false when stopped.
bool paint_slice(const SliceSetup& setup, SliceWorker* worker, int x_lo, int x_hi,
                 unsigned long first_column, unsigned long last_column, const SliceOutput& output);
