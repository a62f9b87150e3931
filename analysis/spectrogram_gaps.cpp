#include "analysis/spectrogram_gaps.h"

#include <algorithm>
#include <cmath>

#include "analysis/fft.h"

namespace {

constexpr double EPS = 2.220446049250313e-16;  // 2^-52, twice the unit roundoff
constexpr double TWO_PI = 6.283185307179586;

void span(short a, short b, int* lo, int* hi) {
    *lo = std::min(a, b);
    *hi = std::max(a, b);
}

}  // namespace

GapRows find_gap_rows(const std::vector<short>& row, const std::vector<BinRun>& runs, int y_lo,
                      int rows) {
    GapRows gaps;
    gaps.y_lo = y_lo;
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
            if (!any) gaps.runs.push_back({run.last, run.first, -1});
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

int loudest_other_bin(const double* block, int n, int first, int last) {
    const int half = n / 2;
    int best = -1;
    double best_magnitude = -1;
    for (int k = first; k < last; k++) {
        double m = k == 0 ? std::fabs(block[0]) / n
                          : std::sqrt(block[k] * block[k] + block[n - k] * block[n - k]) / half;
        if (m > best_magnitude) {
            best_magnitude = m;
            best = k;
        }
    }
    return best;
}

void GapChecker::reset(int length, int window_choice, const double* window_weights) {
    n = length;
    half = n / 2;
    window = window_choice;
    weights = window_weights;
    window_top = 0;
    for (int i = 0; i < n; i++) window_top = std::max(window_top, std::fabs(weights[i]));
    cosine.resize((size_t)n);
    sine.resize((size_t)n);
    for (int m = 0; m < n; m++) {
        cosine[(size_t)m] = std::cos(TWO_PI * m / n);
        sine[(size_t)m] = std::sin(TWO_PI * m / n);
    }
    sums.clear();
    column.resize((size_t)n);
    difference.resize((size_t)n);
    column_ready = false;
    // Sums of the plain samples follow a slide exactly in a few operations
    // per sample moved; the raised cosine is three of them. The other
    // windows are summed afresh for every column checked.
    sliding = window != WINDOW_TRIANG && window != WINDOW_PARAB;
    at = 0;
}

GapChecker::Sum& GapChecker::sum_of(int bin) {
    for (Sum& s : sums)
        if (s.bin == bin) return s;
    Sum s;
    s.bin = bin;
    sums.push_back(s);
    return sums.back();
}

namespace {

// sum over i < count of x[i] * exp(-2 pi j bin i / n), with the cosines and
// sines of 2 pi m / n in c and s, in four lanes.
void dot(const double* x, int bin, int n, const double* c, const double* s, int count,
         double* re, double* im) {
    const unsigned mask = (unsigned)(n - 1), k = (unsigned)bin & mask, k4 = (4 * k) & mask;
    double r0 = 0, r1 = 0, r2 = 0, r3 = 0, q0 = 0, q1 = 0, q2 = 0, q3 = 0;
    unsigned m0 = 0, m1 = k, m2 = (2 * k) & mask, m3 = (3 * k) & mask;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        r0 += x[i] * c[m0];
        r1 += x[i + 1] * c[m1];
        r2 += x[i + 2] * c[m2];
        r3 += x[i + 3] * c[m3];
        q0 += x[i] * s[m0];
        q1 += x[i + 1] * s[m1];
        q2 += x[i + 2] * s[m2];
        q3 += x[i + 3] * s[m3];
        m0 = (m0 + k4) & mask;
        m1 = (m1 + k4) & mask;
        m2 = (m2 + k4) & mask;
        m3 = (m3 + k4) & mask;
    }
    for (; i < count; i++, m0 = (m0 + k) & mask) {
        r0 += x[i] * c[m0];
        q0 += x[i] * s[m0];
    }
    *re = (r0 + r1) + (r2 + r3);
    *im = -((q0 + q1) + (q2 + q3));
}

}  // namespace

void GapChecker::gather(const ColumnSamples& samples, bool weigh) {
    for (int i = 0; i < n; i++) column[(size_t)i] = weigh ? samples.at(i) * weights[i] : samples.at(i);
}

void GapChecker::compute(Sum* s) {
    dot(column.data(), s->bin, n, cosine.data(), sine.data(), n, &s->re, &s->im);
    s->valid = true;
}

