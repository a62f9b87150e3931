// What the one-thread and the many-thread traces share: how a stretch's
// samples fall into pixel columns, what a column's samples contribute, and
// the drawing of a column once its samples are known.
#pragma once

#include <atomic>

#include "app/base/plot_mapping.h"
#include "app/base/signal.h"

// What one column's samples contribute: the first and last value (where
// the lines from and to the neighbouring columns end) and the range of
// their rows, or of their values when rows follow values monotonically.
struct ColumnSamples {
    long long taken;
    short first_value, last_value;
    int low, high;
};

struct Trace {
    const PlotMapping* mapping;
    bool rows_monotonic;
    bool stopped;  // a key is waiting
};

short column_of(const PlotMapping& m, long long n);
short row_of(const PlotMapping& m, short v);

// The last sample of n..last in n's column x (see waveform_trace.cpp).
long long end_of_column(const PlotMapping& m, bool monotonic, long long n, long long last, short x);

// An empty column, before any sample.
void start_column(ColumnSamples* c);
// Folds `count` (>= 1) consecutive samples into c.
void fold_samples(const Trace& t, const short* v, int count, ColumnSamples* c);
// Folds samples that come after those of c in the same column into c.
void join_columns(ColumnSamples* c, const ColumnSamples& after);

// The drawing of columns in order, as the plain loop's lines leave the
// pixels and the current position.
struct ColumnDrawer {
    const Trace* trace;
    long long first;  // the stretch's first sample
    short x_before = 0, y_before = 0;
    bool drawn = false;
};
// Draws column x, whose samples start at sample n.
void draw_column(ColumnDrawer* d, short x, long long n, const ColumnSamples& c);
// Leaves the current position where the plain loop leaves it.
void finish_columns(const ColumnDrawer& d);

// The plain column loop from sample n (the first of a column) to last,
// reading on from the stream's position, with `value` the last sample before
// n (0 when n is the stretch's first); stops when a key is pending.
void trace_columns_from(SampleStream* stream, const Trace& trace, ColumnDrawer* d, long long n,
                        long long last, short value);
// The same picture with the samples read and folded on the worker pool:
// the columns a file's whole frames cover are read in pieces by the
// workers and drawn here in order as they complete; the rest of the stretch
// goes through trace_columns_from.
void trace_columns_in_threads(SampleStream* stream, const Trace& trace, ColumnDrawer* d,
                              long long last);

// Samples read by the traces since the last reset, over all threads.
extern std::atomic<long long> waveform_samples_read;
