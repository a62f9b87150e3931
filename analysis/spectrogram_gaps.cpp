#include "analysis/spectrogram_gaps.h"

#include <algorithm>
#include <cmath>

#include "analysis/kernel/fft.h"
#include "analysis/kernel/hartley.h"
#include "analysis/kernel/pair.h"
#include "app/base/plot_axes.h"

// Error bounds. EPS is 2^-52, twice the unit roundoff u. The table entries
// cos(2 pi m / n) and sin(2 pi m / n) are within 5 EPS of the true values
// (the argument within about 1e-15, the library's result within an ulp);
// every bound below takes 8 EPS for them. The transform of a column is
// trusted to within TRANSFORM_ERROR times the sum of the magnitudes of its
// input, in every part of every bin: the kernel's own test holds the
// transform of random blocks of every length within DBL_EPSILON times that
// sum, and a transform's error is of the order of log2(n) ulps of it, so
// this bound is millions of times wider than what the transform makes.
namespace {

constexpr double EPS = 2.220446049250313e-16;
constexpr double TWO_PI = 6.283185307179586;
constexpr double TRANSFORM_ERROR = 1e-9;

// The sum over the doubles a[0..count-1] times t[0..count-1] in pairs:
// lanes 0 and 1 of the result gather the even and the odd products. Four
// chains of V, so the additions overlap; count is even.
template <typename V>
static LANE_INLINE Pair pair_dot(const double* a, const double* t, int count) {
    constexpr int L = LANES<V>;
    V a0 = splat<V>(0), a1 = a0, a2 = a0, a3 = a0;
    int j = 0;
    for (; j + 4 * L <= count; j += 4 * L) {
        a0 += load_lanes<V>(a + j) * load_lanes<V>(t + j);
        a1 += load_lanes<V>(a + j + L) * load_lanes<V>(t + j + L);
        a2 += load_lanes<V>(a + j + 2 * L) * load_lanes<V>(t + j + 2 * L);
        a3 += load_lanes<V>(a + j + 3 * L) * load_lanes<V>(t + j + 3 * L);
    }
    for (; j + L <= count; j += L) a0 += load_lanes<V>(a + j) * load_lanes<V>(t + j);
    const V all = (a0 + a1) + (a2 + a3);
    Pair out = {0, 0};
    for (int l = 0; l < L; l += 2) out += Pair{all[l], all[l + 1]};
    for (; j < count; j += 2) out += Pair{a[j] * t[j], a[j + 1] * t[j + 1]};
    return out;
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) Pair pair_dot_in_quads(const double* a, const double* t, int count) {
    return pair_dot<Quad>(a, t, count);
}
#endif

// pair_dot in the widest vectors the processor has, as the transform runs.
Pair pair_dot_widest(const double* a, const double* t, int count) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool quads = quad_lanes_available();
    if (quads) return pair_dot_in_quads(a, t, count);
#endif
    return pair_dot<Pair>(a, t, count);
}

void span(short a, short b, int* lo, int* hi) {
    *lo = std::min(a, b);
    *hi = std::max(a, b);
}

}  // namespace

GapRows find_gap_rows(const std::vector<short>& row, const std::vector<BinRun>& runs, int y_lo,
                      int rows) {
    GapRows gaps;
    gaps.is_gap.assign((size_t)rows, 0);
    // The rows every column paints whatever its samples: the row of every
    // run's first bar, and the whole bar of a bin that has its row alone.
    std::vector<unsigned char> always((size_t)rows, 0);
    for (const BinRun& run : runs) {
        int lo = row[run.first], hi = lo;
        if (run.first == run.last) span(row[run.first], row[run.first + 1], &lo, &hi);
        for (int y = lo; y <= hi; y++) always[(size_t)(y - y_lo)] = 1;
    }
    std::vector<std::vector<int>> owners((size_t)rows);
    for (const BinRun& run : runs) {
        if (run.first == run.last) continue;
        int lo, hi;
        span(row[run.last], row[run.last + 1], &lo, &hi);
        bool any = false;
        for (int y = lo; y <= hi; y++) {
            if (always[(size_t)(y - y_lo)]) continue;
            if (!any) gaps.runs.push_back({run.last, run.first, {}});
            any = true;
            owners[(size_t)(y - y_lo)].push_back((int)gaps.runs.size() - 1);
        }
    }
    for (int y = y_lo; y < y_lo + rows; y++) {
        if (owners[(size_t)(y - y_lo)].empty()) continue;
        gaps.rows.push_back(y);
        gaps.owners.push_back(owners[(size_t)(y - y_lo)]);
        gaps.is_gap[(size_t)(y - y_lo)] = 1;
    }
    return gaps;
}

