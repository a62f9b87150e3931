// The columns drawn fast. A later column paints over an earlier one, and
// which pixels a column paints depends on its samples only through the cell
// rule. So the columns are taken from the last to the first, and every
// pixel, once a column has painted it, is final: a column none of whose
// pixels is still open is neither read nor transformed. A stretch of
// thousands of columns per pixel thus costs about one transform per pixel
// column, and each transformed column reads only its own n samples.
#include <algorithm>
#include <vector>

#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_cells.h"
#include "analysis/spectrogram_columns.h"
#include "analysis/spectrogram_gaps.h"
#include "analysis/spectrogram_samples.h"
#include "app/base/plot_axes.h"
#include "platform/graphics.h"
#include "toolkit/events.h"

namespace {

// The pixels the columns can reach: scale_clamp gives a coordinate within
// its bounds, or 0 for a value that is not a number.
struct Span1 {
    int lo, hi;
    int size() const { return hi - lo + 1; }
};

Span1 reach(short a, short b) {
    return {std::min({0, (int)a, (int)b}), std::max({0, (int)a, (int)b})};
}

// Which pixels of the plot are final, and how many open pixels each pixel
// column still has among the rows the bars can reach, in all and outside
// the gap rows.
struct PaintMask {
    Span1 xs, ys;
    std::vector<unsigned char> done;                     // ys.size() rows of xs.size()
    std::vector<int> open;                               // per pixel column
    std::vector<int> open_plain;                         // per pixel column, outside the gap rows
    const std::vector<unsigned char>* is_gap = nullptr;  // per row
    long open_total = 0;

    bool is_done(int x, int y) const {
        return done[(size_t)(y - ys.lo) * xs.size() + (x - xs.lo)] != 0;
    }
    void mark(int x, int y) {
        done[(size_t)(y - ys.lo) * xs.size() + (x - xs.lo)] = 1;
        open[x - xs.lo]--;
        if (!(*is_gap)[(size_t)(y - ys.lo)]) open_plain[x - xs.lo]--;
        open_total--;
    }
    bool any_open(int xa, int xb) const {
        for (int x = xa; x <= xb; x++)
            if (open[x - xs.lo] > 0) return true;
        return false;
    }
    bool only_gaps_open(int xa, int xb) const {
        for (int x = xa; x <= xb; x++)
            if (open_plain[x - xs.lo] > 0) return false;
        return true;
    }
};

// The gap runs that own an open pixel of pixel columns xa..xb.
void runs_with_open_gaps(const PaintMask& mask, GapRows* gaps, int xa, int xb,
                         std::vector<GapRun*>* runs) {
    runs->clear();
    for (size_t g = 0; g < gaps->rows.size(); g++) {
        bool open = false;
        for (int x = xa; x <= xb && !open; x++) open = !mask.is_done(x, gaps->rows[g]);
        if (!open) continue;
        for (int r : gaps->owners[g]) {
            GapRun* run = &gaps->runs[(size_t)r];
            if (std::find(runs->begin(), runs->end(), run) == runs->end()) runs->push_back(run);
        }
    }
}
// Paints the pixels of columns xa..xb that are still open with the colours
// of their rows, in runs of one colour down each pixel column, and marks
// them final.
void paint_open_pixels(PaintMask* mask, const std::vector<short>& row_colour, int xa, int xb) {
    const Span1 ys = mask->ys;
    for (int x = xa; x <= xb; x++) {
        if (mask->open[x - mask->xs.lo] == 0) continue;
        int y = ys.lo;
        while (y <= ys.hi) {
            short colour = row_colour[y - ys.lo];
            if (colour < 0 || mask->is_done(x, y)) {
                y++;
                continue;
            }
            int end = y;
            while (end + 1 <= ys.hi && row_colour[end + 1 - ys.lo] == colour &&
                   !mask->is_done(x, end + 1))
                end++;
            setfillstyle(SOLID_FILL, colour);
            bar(x, y, x, end);
            for (int r = y; r <= end; r++) mask->mark(x, r);
            y = end + 1;
        }
    }
}

}  // namespace

