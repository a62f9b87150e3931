// The waveform's samples, drawn column by column.
//
// Joining every sample to the previous one puts millions of segments into a
// few hundred pixel columns. The pixels they set are known without drawing
// them: the consecutive samples that fall into one column are joined by
// vertical segments in that column, which together cover exactly the rows
// from the lowest to the highest of them; only the segment from the last
// sample of a column to the first of the next needs the line algorithm. All
// segments are white in copy mode, so the order they are drawn in does not
// matter. The columns come from scale_clamp itself, and the search for a
// column's last sample relies only on the mapping being monotonic, so every
// sample lands exactly where the plain loop puts it.
#include <cmath>

#include "app/base/plot_axes.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_columns.h"
#include "app/waveform/waveform_trace.h"
#include "platform/graphics.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"

namespace {

// The stretch's samples as the plain loop reads them, a block at a time: a
// read past the end of the file repeats the last value (0 before any).
struct SampleBlocks {
    SampleStream* stream;
    long long unread;  // samples of the stretch not yet asked for
    short block[WAVEFORM_BLOCK];
    int have, used;
    bool at_end;
    short value;  // the last sample taken
};

}  // namespace

std::atomic<long long> waveform_samples_read{0};

long long waveform_samples_read_last() { return waveform_samples_read.load(); }

short column_of(const PlotMapping& m, long long n) {
    return scale_clamp((double)n, m.x.scale, m.x.offset, m.left, m.right);
}

short row_of(const PlotMapping& m, short v) {
    return scale_clamp(v, m.y.scale, m.y.offset, m.top, m.bottom);
}

// The last sample of n..last in n's column x. With a finite mapping the
// column never decreases (or never increases) with n, so the samples of a
// column are consecutive and a galloping search over scale_clamp finds the
// end; otherwise the samples are looked at one by one.
long long end_of_column(const PlotMapping& m, bool monotonic, long long n, long long last,
                        short x) {
    if (!monotonic) {
        while (n < last && column_of(m, n + 1) == x) n++;
        return n;
    }
    long long same = n, other = -1;
    for (long long step = 1; same < last; step *= 2) {
        long long probe = last - same < step ? last : same + step;
        if (column_of(m, probe) != x) {
            other = probe;
            break;
        }
        same = probe;
    }
    if (other < 0) return same;
    while (other - same > 1) {
        long long middle = same + (other - same) / 2;
        if (column_of(m, middle) == x)
            same = middle;
        else
            other = middle;
    }
    return same;
}