void GapChecker::follow(const ColumnSamples& samples) {
    column_ready = false;
    if (!sliding || samples.moved < 0 || at != samples.start + (unsigned long)samples.moved) {
        for (Sum& s : sums) s.valid = false;
        at = samples.start;
        return;
    }
    const int moved = samples.moved;
    at = samples.start;
    if (moved == 0) return;
    // Going back by s samples: S(p - s) = W^s S(p) + sum over i < s of
    // (x[p - s + i] - x[p - s + n + i]) W^i, with W = exp(-2 pi j k / n).
    double changed = 0;
    for (int i = 0; i < moved; i++) {
        double d = (double)samples.entering[(size_t)i] - samples.leaving[(size_t)i];
        difference[(size_t)i] = d;
        changed += std::fabs(d);
    }
    const unsigned mask = (unsigned)(n - 1);
    for (Sum& s : sums) {
        if (!s.valid) continue;
        if ((int)s.step_cosine.size() < moved) {
            s.step_cosine.resize((size_t)moved);
            s.step_sine.resize((size_t)moved);
            const unsigned k = (unsigned)s.bin & mask;
            for (unsigned i = 0, m = 0; i < (unsigned)moved; i++, m = (m + k) & mask) {
                s.step_cosine[i] = cosine[m];
                s.step_sine[i] = sine[m];
            }
        }
        const double *c_step = s.step_cosine.data(), *s_step = s.step_sine.data();
        double r0 = 0, r1 = 0, q0 = 0, q1 = 0;
        int i = 0;
        for (; i + 2 <= moved; i += 2) {
            r0 += difference[(size_t)i] * c_step[i];
            r1 += difference[(size_t)i + 1] * c_step[i + 1];
            q0 += difference[(size_t)i] * s_step[i];
            q1 += difference[(size_t)i + 1] * s_step[i + 1];
        }
        for (; i < moved; i++) {
            r0 += difference[(size_t)i] * c_step[i];
            q0 += difference[(size_t)i] * s_step[i];
        }
        const double re = r0 + r1, im = -(q0 + q1);
        const unsigned turn = ((unsigned)s.bin & mask) * (unsigned)moved & mask;
        const double c = cosine[turn], sn = sine[turn];
        double turned_re = s.re * c + s.im * sn, turned_im = s.im * c - s.re * sn;
        s.error = s.error * (1 + 8 * EPS) + 16 * EPS * (std::fabs(s.re) + std::fabs(s.im)) +
                  (moved + 8) * 4 * EPS * changed;
        s.re = turned_re + re;
        s.im = turned_im + im;
        // A bound grown past any use is started afresh.
        if (s.error > 1e-10 * ((double)samples.abs_sum + 1)) s.valid = false;
    }
}

void GapChecker::windowed(const ColumnSamples& samples, int bin, double* re, double* im,
                          double* error) {
    const double bound = (n + 8) * 4 * EPS * window_top * (double)samples.abs_sum;
    if (!sliding) {
        if (!column_ready) gather(samples, true);
        column_ready = true;
        dot(column.data(), bin, n, cosine.data(), sine.data(), n, re, im);
        *error = bound;
        return;
    }
    auto ready = [&](int b) {
        Sum& s = sum_of(b);
        if (s.valid) return;
        if (!column_ready) gather(samples, false);
        column_ready = true;
        compute(&s);
        s.error = bound;
    };
    if (window != WINDOW_RAISED_COS) {
        ready(bin);
        const Sum& s = sum_of(bin);
        *re = s.re;
        *im = s.im;
        *error = s.error;
        return;
    }
    // The weight 1 - cos(2 pi i / n) turns bin k into k minus half of each
    // neighbour.
    ready(bin - 1);
    ready(bin + 1);
    ready(bin);
    const Sum &below = sum_of(bin - 1), &above = sum_of(bin + 1), &centre = sum_of(bin);
    *re = centre.re - 0.5 * (below.re + above.re);
    *im = centre.im - 0.5 * (below.im + above.im);
    *error = centre.error + 0.5 * (below.error + above.error) +
             8 * EPS *
                 (std::fabs(centre.re) + std::fabs(centre.im) + std::fabs(below.re) +
                  std::fabs(below.im) + std::fabs(above.re) + std::fabs(above.im));
}

bool GapChecker::last_bins_quieter(const ColumnSamples& samples,
                                   const std::vector<const GapRun*>& runs) {
    // Silence transforms to exact zeros: every bin is as loud as the last.
    if (samples.abs_sum == 0) return true;
    // Only the sums these runs need are kept moving.
    std::vector<int> needed;
    for (const GapRun* run : runs)
        for (int bin : {run->last_bin, run->other})
            for (int b = bin - 1; b <= bin + 1; b++)
                if (b == bin || window == WINDOW_RAISED_COS) needed.push_back(b);
    sums.erase(std::remove_if(sums.begin(), sums.end(),
                              [&](const Sum& s) {
                                  return std::find(needed.begin(), needed.end(), s.bin) ==
                                         needed.end();
                              }),
               sums.end());
    // A bound on the plain loop's own error in any bin, far above what its
    // transform of n <= 16384 points can make.
    const double reference_error = 1e-9 * window_top * (double)samples.abs_sum;
    for (const GapRun* run : runs) {
        if (run->other < 0) return false;
        double re, im, error;
        windowed(samples, run->last_bin, &re, &im, &error);
        double last_high = (std::sqrt(re * re + im * im) + error + reference_error) /
                           (run->last_bin == 0 ? n : half) * (1 + 1e-12);
        windowed(samples, run->other, &re, &im, &error);
        double other_low = (std::sqrt(re * re + im * im) - error - reference_error) /
                           (run->other == 0 ? n : half) * (1 - 1e-12);
        // So much louder that even the logarithm of m + 0.00001, taken
        // within an ulp or two, keeps the order.
        if (!(other_low + 0.00001 >= (last_high + 0.00001) * (1 + 1e-11))) return false;
    }
    return true;
}