void make_gap_tables(int n, int window_choice, const double* window_weights, GapTables* tables) {
    tables->n = n;
    tables->window = window_choice;
    tables->weights = window_weights;
    tables->window_top = 1;
    for (int i = 0; i < n; i++)
        tables->window_top = std::max(tables->window_top, std::fabs(window_weights[i]));
    tables->turns.resize(2 * (size_t)n);
    for (int m = 0; m < n; m++) {
        tables->turns[2 * (size_t)m] = std::cos(TWO_PI * m / n);
        tables->turns[2 * (size_t)m + 1] = -std::sin(TWO_PI * m / n);
    }
}

void GapChecker::reset(const GapTables& tables) {
    n = tables.n;
    half = n / 2;
    window = tables.window;
    weights = tables.weights;
    window_top = tables.window_top;
    turns = tables.turns.data();
    // Sums of the plain samples follow a slide of s samples in s products
    // each, and the raised cosine 1 - cos(2 pi i / n) makes the windowed
    // bin k of the plain bins k - 1, k and k + 1. The triangle and the
    // parabola are summed afresh, weighted, for every column checked.
    sliding = window != WINDOW_TRIANG && window != WINDOW_PARAB;
    sums.clear();
    sums_valid = false;
    at = 0;
    difference.resize(2 * (size_t)n);
    block.resize(2 * (size_t)n);
    direct.clear();
    spent = 0;
    declined = 0;
    pending = 0;
    transform_cost = n > 1 ? (double)n * std::log2((double)n) : 1;
    checks = 0;
    others_count = 1;
    passed_in_row = 0;
    stale = false;
}

void GapChecker::make_steps(Sum* sum, int count) const {
    sum->steps.resize(2 * (size_t)count);
    const unsigned mask = (unsigned)(n - 1);
    for (unsigned i = 0, m = 0; i < (unsigned)count; i++, m = (m + (unsigned)sum->bin) & mask) {
        sum->steps[2 * i] = turns[2 * (size_t)m];
        sum->steps[2 * i + 1] = turns[2 * (size_t)m + 1];
    }
}

const GapChecker::Sum* GapChecker::find(int bin) const {
    for (const Sum& s : sums)
        if (s.bin == bin) return &s;
    return nullptr;
}

void GapChecker::follow(const ColumnSamples& samples) {
    pending = 0;
    if (!sums_valid) return;
    const int moved = samples.moved;
    if (moved < 0 || at != samples.start + (unsigned long)moved ||
        4 * (double)moved * (double)sums.size() > transform_cost) {
        // A jump, or a slide that costs more than a quarter of a fresh
        // start (of a transform that a check may save).
        sums_valid = false;
        return;
    }
    at = samples.start;
    if (moved == 0) return;
    // Going back by s samples: S(p - s) = W^s S(p) + sum over i < s of
    // (x[p - s + i] - x[p - s + n + i]) W^i, as the samples from p - s + n
    // on leave the column and those from p - s come in.
    for (int i = 0; i < moved; i++) {
        const double d = (double)(samples.entering[(size_t)i] - samples.leaving[(size_t)i]);
        difference[2 * (size_t)i] = d;
        difference[2 * (size_t)i + 1] = d;
    }
    // At least the sum of the differences' magnitudes.
    const double changed = (double)(samples.entering_abs + samples.leaving_abs);
    const unsigned mask = (unsigned)(n - 1);
    for (Sum& s : sums) {
        if ((int)s.steps.size() < 2 * moved) make_steps(&s, moved);
        // (re, im) of the sum of d[i] W^i.
        const Pair in = pair_dot_widest(difference.data(), s.steps.data(), 2 * moved);
        // The sum turned by W^s.
        const unsigned turn = ((unsigned)s.bin * (unsigned)moved) & mask;
        const double c = turns[2 * (size_t)turn], w = turns[2 * (size_t)turn + 1];
        const double re = s.re * c - s.im * w + in[0];
        const double im = s.re * w + s.im * c + in[1];
        // The error carried over, turned by a turn of modulus within
        // 1 + 16 EPS; the turn's own error and rounding, well within
        // 32 EPS of the sum's parts; the new terms' table errors and
        // rounding in chains of s / 8 + 4 operations, well within
        // (s + 16) 4 EPS of the sum of their magnitudes.
        s.error = s.error * (1 + 64 * EPS) + 32 * EPS * (std::fabs(s.re) + std::fabs(s.im)) +
                  (moved + 16) * 4 * EPS * changed;
        s.re = re;
        s.im = im;
        // A bound grown past any use is started afresh.
        if (s.error > 1e-8 * ((double)samples.abs_sum + 1)) sums_valid = false;
    }
    pending = (double)moved * (double)sums.size();
}

