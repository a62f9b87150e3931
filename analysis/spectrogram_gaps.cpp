#include "analysis/spectrogram_gaps.h"

#include <algorithm>
#include <cmath>

#include "analysis/kernel/fft.h"
#include "analysis/kernel/hartley.h"
#include "analysis/kernel/pair.h"
#include "analysis/spectrogram_gap_bounds.h"
#include "app/base/plot_axes.h"

namespace gap_bounds {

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
__attribute__((target("avx"))) static Pair pair_dot_in_quads(const double* a, const double* t,
                                                             int count) {
    return pair_dot<Quad>(a, t, count);
}
#endif

Pair pair_dot_widest(const double* a, const double* t, int count) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool quads = quad_lanes_available();
    if (quads) return pair_dot_in_quads(a, t, count);
#endif
    return pair_dot<Pair>(a, t, count);
}

bool surely_louder(int n, double reach, int last, double magnitude, double error, int other,
                   double extra) {
    const int half = n / 2;
    const double last_high = (reach + extra) * (1 + 1e-12) / (last == 0 ? n : half);
    const double low = magnitude - error - extra - 1e-12 * (magnitude + error + extra);
    const double other_low = std::max(0.0, low) / (other == 0 ? n : half);
    // The plain loop's magnitudes lie within a few ulps of these, and the
    // Log scale takes the logarithm of m + LOG_MAGNITUDE_FLOOR within an
    // ulp or two: so much louder keeps the order on every scale.
    return other_low + LOG_MAGNITUDE_FLOOR >= (last_high + LOG_MAGNITUDE_FLOOR) * (1 + 1e-11);
}

double widening_solved(int n, double reach, int last, double magnitude, double error, int other) {
    const int half = n / 2;
    const double h_last = last == 0 ? n : half, h_other = other == 0 ? n : half;
    const double low = magnitude - error - 1e-12 * (magnitude + error);
    const double apart = low / h_other + LOG_MAGNITUDE_FLOOR -
                         (reach * (1 + 1e-12) / h_last + LOG_MAGNITUDE_FLOOR) * (1 + 1e-11);
    const double per_extra = (1 + 1e-12) / h_other + (1 + 1e-12) * (1 + 1e-11) / h_last;
    return apart / per_extra / (1 + 1e-9);
}

double room_left(int n, double reach, int last, double magnitude, double error, int other,
                 double known) {
    if (!surely_louder(n, reach, last, magnitude, error, other, 0)) return -1;
    // Solved for from the test's linear form, kept when the test agrees.
    const double extra = widening_solved(n, reach, last, magnitude, error, other);
    if (!(extra > known)) return 0;
    return extra > 0 && surely_louder(n, reach, last, magnitude, error, other, extra) ? extra : 0;
}

}  // namespace gap_bounds

using namespace gap_bounds;