namespace {

// The lowest and highest of count >= 1 values, in the values' own type so
// that the loop becomes vector minima and maxima.
void fold_values(const short* v, int count, int* low, int* high) {
    short lo = v[0], hi = v[0];
    for (int i = 1; i < count; i++) {
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    if (lo < *low) *low = lo;
    if (hi > *high) *high = hi;
}

void fold_rows(const PlotMapping& m, const short* v, int count, int* low, int* high) {
    for (int i = 0; i < count; i++) {
        int y = row_of(m, v[i]);
        if (y < *low) *low = y;
        if (y > *high) *high = y;
    }
}

// Folds a value that stands for all the remaining samples (past the end
// of the file).
void fold_one(const Trace& t, short v, ColumnSamples* c) {
    int k = t.rows_monotonic ? v : row_of(*t.mapping, v);
    if (c->taken == 0) c->first_value = v;
    if (k < c->low) c->low = k;
    if (k > c->high) c->high = k;
    c->last_value = v;
}

}  // namespace

void start_column(ColumnSamples* c) {
    c->taken = 0;
    c->low = 1 << 30;
    c->high = -(1 << 30);
}

void fold_samples(const Trace& t, const short* v, int count, ColumnSamples* c) {
    if (c->taken == 0) c->first_value = v[0];
    if (t.rows_monotonic)
        fold_values(v, count, &c->low, &c->high);
    else
        fold_rows(*t.mapping, v, count, &c->low, &c->high);
    c->last_value = v[count - 1];
    c->taken += count;
}

void join_columns(ColumnSamples* c, const ColumnSamples& after) {
    if (after.taken == 0) return;
    if (c->taken == 0) c->first_value = after.first_value;
    if (after.low < c->low) c->low = after.low;
    if (after.high > c->high) c->high = after.high;
    c->last_value = after.last_value;
    c->taken += after.taken;
}

void draw_column(ColumnDrawer* d, short x, long long n, const ColumnSamples& c) {
    if (c.taken == 0) return;
    const PlotMapping& m = *d->trace->mapping;
    short y_first = row_of(m, c.first_value);
    if (n == d->first)
        moveto(x, y_first);
    else
        line(d->x_before, d->y_before, x, y_first);
    if (c.taken >= 2) {
        int low = c.low, high = c.high;
        if (d->trace->rows_monotonic) {
            int a = row_of(m, (short)c.low), b = row_of(m, (short)c.high);
            low = a < b ? a : b;
            high = a < b ? b : a;
        }
        line(x, low, x, high);
    }
    d->x_before = x;
    d->y_before = row_of(m, c.last_value);
    d->drawn = true;
}

void finish_columns(const ColumnDrawer& d) {
    if (d.drawn) moveto(d.x_before, d.y_before);
}

namespace {

// Takes the next `count` samples into c. A key waiting when a new block
// is due stops the trace there, with c holding what was taken before.
void take_samples(Trace* t, SampleBlocks* s, long long count, ColumnSamples* c) {
    start_column(c);
    while (count > 0) {
        if (s->used == s->have && !s->at_end) {
            if (key_pending()) {
                t->stopped = true;
                return;
            }
            int want = s->unread < WAVEFORM_BLOCK ? (int)s->unread : WAVEFORM_BLOCK;
            s->have = read_samples(s->stream, s->block, want);
            waveform_samples_read += s->have;
            s->used = 0;
            s->unread -= s->have;
            s->at_end = s->have < want || s->unread == 0;
        }
        if (s->used == s->have) {
            // Nothing left to read: the rest of the stretch repeats the
            // last value.
            fold_one(*t, s->value, c);
            c->taken += count;
            return;
        }
        int k = count < s->have - s->used ? (int)count : s->have - s->used;
        fold_samples(*t, s->block + s->used, k, c);
        s->value = c->last_value;
        s->used += k;
        count -= k;
    }
}

}  // namespace

void trace_columns_from(SampleStream* stream, const Trace& trace, ColumnDrawer* d, long long n,
                        long long last, short value) {
    const PlotMapping& m = *trace.mapping;
    Trace t = trace;
    bool columns_monotonic = std::isfinite(m.x.scale) && std::isfinite(m.x.offset);
    SampleBlocks s;
    s.stream = stream;
    s.unread = last - n + 1;
    s.have = s.used = 0;
    s.at_end = false;
    s.value = value;
    while (n <= last) {
        short x = column_of(m, n);
        long long end = end_of_column(m, columns_monotonic, n, last, x);
        ColumnSamples c;
        take_samples(&t, &s, end - n + 1, &c);
        draw_column(d, x, n, c);
        if (t.stopped || key_pending()) break;
        n = end + 1;
    }
}

void trace_waveform(SampleStream* stream, long long first, long long last) {
    const PlotMapping& m = waveform_mapping;
    waveform_samples_read = 0;
    if (last < first) return;
    Trace t = {&m, std::isfinite(m.y.scale) && std::isfinite(m.y.offset), false};
    ColumnDrawer d;
    d.trace = &t;
    d.first = first;
    bool columns_monotonic = std::isfinite(m.x.scale) && std::isfinite(m.x.offset);
    if (columns_monotonic && worker_threads() > 1)
        trace_columns_in_threads(stream, t, &d, last);
    else
        trace_columns_from(stream, t, &d, first, last, 0);
    finish_columns(d);
}