namespace {

// Keeps in others the (at most) count bins of first..last - 1 of greatest
// magnitude(k), the loudest first.
template <typename Magnitude>
void choose_others(int first, int last, int count, Magnitude magnitude, std::vector<int>* others) {
    std::vector<std::pair<double, int>> best;
    for (int k = first; k < last; k++) {
        best.push_back({magnitude(k), k});
        std::sort(best.begin(), best.end(),
                  [](const std::pair<double, int>& a, const std::pair<double, int>& b) {
                      return a.first > b.first;
                  });
        if ((int)best.size() > count) best.pop_back();
    }
    others->clear();
    for (const auto& b : best) others->push_back(b.second);
}

}  // namespace

void GapChecker::restart(const ColumnSamples& samples, const std::vector<GapRun*>& runs) {
    // Every plain sum at once, from a transform of the unweighted samples.
    for (int i = 0; i < n; i++) block[(size_t)i] = samples.at(i);
    real_fft(n, block.data());
    const unsigned mask = (unsigned)(n - 1);
    // The plain sum of any bin, bins above n/2 mirroring those below: S(n - k)
    // is the conjugate of S(k) for real samples.
    auto plain = [&](int bin, double* re, double* im) {
        bin = (int)((unsigned)bin & mask);
        const int k = bin <= half ? bin : n - bin;
        const double sign = bin <= half ? 1 : -1;
        *re = block[(size_t)k];
        *im = k == 0 || k == half ? 0 : -sign * block[(size_t)(n - k)];
    };
    // The bins to check against are the loudest of the run in this column,
    // as near as these sums tell.
    auto magnitude = [&](int k) {
        double re, im;
        plain(k, &re, &im);
        if (window == WINDOW_RAISED_COS) {
            double below_re, below_im, above_re, above_im;
            plain(k - 1, &below_re, &below_im);
            plain(k + 1, &above_re, &above_im);
            re -= 0.5 * (below_re + above_re);
            im -= 0.5 * (below_im + above_im);
        }
        return std::sqrt(re * re + im * im) / (k == 0 ? n : half);
    };
    wanted.clear();
    auto want = [&](int bin) {
        for (int b = bin - 1; b <= bin + 1; b++) {
            if (b != bin && window != WINDOW_RAISED_COS) continue;
            int m = (int)((unsigned)b & mask);
            if (std::find(wanted.begin(), wanted.end(), m) == wanted.end()) wanted.push_back(m);
        }
    };
    for (GapRun* run : runs) {
        choose_others(run->first_bin, run->last_bin, others_count, magnitude, &run->others);
        want(run->last_bin);
        for (int bin : run->others) want(bin);
    }
    const double error = 2 * TRANSFORM_ERROR * (double)samples.abs_sum;
    std::vector<Sum> fresh;
    for (int bin : wanted) {
        Sum s;
        for (Sum& old : sums)
            if (old.bin == bin) s.steps = std::move(old.steps);
        s.bin = bin;
        plain(bin, &s.re, &s.im);
        s.error = error;
        fresh.push_back(std::move(s));
    }
    sums = std::move(fresh);
    sums_valid = true;
    stale = false;
    at = samples.start;
}

void GapChecker::transformed(const double* transform, std::vector<GapRun>* runs) {
    // Only the sums of the triangle and the parabola are made for the bins
    // chosen here; the sliding sums choose theirs when they start.
    if (sliding) return;
    auto magnitude = [&](int k) {
        const double c = transform[k], s = k == 0 ? 0 : transform[n - k];
        return k == 0 ? std::fabs(c) / n : std::sqrt(c * c + s * s) / half;
    };
    for (GapRun& run : *runs)
        choose_others(run.first_bin, run.last_bin, others_count, magnitude, &run.others);
}

void GapChecker::windowed_direct(const ColumnSamples& samples, int bin, double* re, double* im,
                                 double* error) {
    // The turns W^i of this bin for i < n, kept for the bins checked last.
    const std::vector<double>* steps = nullptr;
    for (const Sum& s : direct)
        if (s.bin == bin) steps = &s.steps;
    if (!steps) {
        if (direct.size() >= 8) direct.erase(direct.begin());
        Sum s;
        s.bin = bin;
        make_steps(&s, n);
        direct.push_back(std::move(s));
        steps = &direct.back().steps;
    }
    const Pair sum = pair_dot_widest(block.data(), steps->data(), 2 * n);
    *re = sum[0];
    *im = sum[1];
    // Table errors and rounding in chains of n / 8 + 4 operations, on
    // products whose magnitudes sum to at most the largest weight times the
    // sum of the samples' magnitudes.
    *error = (n + 16) * 4 * EPS * window_top * (double)samples.abs_sum;
}

