// The columns drawn fast. The plot's pixel columns are split into
// stretches that are worked on independently (analysis/spectrogram_slice),
// on one thread that draws as it goes, or on several whose bars this
// thread draws while they run, polling for a key in between.
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_columns.h"
#include "analysis/spectrogram_slice.h"
#include "platform/graphics.h"
#include "platform/worker_pool.h"
#include "toolkit/events.h"

SpectrogramWork spectrogram_work;

namespace {

bool key_waits(void*) { return key_pending() != 0; }

// The bars a worker has found and this thread has not drawn yet, behind a
// lock of their own, so that workers never wait for each other.
struct Lane {
    std::mutex lock;
    std::vector<PixelBar> bars;
};

struct Handover {
    std::vector<std::unique_ptr<Lane>> lanes;  // one per worker
    SliceWorker* first_worker = nullptr;
    WorkStop stop;
};

bool stop_asked(void* context) { return static_cast<Handover*>(context)->stop.stopped(); }

void pass_bars(SliceWorker* worker, Handover* h) {
    if (worker->bars.empty()) return;
    Lane& lane = *h->lanes[(size_t)(worker - h->first_worker)];
    std::lock_guard<std::mutex> hold(lane.lock);
    lane.bars.insert(lane.bars.end(), worker->bars.begin(), worker->bars.end());
    worker->bars.clear();
}

// After a transformed column: bars are passed on in batches (each pass
// takes a lock the drawing thread may hold), and all of them at the end
// of each stretch.
void hand_over(SliceWorker* worker, void* context) {
    if (worker->bars.size() >= 1024) pass_bars(worker, static_cast<Handover*>(context));
}

void draw_bars(Handover* h, std::vector<PixelBar>* drawing) {
    for (const std::unique_ptr<Lane>& lane : h->lanes) {
        {
            std::lock_guard<std::mutex> hold(lane->lock);
            drawing->swap(lane->bars);
        }
        for (const PixelBar& b : *drawing) {
            setfillstyle(SOLID_FILL, b.colour);
            bar(b.x, b.y0, b.x, b.y1);
        }
        drawing->clear();
    }
}

// The columns that reach pixel columns x_lo .. x_hi, for a plot whose
// columns move right as they go on: from the first whose next column
// starts at x_lo or later to the last that starts at x_hi or earlier.
bool columns_reaching(const SliceSetup& s, int x_lo, int x_hi, unsigned long* first,
                      unsigned long* last) {
    unsigned long lo = 0, hi = s.columns;  // first c with x_next(c) >= x_lo
    while (lo < hi) {
        unsigned long mid = lo + (hi - lo) / 2;
        if (s.x_next(mid) >= x_lo)
            hi = mid;
        else
            lo = mid + 1;
    }
    *first = lo;
    lo = 0;
    hi = s.columns;  // first c with x_first(c) > x_hi
    while (lo < hi) {
        unsigned long mid = lo + (hi - lo) / 2;
        if (s.x_first(mid) > x_hi)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0 || *first >= lo) return false;
    *last = lo - 1;
    return true;
}

void add_work(const SpectrogramWork& from, SpectrogramWork* to) {
    to->transformed += from.transformed;
    to->checked += from.checked;
    to->passed += from.passed;
    to->decided += from.decided;
}

}  // namespace

