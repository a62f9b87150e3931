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
#include "app/waveform/waveform_trace.h"
#include "platform/graphics.h"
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

void fold_values(const short* v, int count, int* low, int* high) {
    int lo = *low, hi = *high;
    for (int i = 0; i < count; i++) {
        lo = v[i] < lo ? v[i] : lo;
        hi = v[i] > hi ? v[i] : hi;
    }
    *low = lo;
    *high = hi;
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

// Takes the next `count` samples into c. A key waiting when a new block
// is due stops the trace there, with c holding what was taken before.
void take_samples(Trace* t, SampleBlocks* s, long long count, ColumnSamples* c) {
    c->taken = 0;
    c->low = 1 << 30;
    c->high = -(1 << 30);
    while (count > 0) {
        if (s->used == s->have && !s->at_end) {
            if (key_pending()) {
                t->stopped = true;
                return;
            }
            int want = s->unread < WAVEFORM_BLOCK ? (int)s->unread : WAVEFORM_BLOCK;
            s->have = read_samples(s->stream, s->block, want);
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
        const short* v = s->block + s->used;
        if (c->taken == 0) c->first_value = v[0];
        if (t->rows_monotonic)
            fold_values(v, k, &c->low, &c->high);
        else
            fold_rows(*t->mapping, v, k, &c->low, &c->high);
        s->value = c->last_value = v[k - 1];
        s->used += k;
        c->taken += k;
        count -= k;
    }
}

}  // namespace

void trace_waveform(SampleStream* stream, long long first, long long last) {
    const PlotMapping& m = waveform_mapping;
    if (last < first) return;
    Trace t = {&m, std::isfinite(m.y.scale) && std::isfinite(m.y.offset), false};
    bool columns_monotonic = std::isfinite(m.x.scale) && std::isfinite(m.x.offset);
    SampleBlocks s;
    s.stream = stream;
    s.unread = last - first + 1;
    s.have = s.used = 0;
    s.at_end = false;
    s.value = 0;

    short x_before = 0, y_before = 0;
    bool drawn = false;
    for (long long n = first; n <= last;) {
        short x = column_of(m, n);
        long long end = end_of_column(m, columns_monotonic, n, last, x);
        ColumnSamples c;
        take_samples(&t, &s, end - n + 1, &c);
        if (c.taken > 0) {
            short y_first = row_of(m, c.first_value);
            if (n == first)
                moveto(x, y_first);
            else
                line(x_before, y_before, x, y_first);
            if (c.taken >= 2) {
                int low = c.low, high = c.high;
                if (t.rows_monotonic) {
                    int a = row_of(m, (short)c.low), b = row_of(m, (short)c.high);
                    low = a < b ? a : b;
                    high = a < b ? b : a;
                }
                line(x, low, x, high);
            }
            x_before = x;
            y_before = row_of(m, c.last_value);
            drawn = true;
        }
        if (t.stopped || key_pending()) break;
        n = end + 1;
    }
    // The current position ends where the plain loop leaves it.
    if (drawn) moveto(x_before, y_before);
}