void paint_columns(SampleStream* stream, const ColumnPlan& plan) {
    const PlotMapping& v = plan.view;
    const int n = plan.n, half = plan.half;
    if (half < 1 || plan.last < plan.first) return;

    // The row of every bin edge; the same in every column.
    std::vector<short> row(half + 1);
    for (int k = 0; k <= half; k++)
        row[k] = scale_clamp(k, plan.bin_step, v.y.offset, v.top, v.bottom);
    const std::vector<BinRun> runs = group_bins(row, half);

    PaintMask mask;
    mask.xs = reach(v.left, v.right);
    mask.ys = reach(v.top, v.bottom);
    GapRows gaps = find_gap_rows(row, runs, mask.ys.lo, mask.ys.size());
    mask.is_gap = &gaps.is_gap;
    std::vector<unsigned char> reachable(mask.ys.size(), 0);
    for (int k = 0; k < half; k++) {
        int a = std::min(row[k], row[k + 1]), b = std::max(row[k], row[k + 1]);
        for (int y = a; y <= b; y++) reachable[y - mask.ys.lo] = 1;
    }
    int reachable_rows = 0;
    for (unsigned char r : reachable) reachable_rows += r;
    mask.done.assign((size_t)mask.xs.size() * mask.ys.size(), 0);
    mask.open.assign(mask.xs.size(), reachable_rows);
    mask.open_plain.assign(mask.xs.size(), reachable_rows - (int)gaps.rows.size());
    mask.open_total = (long)reachable_rows * mask.xs.size();

    // The plain loop's window weights (1.0 times a weight is the weight), so
    // that a column is weighted as it is read out of the ring.
    // The weights and the block share one array, the block a few cache
    // lines past a multiple of 4 KiB from the weights: a whole multiple
    // apart, every store into the block would seem to the processor to
    // hit the weight it loads next.
    static double store[2 * FFT_MAX_LENGTH + 72];
    double* const weights = store;
    double* const block = store + FFT_MAX_LENGTH + 72;
    std::fill(weights, weights + n, 1.0);
    apply_window_weights(weights, n, plan.window, plan.window_mean);

    const CellColours cells{plan.colour.scale, plan.colour.offset, plan.amplitude_scale};
    const bool gap_rows = !gaps.runs.empty();
    static ColumnSamples samples;
    samples.reset(n, plan.first, gap_rows);
    static GapChecker checker;
    if (gap_rows) checker.reset(n, plan.window, weights);
    std::vector<GapRun*> checked;
    std::vector<short> row_colour(mask.ys.size());
    const unsigned long shift = (unsigned long)plan.shift;
    const unsigned long columns = (plan.last - plan.first) / shift + 1;
    bool last_column = true;
    short final_colour = 0;
    unsigned passed = 0;

    for (unsigned long c = columns; c-- > 0 && mask.open_total > 0;) {
        unsigned long pos = plan.first + c * shift;
        short x1 = scale_clamp((double)pos, v.x.scale, v.x.offset, v.left, v.right);
        short x2 = scale_clamp((double)(pos + shift), v.x.scale, v.x.offset, v.left, v.right);
        int xa = std::min(x1, x2), xb = std::max(x1, x2);
        if (!mask.any_open(xa, xb)) continue;

        samples.load(stream, pos);
        if (gap_rows) {
            checker.follow(samples);
            // Only gap pixels are open here, and the column paints one only
            // if the last bin of its run is the loudest of the run.
            if (!last_column && mask.only_gaps_open(xa, xb)) {
                runs_with_open_gaps(mask, &gaps, xa, xb, &checked);
                if (checker.last_bins_quieter(samples, checked)) {
                    if (++passed % 256 == 0 && key_pending()) break;
                    continue;
                }
            }
        }
        samples.weighted(weights, block);
        real_fft(n, block);
        if (gap_rows) checker.transformed(block, &gaps.runs);
        // The colour each row ends with in this column: that of the last bar
        // drawn over it.
        std::fill(row_colour.begin(), row_colour.end(), (short)-1);
        short colour = column_cells(block, n, row, runs, cells, row_colour.data(), mask.ys.lo);
        if (last_column) {
            final_colour = colour;
            last_column = false;
        }

        paint_open_pixels(&mask, row_colour, xa, xb);
        if (key_pending()) break;
    }
    // The plain paint leaves the fill style of the last column's last bar.
    if (!last_column) setfillstyle(SOLID_FILL, final_colour);
}