void paint_columns(SampleStream* stream, const ColumnPlan& plan) {
    spectrogram_work = SpectrogramWork{};
    const PlotMapping& v = plan.view;
    if (plan.half < 1 || plan.last < plan.first) return;

    // The plain loop's window weights (1.0 times a weight is the weight), so
    // that a column is weighted as it is read out of the ring.
    static double weights[FFT_MAX_LENGTH];
    std::fill(weights, weights + plan.n, 1.0);
    apply_window_weights(weights, plan.n, plan.window, plan.window_mean);
    static SliceSetup setup;
    make_slice_setup(plan, weights, &setup);
    spectrogram_work.columns = (long)setup.columns;

    // Stretches need columns that move right as they go on; any other
    // mapping (a canvas too narrow for the plot) is painted as one.
    const bool ordered =
        std::isfinite(v.x.scale) && v.x.scale > 0 && std::isfinite(v.x.offset) && v.right > v.left;
    setup.ordered = ordered;
    // The work in products of a sample and a turn: a transform for every
    // pixel column and the seek and read of its samples (a few
    // microseconds, which outweigh a short transform), and a check for
    // every column when some rows depend on the last bin. A thread is
    // worth starting for a few hundred microseconds of it.
    const double transform = plan.n > 1 ? plan.n * std::log2((double)plan.n) : 1;
    const double read = 8192;
    const double units = (double)(v.right - v.left + 1) * (transform + read) +
                         (setup.gaps.runs.empty() ? 0 : (double)setup.columns * 64);
    const int threads = ordered ? threads_for_work(units, 1e6) : 1;
    static std::vector<SliceWorker> workers;
    if (threads == 1) {
        workers.resize(1);
        SliceWorker& w = workers[0];
        w.stream = stream;
        w.work = SpectrogramWork{};
        w.has_final = false;
        const int x_lo = std::min({0, (int)v.left, (int)v.right});
        const int x_hi = std::max({0, (int)v.left, (int)v.right});
        SliceOutput output;
        output.stop_now = key_waits;
        paint_slice(setup, &w, x_lo, x_hi, 0, setup.columns - 1, output);
        add_work(w.work, &spectrogram_work);
        spectrogram_work.slices = 1;
        spectrogram_work.threads = 1;
        // The plain paint leaves the fill style of the last column's last bar.
        if (w.has_final) setfillstyle(SOLID_FILL, w.final_colour);
        return;
    }

    // Many stretches per thread, so that threads that finish early take
    // over the work of the others: the rows that depend on the last bin
    // can cost far more in some pixel columns than in others.
    const int width = v.right - v.left + 1;
    const long grain = std::max(1, (width + 16 * threads - 1) / (16 * threads));
    const long slices = (width + grain - 1) / grain;
    workers.resize((size_t)threads);
    for (int i = 0; i < threads; i++) {
        SliceWorker& w = workers[(size_t)i];
        // Columns are read by positioned reads, which threads may make
        // through one stream at once.
        w.stream = stream;
        w.work = SpectrogramWork{};
        w.has_final = false;
        w.bars.clear();
    }
    Handover handover;
    handover.first_worker = workers.data();
    for (int i = 0; i < threads; i++) handover.lanes.push_back(std::make_unique<Lane>());
    std::vector<PixelBar> drawing;
    SliceOutput output;
    output.draw = false;
    output.stop_now = stop_asked;
    output.context = &handover;
    output.hand_over = hand_over;
    ParallelFor work;
    work.begin = 0;
    work.end = slices;
    work.threads = threads;
    // While the workers run this thread draws what they found, so a long
    // paint grows on the screen, and stops them when a key waits.
    work.meanwhile = [&] {
        draw_bars(&handover, &drawing);
        return key_pending() != 0;
    };
    parallel_for(
        work,
        [&](long lo, long, int index) {
            const int x_lo = v.left + (int)(lo * grain);
            const int x_hi = std::min((int)v.right, x_lo + (int)grain - 1);
            unsigned long first = 0, last = 0;
            if (!columns_reaching(setup, x_lo, x_hi, &first, &last)) return;
            paint_slice(setup, &workers[(size_t)index], x_lo, x_hi, first, last, output);
            pass_bars(&workers[(size_t)index], &handover);
        },
        &handover.stop);
    draw_bars(&handover, &drawing);

    spectrogram_work.slices = slices;
    spectrogram_work.threads = threads;
    bool has_final = false;
    short final_colour = 0;
    for (int i = 0; i < threads; i++) {
        const SliceWorker& w = workers[(size_t)i];
        add_work(w.work, &spectrogram_work);
        if (w.has_final) {
            has_final = true;
            final_colour = w.final_colour;
        }
    }
    // The plain paint leaves the fill style of the last column's last bar.
    if (has_final) setfillstyle(SOLID_FILL, final_colour);
}