namespace {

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

void make_gap_tables(int n, int window_choice, double window_mean, const double* window_weights,
                     GapTables* tables) {
    tables->n = n;
    tables->window = window_choice;
    tables->window_mean = window_mean;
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
    window_mean = tables.window_mean;
    window_top = tables.window_top;
    turns = tables.turns.data();
    // The triangle 4 min(i, n - i) / n is linear on each half of the
    // column, the parabola 4 i (n - i) / (n^2 mean) quadratic over all of
    // it; the rectangle and the raised cosine need the plain sums alone.
    parts = window == WINDOW_TRIANG ? 2 : 1;
    moments = window == WINDOW_TRIANG ? 2 : window == WINDOW_PARAB ? 3 : 1;
    length = n / parts;
    sums.clear();
    sums_valid = false;
    at = 0;
    block.resize(2 * (size_t)n);
    spent = 0;
    declined = 0;
    pending = 0;
    transform_cost = n > 1 ? (double)n * std::log2((double)n) : 1;
    checks = 0;
    decisions = 0;
    others_count = 1;
    passed_in_row = 0;
    stale = false;
    walk_failed = ~0ul;
}

void GapChecker::make_steps(Sum* sum, int count) const {
    // Extends the table the sum has (below 2^14 turns of a bin below 2^14).
    const unsigned made = (unsigned)(sum->steps.size() / 2);
    if ((unsigned)count <= made) return;
    sum->steps.resize(2 * (size_t)count);
    const unsigned mask = (unsigned)(n - 1);
    for (unsigned i = made, m = (made * (unsigned)sum->bin) & mask; i < (unsigned)count;
         i++, m = (m + (unsigned)sum->bin) & mask) {
        sum->steps[2 * i] = turns[2 * (size_t)m];
        sum->steps[2 * i + 1] = turns[2 * (size_t)m + 1];
    }
}

const GapChecker::Sum* GapChecker::find(int bin) const {
    for (const Sum& s : sums)
        if (s.bin == bin) return &s;
    return nullptr;
}

namespace {

// i^q as a double (exact: i < 2^15).
double power_of(double i, int q) { return q == 0 ? 1 : q == 1 ? i : i * i; }

}  // namespace

void GapChecker::follow(const ColumnSamples& samples) {
    pending = 0;
    // The column a walk stopped at is not checked: no need to slide there.
    if (samples.start == walk_failed) sums_valid = false;
    if (!sums_valid) return;
    const int moved = samples.moved;
    const double cost = (double)moved * (double)sums.size() * parts * moments;
    if (moved < 0 || moved > length || at != samples.start + (unsigned long)moved ||
        4 * cost > transform_cost) {
        // A jump, a slide past a part's length, or one that costs more than
        // a quarter of a fresh start (of a transform that a check may save).
        sums_valid = false;
        return;
    }
    at = samples.start;
    if (moved == 0) return;
    slide(samples);
    pending = cost;
}

void GapChecker::slide(const ColumnSamples& samples) {
    // Going back by s samples, for a part of length L starting at a, with
    // W^L = sign (1, or (-1)^k for the halves), samples coming in at a - s
    // and leaving from a - s + L:
    //   M0(a - s) = W^s M0(a) + D0
    //   M1(a - s) = W^s (M1(a) + s M0(a)) + D1
    //   M2(a - s) = W^s (M2(a) + 2 s M1(a) + s^2 M0(a)) + D2
    // with Dq = sum over i < s of (in[i] i^q - sign out[i] (L + i)^q) W^i.
    // Every term of Dq is an exact integer (below 2^46), and so is s.
    const int moved = samples.moved;
    // The halves' signs that the bins need: W^(n/2) = (-1)^k.
    bool need[2] = {true, false};
    if (parts == 2) {
        need[0] = false;
        for (const Sum& sum : sums) need[sum.bin & 1] = true;
    }
    incoming.resize((size_t)moved);
    outgoing.resize((size_t)moved);
    for (int g = 0; g < parts; g++) {
        // The halves: the first takes in the entering samples and gives the
        // middle ones to the second, which gives up the leaving ones.
        for (int i = 0; i < moved; i++) {
            incoming[(size_t)i] = g == 0 ? samples.entering[(size_t)i] : samples.at(length + i);
            outgoing[(size_t)i] =
                parts == 2 && g == 0 ? samples.at(length + i) : samples.leaving[(size_t)i];
        }
        const double* in = incoming.data();
        const double* out = outgoing.data();
        for (int q = 0; q < moments; q++) {
            for (int sign = 0; sign < 2; sign++) {
                if (!need[sign]) continue;
                std::vector<double>& slot = difference[g][q][sign];
                if (slot.size() < 2 * (size_t)moved) slot.resize(2 * (size_t)moved);
                double* d = slot.data();
                const double out_sign = sign == 0 ? 1 : -1;
                const double top = length;
                double total = 0;
                for (int i = 0; i < moved; i++) {
                    const double at_in = i, at_out = top + i;
                    const double a = q == 0   ? in[i]
                                     : q == 1 ? in[i] * at_in
                                              : in[i] * (at_in * at_in);
                    const double b = q == 0   ? out[i]
                                     : q == 1 ? out[i] * at_out
                                              : out[i] * (at_out * at_out);
                    const double v = a - out_sign * b;
                    d[2 * i] = v;
                    d[2 * i + 1] = v;
                    total += std::fabs(a) + std::fabs(b);
                }
                // At least the sum of the differences' magnitudes: a sum of
                // s positive terms, within a relative s EPS.
                difference_abs[g][q][sign] = total * (1 + (moved + 1) * EPS);
            }
        }
    }
    const unsigned mask = (unsigned)(n - 1);
    const double s = moved;
    for (Sum& sum : sums) {
        if ((int)sum.steps.size() < 2 * moved) make_steps(&sum, moved);
        const int sign = parts == 2 && (sum.bin & 1) ? 1 : 0;
        const unsigned turn = ((unsigned)sum.bin * (unsigned)moved) & mask;
        const double c = turns[2 * (size_t)turn], w = turns[2 * (size_t)turn + 1];
        bool too_wide = false;
        for (int g = 0; g < parts; g++) {
            double* re = sum.re[g];
            double* im = sum.im[g];
            double* error = sum.error[g];
            // The moments before the turn, and their errors: those carried
            // over and the rounding of the combination (a product and a sum
            // per term, well within 8 EPS of the terms' magnitudes).
            double a_re[3], a_im[3], a_error[3];
            a_re[0] = re[0];
            a_im[0] = im[0];
            a_error[0] = error[0];
            if (moments > 1) {
                a_re[1] = re[1] + s * re[0];
                a_im[1] = im[1] + s * im[0];
                a_error[1] = error[1] + s * error[0] +
                             8 * EPS *
                                 (std::fabs(re[1]) + std::fabs(im[1]) +
                                  s * (std::fabs(re[0]) + std::fabs(im[0])));
            }
            if (moments > 2) {
                const double s2 = s * s;
                a_re[2] = re[2] + 2 * s * re[1] + s2 * re[0];
                a_im[2] = im[2] + 2 * s * im[1] + s2 * im[0];
                a_error[2] = error[2] + 2 * s * error[1] + s2 * error[0] +
                             8 * EPS *
                                 (std::fabs(re[2]) + std::fabs(im[2]) +
                                  2 * s * (std::fabs(re[1]) + std::fabs(im[1])) +
                                  s2 * (std::fabs(re[0]) + std::fabs(im[0])));
            }
            for (int q = 0; q < moments; q++) {
                // (re, im) of the sum of d[i] W^i.
                const Pair in =
                    pair_dot_widest(difference[g][q][sign].data(), sum.steps.data(), 2 * moved);
                re[q] = a_re[q] * c - a_im[q] * w + in[0];
                im[q] = a_re[q] * w + a_im[q] * c + in[1];
                // The error carried over, turned by a turn of modulus
                // within 1 + 16 EPS; the turn's own error and rounding,
                // well within 32 EPS of the sum's parts; the new terms'
                // table errors and rounding in chains of s / 8 + 4
                // operations, well within (s + 16) 4 EPS of the sum of
                // their magnitudes.
                error[q] = a_error[q] * (1 + 64 * EPS) +
                           32 * EPS * (std::fabs(a_re[q]) + std::fabs(a_im[q])) +
                           (moved + 16) * 4 * EPS * difference_abs[g][q][sign];
                // A bound grown past any use is started afresh.
                if (error[q] >
                    (q == 0 ? 1e-8 : 1e-9) * power_of(length, q) * ((double)samples.abs_sum + 1))
                    too_wide = true;
            }
        }
        if (too_wide) sums_valid = false;
    }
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

std::vector<GapChecker::Sum> GapChecker::fresh_sums() {
    std::vector<Sum> fresh;
    for (int bin : wanted) {
        Sum s;
        for (Sum& old : sums)
            if (old.bin == bin) s.steps = std::move(old.steps);
        s.bin = bin;
        fresh.push_back(std::move(s));
    }
    // The tables of the bins no longer wanted lend their room to the new
    // bins' (a walk's tables are long: a fresh one costs page faults).
    size_t spare = 0;
    for (Sum& s : fresh) {
        if (s.steps.capacity() > 0) continue;
        while (spare < sums.size() && sums[spare].steps.capacity() == 0) spare++;
        if (spare == sums.size()) break;
        s.steps = std::move(sums[spare].steps);
        s.steps.clear();
        spare++;
    }
    return fresh;
}

void GapChecker::restart(const ColumnSamples& samples, const std::vector<GapRun*>& runs) {
    const unsigned mask = (unsigned)(n - 1);
    wanted.clear();
    auto want = [&](int bin) {
        for (int b = bin - 1; b <= bin + 1; b++) {
            if (b != bin && window != WINDOW_RAISED_COS) continue;
            int m = (int)((unsigned)b & mask);
            if (std::find(wanted.begin(), wanted.end(), m) == wanted.end()) wanted.push_back(m);
        }
    };
    if (moments > 1) {
        // The bins to check against are the loudest of the run in the last
        // transform (transformed() chose them).
        for (GapRun* run : runs) {
            want(run->last_bin);
            for (int bin : run->others) want(bin);
        }
        restart_moments(samples);
        return;
    }
    // Every plain sum at once, from a transform of the unweighted samples.
    for (int i = 0; i < n; i++) block[(size_t)i] = samples.at(i);
    real_fft(n, block.data());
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
    for (GapRun* run : runs) {
        choose_others(run->first_bin, run->last_bin, others_count, magnitude, &run->others);
        want(run->last_bin);
        for (int bin : run->others) want(bin);
    }
    const double error = 2 * TRANSFORM_ERROR * (double)samples.abs_sum;
    std::vector<Sum> fresh = fresh_sums();
    for (Sum& s : fresh) {
        plain(s.bin, &s.re[0][0], &s.im[0][0]);
        s.error[0][0] = error;
    }
    sums = std::move(fresh);
    sums_valid = true;
    stale = false;
    at = samples.start;
}

void GapChecker::restart_moments(const ColumnSamples& samples) {
    std::vector<Sum> fresh = fresh_sums();
    for (Sum& s : fresh)
        if ((int)s.steps.size() < 2 * length) make_steps(&s, length);
    // Each part's samples times i^q, each twice for pair_dot, summed
    // against the turns of every bin wanted.
    for (int g = 0; g < parts; g++) {
        for (int q = 0; q < moments; q++) {
            long long magnitudes = 0;
            for (int i = 0; i < length; i++) {
                const int x = samples.at(g * length + i);
                const double v = x * power_of(i, q);
                block[2 * (size_t)i] = v;
                block[2 * (size_t)i + 1] = v;
                magnitudes += std::abs(x);
            }
            // Table errors and rounding in chains of L / 8 + 4 operations,
            // on products whose magnitudes sum to at most L^q times the
            // sum of the samples' magnitudes.
            const double error = (length + 16) * 4 * EPS * power_of(length, q) * (double)magnitudes;
            for (Sum& s : fresh) {
                const Pair sum = pair_dot_widest(block.data(), s.steps.data(), 2 * length);
                s.re[g][q] = sum[0];
                s.im[g][q] = sum[1];
                s.error[g][q] = error;
            }
        }
    }
    sums = std::move(fresh);
    sums_valid = true;
    stale = false;
    at = samples.start;
}

void GapChecker::transformed(const double* transform, std::vector<GapRun>* runs) {
    // Only the sums of the triangle and the parabola are made for the bins
    // chosen here; the plain sums choose theirs when they start.
    if (moments == 1) return;
    auto magnitude = [&](int k) {
        const double c = transform[k], s = k == 0 ? 0 : transform[n - k];
        return k == 0 ? std::fabs(c) / n : std::sqrt(c * c + s * s) / half;
    };
    for (GapRun& run : *runs)
        choose_others(run.first_bin, run.last_bin, others_count, magnitude, &run.others);
}

void GapChecker::windowed(int bin, double* re, double* im, double* error) const {
    const unsigned mask = (unsigned)(n - 1);
    const Sum& centre = *find(bin);
    auto parts_sum = [](const Sum& s, int g, int q) {
        return std::fabs(s.re[g][q]) + std::fabs(s.im[g][q]);
    };
    if (window == WINDOW_RAISED_COS) {
        // The weight 1 - cos(2 pi i / n) turns bin k into k minus half of
        // each neighbour.
        const Sum& below = *find((int)((unsigned)(bin - 1) & mask));
        const Sum& above = *find((int)((unsigned)(bin + 1) & mask));
        *re = centre.re[0][0] - 0.5 * (below.re[0][0] + above.re[0][0]);
        *im = centre.im[0][0] - 0.5 * (below.im[0][0] + above.im[0][0]);
        *error =
            centre.error[0][0] + 0.5 * (below.error[0][0] + above.error[0][0]) +
            8 * EPS * (parts_sum(centre, 0, 0) + parts_sum(below, 0, 0) + parts_sum(above, 0, 0));
    } else if (window == WINDOW_TRIANG) {
        // 4 / n times (M1 of the first half + W^(n/2) (n/2 M0 - M1) of the
        // second), W^(n/2) = (-1)^k; 4 / n is a power of two.
        const double scale = 4.0 / n, sign = (bin & 1) ? -1 : 1, h = length;
        *re = scale * (centre.re[0][1] + sign * (h * centre.re[1][0] - centre.re[1][1]));
        *im = scale * (centre.im[0][1] + sign * (h * centre.im[1][0] - centre.im[1][1]));
        *error =
            scale *
            (centre.error[0][1] + h * centre.error[1][0] + centre.error[1][1] +
             8 * EPS *
                 (parts_sum(centre, 0, 1) + h * parts_sum(centre, 1, 0) + parts_sum(centre, 1, 1)));
    } else if (window == WINDOW_PARAB) {
        // 4 i (n - i) / (n^2 mean): 4 / (n^2 mean) times (n M1 - M2), the
        // factor within 2 EPS of its value.
        const double scale = 4.0 / ((double)n * n * window_mean), nn = n;
        *re = scale * (nn * centre.re[0][1] - centre.re[0][2]);
        *im = scale * (nn * centre.im[0][1] - centre.im[0][2]);
        *error = scale * (1 + 4 * EPS) *
                 (nn * centre.error[0][1] + centre.error[0][2] +
                  8 * EPS * (nn * parts_sum(centre, 0, 1) + parts_sum(centre, 0, 2)));
    } else {
        *re = centre.re[0][0];
        *im = centre.im[0][0];
        *error = centre.error[0][0];
    }
}

bool GapChecker::last_bins_quieter(const ColumnSamples& samples, const std::vector<GapRun*>& runs) {
    // Whatever is proven below holds for this column alone unless said.
    quiet_back = 0;
    // Silence transforms to exact zeros: every bin is as loud as the last.
    if (samples.abs_sum == 0) return true;
    // A parabola without a normaliser weights every sample 0.
    if (window == WINDOW_PARAB && !(window_mean > 0)) return false;
    // The column a walk stopped at, undecided by the bins it walked with:
    // a check there fails too (the walk's bounds are those of a check), so
    // it is counted as a failed check at once.
    if (samples.start == walk_failed) {
        walk_failed = ~0ul;
        stale = true;
        passed_in_row = 0;
        spent += (pending + transform_cost - spent) / 16;
        pending = 0;
        return false;
    }
    // Checks that have cost more than the transforms they saved are left
    // off for a while, then measured again.
    if (declined > 0) {
        declined--;
        sums_valid = false;
        return false;
    }
    // The triangle's and the parabola's bins to check against come from
    // the last transform.
    if (moments > 1)
        for (const GapRun* run : runs)
            if (run->others.empty()) return false;
    double cost = pending + 64;
    pending = 0;
    // A failed check means the bins checked against may no longer be the
    // loudest: they are chosen again.
    bool ready = sums_valid && !stale;
    for (const GapRun* run : runs) {
        ready = ready && !run->others.empty() && find(run->last_bin) != nullptr;
        for (int bin : run->others) ready = ready && find(bin) != nullptr;
    }
    if (!ready) {
        restart(samples, runs);
        cost +=
            moments > 1 ? (double)wanted.size() * parts * moments * length * 2 + n : transform_cost;
    }

    checks++;
    // A bound on the plain loop's own error in any bin of its windowed
    // transform (and on the rounding of its weights, far below it).
    const double reference_error = 2 * TRANSFORM_ERROR * window_top * (double)samples.abs_sum;
    auto decides = [&](double reach, int last, double magnitude, double error, int other,
                       double extra) {
        return surely_louder(n, reach, last, magnitude, error, other, extra);
    };
    // How far a bin's plain sum can move when the column starts t samples
    // earlier: sum over the samples of both columns of |x| |w(j + t) - w(j)|,
    // with w 0 outside the column. The triangle, the parabola and the
    // raised cosine are 0 at both ends and change by at most lipschitz per
    // sample (a widening of lipschitz t (the column's magnitudes + 32768 t));
    // the rectangle changes by 1 at the t samples at either end (65536 t).
    const double lipschitz = window == WINDOW_TRIANG       ? 4.0 / n
                             : window == WINDOW_PARAB      ? 4.0 / (n * window_mean)
                             : window == WINDOW_RAISED_COS ? TWO_PI / n
                                                           : 0;
    const double column_abs = (double)samples.abs_sum;
    // A widening a t^2 + b t, with the plain loop's own error growing
    // with the samples' magnitudes on top.
    const double growth_error = 2 * TRANSFORM_ERROR * window_top * 32768;
    auto widening = [&](double t, double quadratic, double linear, double cubic) {
        return ((cubic * t + quadratic) * t * t + (linear + growth_error) * t) * (1 + 1e-9);
    };
    // The triangle moves less: with its halves' plain sums M0 and M0' and
    // s = W^(n/2), exactly
    //   Y(p - t) = W^t Y(p) + 4 / n (t W^t (M0 - s M0') + sum over i < t of
    //              i (x[p - t + i] - 2 s x[p - t + n/2 + i] + x[p - t + n + i]) W^i),
    // for t up to n / 2, so it moves by at most 4 / n (t |M0 - s M0'| +
    // 2 32768 t^2): for noise far less than the weights' slope times the
    // samples' magnitudes.
    auto halves_apart = [&](int bin) {
        const Sum& sum = *find(bin);
        const double sign = (bin & 1) ? -1 : 1;
        const double re = sum.re[0][0] - sign * sum.re[1][0];
        const double im = sum.im[0][0] - sign * sum.im[1][0];
        return std::sqrt(re * re + im * im) + sum.error[0][0] + sum.error[1][0] +
               8 * EPS *
                   (std::fabs(sum.re[0][0]) + std::fabs(sum.im[0][0]) + std::fabs(sum.re[1][0]) +
                    std::fabs(sum.im[1][0]));
    };
    // The raised cosine moves less too: its weights' steps are
    // cos(2 pi (j - 1) / n) - cos(2 pi j / n), which turn a step of the
    // column into the plain sums of bins k - 1 and k + 1 times
    // (e^(-+j theta) - 1) / 2, theta = 2 pi / n, plus a sample at either
    // end; with those sums moving by at most 65536 per sample, t samples
    // move the bin by at most theta / 2 (|S(k-1)| + |S(k+1)|) t
    // + theta 32768 t^2 + (theta 65536 + 16384 theta^2) t.
    auto neighbours = [&](int bin) {
        const unsigned mask = (unsigned)(n - 1);
        double total = 0;
        for (int b : {bin - 1, bin + 1}) {
            const Sum& sum = *find((int)((unsigned)b & mask));
            total += std::sqrt(sum.re[0][0] * sum.re[0][0] + sum.im[0][0] * sum.im[0][0]) +
                     sum.error[0][0] +
                     8 * EPS * (std::fabs(sum.re[0][0]) + std::fabs(sum.im[0][0]));
        }
        return total;
    };
    // The parabola c i (n - i), c = 4 / (n^2 mean), steps by c (n + 1 - 2i):
    // a step of the column moves the bin by c B + 2 c n 32768 at most, with
    // B = (n + 1) M0 - 2 M1 of the moment sums, and B itself moves by
    // 2 |M0| + 2 n 32768 a step while M0 moves by 65536; so t samples move
    // the bin by at most c (t |B| + (2 |M0| + 65536 n) t^2 + 65536 t^3)
    // + 65536 c n t.
    auto moment_pair = [&](const Sum& sum, double weight) {
        const double re = weight * sum.re[0][0] - 2 * sum.re[0][1];
        const double im = weight * sum.im[0][0] - 2 * sum.im[0][1];
        return std::sqrt(re * re + im * im) + weight * sum.error[0][0] + 2 * sum.error[0][1] +
               8 * EPS *
                   (weight * (std::fabs(sum.re[0][0]) + std::fabs(sum.im[0][0])) +
                    2 * (std::fabs(sum.re[0][1]) + std::fabs(sum.im[0][1])));
    };
    // The most samples by which the column can move back with the check
    // still deciding, for one pair of bins: the test is linear in the
    // widening and the widening quadratic in the samples, so the answer is
    // solved for, then taken down until the test itself agrees.
    auto reach_back = [&](double reach, int last, double magnitude, double error, int other) {
        const double extra = widening_solved(n, reach, last, magnitude, error, other);
        if (!(extra > 0)) return 0.0;
        // Solved without the cubic term, then taken down (faster when a
        // cubic term is there) until the test agrees.
        auto solve = [&](double quadratic, double linear, double cubic = 0) {
            const double b = linear + growth_error;
            double t = quadratic > 0 ? 2 * extra / (b + std::sqrt(b * b + 4 * quadratic * extra))
                                     : extra / b;
            t = std::floor(std::min(t, 1e8));
            for (int tries = 0; t >= 1 && tries < 24; tries++) {
                if (decides(reach, last, magnitude, error, other,
                            widening(t, quadratic, linear, cubic)))
                    return t;
                t = std::floor(t * (cubic > 0 ? 0.8 : 0.99));
            }
            return 0.0;
        };
        double t =
            lipschitz > 0 ? solve(lipschitz * 32768, lipschitz * column_abs) : solve(0, 65536);
        if (window == WINDOW_TRIANG) {
            const double apart = std::max(halves_apart(last), halves_apart(other));
            // The identity holds for moves of up to half a column.
            t = std::max(t, std::min((double)length, solve(4.0 / n * 2 * 32768, 4.0 / n * apart)));
        } else if (window == WINDOW_RAISED_COS) {
            const double theta = TWO_PI / n * (1 + 4 * EPS);
            const double beside = std::max(neighbours(last), neighbours(other));
            t = std::max(t, solve(theta * 32768,
                                  theta / 2 * beside + theta * 65536 + 16384 * theta * theta));
        } else if (window == WINDOW_PARAB && window_mean > 0) {
            const double c = 4.0 / ((double)n * n * window_mean) * (1 + 4 * EPS), nn = n;
            double first = 0, plain = 0;
            for (int bin : {last, other}) {
                const Sum& sum = *find(bin);
                first = std::max(first, moment_pair(sum, nn + 1));
                plain = std::max(
                    plain, std::sqrt(sum.re[0][0] * sum.re[0][0] + sum.im[0][0] * sum.im[0][0]) +
                               sum.error[0][0] +
                               8 * EPS * (std::fabs(sum.re[0][0]) + std::fabs(sum.im[0][0])));
            }
            t = std::max(
                t, solve(c * (2 * plain + 65536 * nn), c * first + 65536 * c * nn, c * 65536));
        }
        return t;
    };
    bool quieter = true;
    double back = 1e300;
    for (const GapRun* run : runs) {
        double re, im, error;
        windowed(run->last_bin, &re, &im, &error);
        const double reach = std::sqrt(re * re + im * im) + error + reference_error;
        // Proven when one of the run's other bins is surely louder.
        bool louder = false;
        double run_back = 0;
        for (int other : run->others) {
            windowed(other, &re, &im, &error);
            const double magnitude = std::sqrt(re * re + im * im);
            if (!decides(reach, run->last_bin, magnitude, error + reference_error, other, 0))
                continue;
            louder = true;
            run_back = std::max(run_back, reach_back(reach, run->last_bin, magnitude,
                                                     error + reference_error, other));
        }
        if (!louder) {
            quieter = false;
            break;
        }
        back = std::min(back, run_back);
    }
    quiet_back = quieter ? (unsigned long)back : 0;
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