void GapChecker::windowed_sliding(int bin, double* re, double* im, double* error) const {
    const unsigned mask = (unsigned)(n - 1);
    const Sum& centre = *find(bin);
    if (window != WINDOW_RAISED_COS) {
        *re = centre.re;
        *im = centre.im;
        *error = centre.error;
        return;
    }
    // The weight 1 - cos(2 pi i / n) turns bin k into k minus half of each
    // neighbour.
    const Sum& below = *find((int)((unsigned)(bin - 1) & mask));
    const Sum& above = *find((int)((unsigned)(bin + 1) & mask));
    *re = centre.re - 0.5 * (below.re + above.re);
    *im = centre.im - 0.5 * (below.im + above.im);
    *error = centre.error + 0.5 * (below.error + above.error) +
             8 * EPS *
                 (std::fabs(centre.re) + std::fabs(centre.im) + std::fabs(below.re) +
                  std::fabs(below.im) + std::fabs(above.re) + std::fabs(above.im));
}

bool GapChecker::last_bins_quieter(const ColumnSamples& samples, const std::vector<GapRun*>& runs) {
    // Silence transforms to exact zeros: every bin is as loud as the last.
    if (samples.abs_sum == 0) return true;
    // Checks that have cost more than the transforms they saved are left
    // off for a while, then measured again.
    if (declined > 0) {
        declined--;
        sums_valid = false;
        return false;
    }
    double cost = pending + 64;
    pending = 0;
    if (sliding) {
        // A failed check means the bins checked against may no longer be
        // the loudest: they are chosen again.
        bool ready = sums_valid && !stale;
        for (const GapRun* run : runs) {
            ready = ready && !run->others.empty() && find(run->last_bin) != nullptr;
            for (int bin : run->others) ready = ready && find(bin) != nullptr;
        }
        if (!ready) {
            restart(samples, runs);
            cost += transform_cost;
        }
    } else {
        for (const GapRun* run : runs)
            if (run->others.empty()) return false;
        // The plain loop's weighted samples, each twice, for pair_dot.
        for (int i = 0; i < n; i++) {
            const double x = samples.at(i) * weights[i];
            block[2 * (size_t)i] = x;
            block[2 * (size_t)i + 1] = x;
        }
        // Sums over n samples that stream from memory: several times the
        // products they hold.
        cost += (double)n * (4 + 3 * (1 + (double)others_count) * (double)runs.size());
    }

    checks++;
    // A bound on the plain loop's own error in any bin of its windowed
    // transform.
    const double reference_error = 2 * TRANSFORM_ERROR * window_top * (double)samples.abs_sum;
    bool quieter = true;
    for (const GapRun* run : runs) {
        double re, im, error;
        if (sliding)
            windowed_sliding(run->last_bin, &re, &im, &error);
        else
            windowed_direct(samples, run->last_bin, &re, &im, &error);
        double reach = std::sqrt(re * re + im * im) + error + reference_error;
        const double last_high = reach * (1 + 1e-12) / (run->last_bin == 0 ? n : half);
        // Proven when one of the run's other bins is surely louder.
        bool louder = false;
        for (int other : run->others) {
            if (sliding)
                windowed_sliding(other, &re, &im, &error);
            else
                windowed_direct(samples, other, &re, &im, &error);
            const double magnitude = std::sqrt(re * re + im * im);
            const double low =
                magnitude - error - reference_error - 1e-12 * (magnitude + error + reference_error);
            const double other_low = std::max(0.0, low) / (other == 0 ? n : half);
            // The plain loop's magnitudes lie within a few ulps of these,
            // and the Log scale takes the logarithm of m + LOG_MAGNITUDE_FLOOR within an
            // ulp or two: so much louder keeps the order on every scale.
            if (other_low + LOG_MAGNITUDE_FLOOR >=
                (last_high + LOG_MAGNITUDE_FLOOR) * (1 + 1e-11)) {
                louder = true;
                break;
            }
        }
        if (!louder) {
            quieter = false;
            break;
        }
    }
    if (quieter) {
        // Long runs of passes need fewer bins to check against.
        if (++passed_in_row % 512 == 0 && others_count > 1) others_count--;
    } else {
        cost += transform_cost;
        stale = true;
        passed_in_row = 0;
        others_count = std::min(others_count + 1, 4);
    }
    spent += (cost - spent) / 16;
    if (checks % 64 == 0 && spent > 0.8 * transform_cost) {
        declined = 1024;
        spent = 0;
    }
    return quieter;
}
