// A later column paints over an earlier one, and which pixels a column
// paints depends on its samples only through the cell rule. So the columns
// are taken from the last to the first, and every pixel, once a column has
// painted it, is final: a column none of whose pixels is still open is
// neither read nor transformed. A stretch of thousands of columns per pixel
// thus costs about one transform per pixel column, and each transformed
// column reads only its own n samples.
#include "analysis/spectrogram_slice.h"

#include <algorithm>
#include <cstdint>

#include "analysis/kernel/fft.h"
#include "app/base/plot_axes.h"
#include "platform/graphics.h"

short SliceSetup::x_first(unsigned long c) const {
    const PlotMapping& v = plan->view;
    const unsigned long pos = plan->first + c * (unsigned long)plan->shift;
    return scale_clamp((double)pos, v.x.scale, v.x.offset, v.left, v.right);
}

short SliceSetup::x_next(unsigned long c) const {
    const PlotMapping& v = plan->view;
    const unsigned long pos = plan->first + c * (unsigned long)plan->shift;
    return scale_clamp((double)(pos + (unsigned long)plan->shift), v.x.scale, v.x.offset, v.left,
                       v.right);
}

void make_slice_setup(const ColumnPlan& plan, const double* weights, SliceSetup* setup) {
    const PlotMapping& v = plan.view;
    const int half = plan.half;
    setup->plan = &plan;
    // The row of every bin edge; the same in every column.
    setup->row.resize((size_t)half + 1);
    for (int k = 0; k <= half; k++)
        setup->row[(size_t)k] = scale_clamp(k, plan.bin_step, v.y.offset, v.top, v.bottom);
    setup->runs = group_bins(setup->row, half);
    // scale_clamp gives a coordinate within its bounds, or 0 for a value
    // that is not a number.
    setup->y_lo = std::min({0, (int)v.top, (int)v.bottom});
    setup->y_rows = std::max({0, (int)v.top, (int)v.bottom}) - setup->y_lo + 1;
    setup->gaps = find_gap_rows(setup->row, setup->runs, setup->y_lo, setup->y_rows);
    std::vector<unsigned char> reachable((size_t)setup->y_rows, 0);
    for (int k = 0; k < half; k++) {
        int a = std::min(setup->row[(size_t)k], setup->row[(size_t)k + 1]);
        int b = std::max(setup->row[(size_t)k], setup->row[(size_t)k + 1]);
        for (int y = a; y <= b; y++) reachable[(size_t)(y - setup->y_lo)] = 1;
    }
    setup->reachable_rows = 0;
    for (unsigned char r : reachable) setup->reachable_rows += r;
    setup->weights = weights;
    if (!setup->gaps.runs.empty())
        make_gap_tables(plan.n, plan.window, plan.window_mean, weights, &setup->tables);
    setup->cells = {plan.colour.scale, plan.colour.offset, plan.amplitude_scale};
    setup->columns = (plan.last - plan.first) / (unsigned long)plan.shift + 1;
}

namespace {

struct Mask {
    SliceWorker* w;
    const SliceSetup* s;

    size_t at(int x, int y) const {
        return (size_t)(y - s->y_lo) * (size_t)w->width + (size_t)(x - w->x_lo);
    }
    bool is_done(int x, int y) const { return w->done[at(x, y)] != 0; }
    void mark(int x, int y) {
        w->done[at(x, y)] = 1;
        w->open[(size_t)(x - w->x_lo)]--;
        if (!s->gaps.is_gap[(size_t)(y - s->y_lo)]) w->open_plain[(size_t)(x - w->x_lo)]--;
        w->open_total--;
    }
    bool any_open(int xa, int xb) const {
        for (int x = xa; x <= xb; x++)
            if (w->open[(size_t)(x - w->x_lo)] > 0) return true;
        return false;
    }
    bool only_gaps_open(int xa, int xb) const {
        for (int x = xa; x <= xb; x++)
            if (w->open_plain[(size_t)(x - w->x_lo)] > 0) return false;
        return true;
    }
};

// The gap runs that own an open pixel of pixel columns xa..xb.
void runs_with_open_gaps(const Mask& mask, GapRows* gaps, int xa, int xb,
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
void paint_open_pixels(Mask* mask, const std::vector<short>& row_colour, int xa, int xb,
                       bool draw) {
    SliceWorker* w = mask->w;
    const int y_lo = mask->s->y_lo, y_hi = y_lo + mask->s->y_rows - 1;
    for (int x = xa; x <= xb; x++) {
        if (w->open[(size_t)(x - w->x_lo)] == 0) continue;
        int y = y_lo;
        while (y <= y_hi) {
            short colour = row_colour[(size_t)(y - y_lo)];
            if (colour < 0 || mask->is_done(x, y)) {
                y++;
                continue;
            }
            int end = y;
            while (end + 1 <= y_hi && row_colour[(size_t)(end + 1 - y_lo)] == colour &&
                   !mask->is_done(x, end + 1))
                end++;
            if (draw) {
                setfillstyle(SOLID_FILL, colour);
                bar(x, y, x, end);
            } else {
                w->bars.push_back({(short)x, (short)y, (short)end, colour});
            }
            for (int r = y; r <= end; r++) mask->mark(x, r);
            y = end + 1;
        }
    }
}

}  // namespace

bool paint_slice(const SliceSetup& setup, SliceWorker* w, int x_lo, int x_hi,
                 unsigned long first_column, unsigned long last_column, const SliceOutput& output) {
    const ColumnPlan& plan = *setup.plan;
    const int n = plan.n;
    w->x_lo = x_lo;
    w->width = x_hi - x_lo + 1;
    w->done.assign((size_t)w->width * (size_t)setup.y_rows, 0);
    w->open.assign((size_t)w->width, setup.reachable_rows);
    w->open_plain.assign((size_t)w->width, setup.reachable_rows - (int)setup.gaps.rows.size());
    w->open_total = (long)setup.reachable_rows * w->width;
    w->gaps = setup.gaps;
    Mask mask{w, &setup};

    // The block lies a few cache lines past a multiple of 4 KiB from the
    // weights: a whole multiple apart, every store into the block would
    // seem to the processor to hit the weight it loads next.
    w->store.resize(FFT_MAX_LENGTH + 1024);
    const size_t weight_page = (size_t)((uintptr_t)setup.weights & 4095) / sizeof(double);
    size_t mine = (size_t)((uintptr_t)w->store.data() & 4095) / sizeof(double);
    double* const block = w->store.data() + ((weight_page + 72 + 512 - mine) & 511);

    const bool gap_rows = !w->gaps.runs.empty();
    w->samples.reset(n, plan.first, gap_rows);
    if (gap_rows) w->checker.reset(setup.tables);
    w->row_colour.resize((size_t)setup.y_rows);
    bool first_done = false;
    unsigned passed = 0;  // passes since the start, in steps of the loop
    bool stopped = false;
    int x_open = x_hi;  // no pixel right of it is open
    // Columns from proven_from on need not paint the gap rows of the runs
    // in proven.
    unsigned long proven_from = ~0ul;
    w->proven.clear();

    // For an ordered plot, the first column from first_column on whose
    // first sample lies at pixel column x or right of it, for x_lo ..
    // x_hi + 1: the columns of one pixel column found without a search.
    if (setup.ordered) {
        w->group_start.resize((size_t)w->width + 1);
        unsigned long lo = first_column;
        for (int x = x_lo; x <= x_hi + 1; x++) {
            unsigned long hi = last_column + 1;
            while (lo < hi) {
                const unsigned long mid = lo + (hi - lo) / 2;
                if (setup.x_first(mid) >= x)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            w->group_start[(size_t)(x - x_lo)] = lo;
        }
    }
    auto group_start = [&](int x) {
        return x <= x_lo ? first_column : w->group_start[(size_t)(x - x_lo)];
    };

    for (unsigned long c = last_column + 1; c-- > first_column && w->open_total > 0;) {
        const unsigned long pos = plan.first + c * (unsigned long)plan.shift;
        const short x1 = setup.x_first(c), x2 = setup.x_next(c);
        const int xa = std::max((int)std::min(x1, x2), x_lo);
        const int xb = std::min((int)std::max(x1, x2), x_hi);
        if (xa > xb || !mask.any_open(xa, xb)) {
            if (!setup.ordered) continue;
            // Columns further on lie to the left (pixels right of this one
            // are out of their reach): the next one that can paint is the
            // last that starts at or left of the rightmost open pixel
            // column.
            x_open = std::min(x_open, xb);
            while (x_open >= x_lo && w->open[(size_t)(x_open - x_lo)] == 0) x_open--;
            if (x_open < x_lo || setup.x_first(first_column) > x_open) break;
            if (x_open >= xa) continue;
            // The last column before c that starts at or left of x_open
            // (x_open < xa <= x_first(c), and x_first(first_column) <=
            // x_open) is the one before the first that starts right of it.
            c = group_start(x_open + 1);
            continue;
        }

        // Only gap pixels are open here, and the column paints one only if
        // the last bin of its run is the loudest of the run: passed over
        // when a check of a column not far after it proved for the same
        // runs that it is not, otherwise checked.
        const bool gaps_only = gap_rows && first_done && mask.only_gaps_open(xa, xb);
        if (gaps_only) {
            runs_with_open_gaps(mask, &w->gaps, xa, xb, &w->checked);
            bool covered = pos >= proven_from;
            for (GapRun* run : w->checked)
                covered = covered &&
                          std::find(w->proven.begin(), w->proven.end(), run) != w->proven.end();
            if (covered) {
                // The columns before it over the same pixels have the same
                // open pixels: those the proof reaches are passed at once.
                // x_next(c) is x_first(c + 1): the columns over the same
                // pixels are those of c's pixel column that end in it when
                // c does, and c alone when it ends in the next one.
                unsigned long same = c;
                if (setup.ordered && x1 == x2) {
                    const unsigned long shift = (unsigned long)plan.shift;
                    const unsigned long lo = proven_from > plan.first
                                                 ? (proven_from - plan.first + shift - 1) / shift
                                                 : 0;
                    same = std::max(lo, group_start(x1));
                }
                w->work.passed += (long)(c - same) + 1;
                c = same;
                if (++passed % 256 == 0 && output.stop_now(output.context)) {
                    stopped = true;
                    break;
                }
                continue;
            }
        }
        w->samples.load(w->stream, pos);
        if (gap_rows) {
            w->checker.follow(w->samples);
            if (gaps_only) {
                w->work.checked++;
                if (w->checker.last_bins_quieter(w->samples, w->checked)) {
                    w->work.passed++;
                    // The proof walked back over the columns of the stretch
                    // before it, when that reaches further than its bound.
                    const unsigned long stretch_start =
                        plan.first + first_column * (unsigned long)plan.shift;
                    const unsigned long back =
                        std::max(w->checker.proven_back(),
                                 w->checker.walk_back(&w->samples, w->stream, w->checked,
                                                      pos - stretch_start, plan.shift));
                    proven_from = pos > back ? pos - back : 0;
                    w->proven = w->checked;
                    if (++passed % 256 == 0 && output.stop_now(output.context)) {
                        stopped = true;
                        break;
                    }
                    continue;
                }
            }
        }
        w->samples.weighted(setup.weights, block);
        real_fft(n, block);
        w->work.transformed++;
        if (gap_rows) w->checker.transformed(block, &w->gaps.runs);
        // The colour each row ends with in this column: that of the last bar
        // drawn over it.
        std::fill(w->row_colour.begin(), w->row_colour.end(), (short)-1);
        short colour = column_cells(block, n, setup.row, setup.runs, setup.cells,
                                    w->row_colour.data(), setup.y_lo);
        if (c == setup.columns - 1) {
            w->has_final = true;
            w->final_colour = colour;
        }
        first_done = true;

        paint_open_pixels(&mask, w->row_colour, xa, xb, output.draw);
        if (output.hand_over) output.hand_over(w, output.context);
        if (output.stop_now(output.context)) {
            stopped = true;
            break;
        }
    }
    if (gap_rows) w->work.decided += w->checker.walk_decisions();
    return !stopped;
}
