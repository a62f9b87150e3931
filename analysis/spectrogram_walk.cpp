// The walk back of a proven column: the column at p proved, the columns
// starting t = 1, 2, .. samples earlier are decided again from sums that
// follow the samples entering and leaving, one sample at a time.
//
// Every window's sum of a bin at p - t is, up to a turn W^t that leaves its
// magnitude alone, the sums the checker holds at p plus sums over v <= t of
// exact integer coefficients a(v) times W^-v, W = exp(-2 pi j k / n); each
// coefficient is made of the samples x[p - v], x[p - v + n / 2] and
// x[p - v + n] (the samples of the column at p below p + n, and those read
// before p) and of v. The walk keeps the running sums of those arrays,
// adding to them in stretches between its decisions.
//
// With d(v) = x[p - v] - x[p - v + n] and s(t) the plain sum of a bin at
// p - t, times W^-t:
//   s(t) = S + Q0,  Q0 = sum of d(v) W^-v.
// The rectangle's sum is s(t). The raised cosine's, with the plain sums of
// its bins k - 1 and k + 1 (whose W^t differ from bin k's by
// e^(+-j theta t), theta = 2 pi / n), is
//   s_k(t) - (e^(j theta t) s_(k-1)(t) + e^(-j theta t) s_(k+1)(t)) / 2.
// The triangle's, 4 / n times sum of x[i] min(i, n - i) W^i, steps by the
// difference of the column's half sums, which itself steps by
// e(v) = x[p - v] - 2 (-1)^k x[p - v + n / 2] + x[p - v + n] W^-v: with T
// its sum at p and D = M0 - (-1)^k M0' of the halves' plain sums there,
//   4 / n (T + t (D + F0) - F1),  F0 = sum of e(v) W^-v, F1 = of v e(v).
// The parabola's, c times sum of x[i] i (n - i) W^i with c = 4 / (n^2 mean),
// steps by c times b(t), the sum of x[i] (n - 1 - 2 i) W^i, which steps by
// f(v) = (n + 1) x[p - v] + (n - 1) x[p - v + n] W^-v less twice the plain
// sum; with P, B and S its, b's and the plain sum at p,
//   c (P + t B - t (t - 1) S - t^2 Q0 + t G1 + G2),
//   b(t) = B - 2 t S + G1 - (2 t + 1) Q0,
// G1 the sum of (f - d + 2 v d)(v) W^-v and G2 of (v d - v f - v^2 d)(v) W^-v.
// (Each follows from its steps by summing them: a term v enters the later
// sums with the weights t - v and (t - v) (t - v + 1) / 2, and the v = t
// terms cancel, so the sums may hold them.)
#include <algorithm>
#include <cmath>

#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_gap_bounds.h"
#include "analysis/spectrogram_gaps.h"

using namespace gap_bounds;

namespace {

double parts_of(double re, double im) { return std::fabs(re) + std::fabs(im); }

// A walk goes back at most a column length or this many samples, if more:
// its coefficients stay exact integers (below 2^16 v (n + 1 + v) < 2^53),
// its bounds far from wide, its tables (each thread's) small. (Long
// columns walked further prove more columns a check, but on all threads
// the larger tables cost more than that saves.)
constexpr unsigned long WALK_SAMPLES = 1024;
// Where a check's own bound reaches this many samples back or more, checks
// (a slide of the few sums checked) cost less than a walk, which turns
// three sums a bin for the raised cosine and three arrays a sample for the
// parabola: the walk is left off (measured; the triangle's and the
// rectangle's walks pay wherever they go).
constexpr unsigned long RAISED_COS_PASSED_OVER = 8, PARABOLA_PASSED_OVER = 256;

}  // namespace

bool GapChecker::gather_walk_bins(const std::vector<GapRun*>& runs, bool neighbours, int stride) {
    const unsigned mask = (unsigned)(n - 1);
    auto index_of = [&](int bin) {
        bin = (int)((unsigned)bin & mask);
        for (size_t j = 0; j < sums.size(); j++)
            if (sums[j].bin == bin) return (int)j;
        return -1;
    };
    walk_bins.clear();
    for (const GapRun* run : runs) {
        for (size_t o = 0; o <= run->others.size(); o++) {
            const int bin = o == 0 ? run->last_bin : run->others[o - 1];
            const int centre = index_of(bin);
            if (centre < 0) return false;
            walk_bins.insert(walk_bins.end(), {bin, centre});
            if (stride < 4) continue;
            const int below = neighbours ? index_of(bin - 1) : centre;
            const int above = neighbours ? index_of(bin + 1) : centre;
            if (below < 0 || above < 0) return false;
            walk_bins.insert(walk_bins.end(), {below, above});
        }
    }
    return true;
}

unsigned long GapChecker::walk_back(ColumnSamples* samples, SampleStream* stream,
                                    const std::vector<GapRun*>& runs, unsigned long limit,
                                    int shift) {
    if (!sums_valid || at != samples->start || shift < 1) return 0;
    if (window == WINDOW_PARAB && !(window_mean > 0)) return 0;
    const bool raised = window == WINDOW_RAISED_COS, triangle = window == WINDOW_TRIANG,
               parabola = window == WINDOW_PARAB;
    // The rectangle's plain sums walk their own, leaner way.
    if (!raised && !triangle && !parabola)
        return walk_back_plain(samples, stream, runs, limit, shift);
    limit = std::min({limit, std::max((unsigned long)n, WALK_SAMPLES),
                      samples->start - std::min(samples->start, samples->lowest)});
    // Nothing to win where the check's own bound reaches as far.
    if (limit == 0 || quiet_back >= limit) return 0;
    if (raised && quiet_back >= RAISED_COS_PASSED_OVER) return 0;
    if (parabola && quiet_back >= PARABOLA_PASSED_OVER) return 0;
    const unsigned mask = (unsigned)(n - 1);
    // Per run its last bin, then its others; each the bin and the indices
    // of its sum and of the sums below and above it (the raised cosine's).
    if (!gather_walk_bins(runs, raised, 4)) return 0;

    // The arrays: d for the plain sums (Q0); for the triangle e and v e of
    // the even bins, then of the odd; for the parabola d, f - d + 2 v d and
    // v d - v f - v^2 d. Which ones a sum takes, from which slot on.
    const int arrays = triangle ? 4 : parabola ? 3 : 1;
    const int slots = triangle ? 2 : parabola ? 3 : 1;
    auto first_array = [&](const Sum& sum) { return triangle ? 2 * (sum.bin & 1) : 0; };
    const size_t count = sums.size();
    for (int a = 0; a < arrays; a++)
        if (walk_arrays[a].size() < 2 * (size_t)(limit + 1))
            walk_arrays[a].resize(2 * (size_t)(limit + 1));
    walk_re.assign(count * WALK_SLOTS, 0);
    walk_im.assign(count * WALK_SLOTS, 0);

    // What each sum starts from at p, and its error: the held sums' errors
    // carried, and the rounding of a combination of a few of them, well
    // within 8 EPS of the parts of its terms.
    walk_starts.assign(count, WalkStart());
    const double nn = n, h = length;
    for (size_t j = 0; j < count; j++) {
        const Sum& s = sums[j];
        WalkStart& w = walk_starts[j];
        auto part = [&](int g, int q) { return parts_of(s.re[g][q], s.im[g][q]); };
        if (triangle) {
            // T = M1 + (-1)^k (n/2 M0' - M1'), D = M0 - (-1)^k M0'.
            const double sign = (s.bin & 1) ? -1 : 1;
            w.re[0] = s.re[0][1] + sign * (h * s.re[1][0] - s.re[1][1]);
            w.im[0] = s.im[0][1] + sign * (h * s.im[1][0] - s.im[1][1]);
            w.error[0] = s.error[0][1] + h * s.error[1][0] + s.error[1][1] +
                         8 * EPS * (part(0, 1) + h * part(1, 0) + part(1, 1));
            w.re[1] = s.re[0][0] - sign * s.re[1][0];
            w.im[1] = s.im[0][0] - sign * s.im[1][0];
            w.error[1] = s.error[0][0] + s.error[1][0] + 8 * EPS * (part(0, 0) + part(1, 0));
        } else if (parabola) {
            // P = n M1 - M2, B = (n - 1) M0 - 2 M1, S = M0.
            w.re[0] = nn * s.re[0][1] - s.re[0][2];
            w.im[0] = nn * s.im[0][1] - s.im[0][2];
            w.error[0] =
                nn * s.error[0][1] + s.error[0][2] + 8 * EPS * (nn * part(0, 1) + part(0, 2));
            w.re[1] = (nn - 1) * s.re[0][0] - 2 * s.re[0][1];
            w.im[1] = (nn - 1) * s.im[0][0] - 2 * s.im[0][1];
            w.error[1] = (nn - 1) * s.error[0][0] + 2 * s.error[0][1] +
                         8 * EPS * ((nn - 1) * part(0, 0) + 2 * part(0, 1));
            w.re[2] = s.re[0][0];
            w.im[2] = s.im[0][0];
            w.error[2] = s.error[0][0];
        } else {
            w.re[0] = s.re[0][0];
            w.im[0] = s.im[0][0];
            w.error[0] = s.error[0][0];
        }
    }

    // Per sample t, the running sums up to t of the arrays' magnitudes
    // (each an exact integer while below 2^53; above, a sum of positive
    // terms within a relative 65536 EPS of the true one, which the bounds'
    // margins cover), of those of f for the parabola and of the samples
    // entering.
    constexpr int F_TOTAL = WALK_ARRAYS, ENTERED = WALK_ARRAYS + 1;
    for (int k = 0; k < WALK_ARRAYS + 2; k++) {
        if (k >= arrays && k != ENTERED && !(parabola && k == F_TOTAL)) continue;
        std::vector<double>& totals = walk_totals[k];
        if (totals.size() < (size_t)(limit + 1)) totals.resize((size_t)(limit + 1));
        totals[0] = 0;
    }
    auto total = [&](int k, unsigned long t) { return walk_totals[k][(size_t)t]; };
    // A sum of coefficients times turns, gathered in stretches: each term
    // within |a| (5 EPS + u) of its true product, then through at most
    // 2 t + 8 additions (its stretch's chain, then one per later decision),
    // so each part is within (10 + 1.01 t) EPS of the array's magnitudes
    // and the sum within (t + 16) 8 EPS of them.
    bool own_errors = true;  // false: the sums' own errors left out
    auto summed_error = [&](int a, unsigned long t) {
        return own_errors ? ((double)t + 16) * 8 * EPS * total(a, t) : 0;
    };

    const double abs_sum = (double)samples->abs_sum;
    const double theta = TWO_PI / n * (1 + 4 * EPS);  // at least 2 pi / n
    const double c = parabola ? 4.0 / (nn * nn * window_mean) : 4.0 / nn;
    const double c_high = c * (1 + 4 * EPS);
    unsigned long summed = 0;  // the arrays are summed up to here
    // Maxima over the bins walked at the last decision of what moves their
    // sums: the raised cosine's neighbours, the triangle's D + F0, the
    // parabola's b and s (each a bound on its true magnitude).
    double drift[2] = {0, 0};

    // The magnitude of the windowed sum of the bin of group b at p - t and
    // a bound on its distance from the true one; drift taken in.
    auto value = [&](const int* b, unsigned long step, double* error)
        __attribute__((always_inline)) {
        const double t = (double)step;
        auto held = [&](int j, int slot, double* re, double* im) {
            *re = walk_re[(size_t)j * WALK_SLOTS + (size_t)slot];
            *im = walk_im[(size_t)j * WALK_SLOTS + (size_t)slot];
            return summed_error(first_array(sums[(size_t)j]) + slot, step);
        };
        // s(t) of sum j, and its error (the addition's rounding within EPS
        // of its parts).
        auto plain = [&](int j, double* re, double* im) {
            const WalkStart& w = walk_starts[(size_t)j];
            const int slot = parabola ? 2 : 0;
            double q_re, q_im;
            const double q_error = held(j, 0, &q_re, &q_im);
            *re = w.re[slot] + q_re;
            *im = w.im[slot] + q_im;
            return w.error[slot] + q_error + EPS * parts_of(*re, *im);
        };
        if (raised) {
            double c_re, c_im, b_re, b_im, a_re, a_im;
            const double c_error = plain(b[1], &c_re, &c_im);
            const double b_error = plain(b[2], &b_re, &b_im);
            const double a_error = plain(b[3], &a_re, &a_im);
            // e^(-j theta t) from the table: the bin above takes it, the
            // bin below its conjugate. Each turned sum is within its error
            // (the true turn has modulus 1) plus its parts times 8 EPS for
            // the table and 2 EPS for the rounding.
            const unsigned m = (unsigned)(step & mask);
            const double tc = turns[2 * (size_t)m], ts = turns[2 * (size_t)m + 1];
            const double up_re = a_re * tc - a_im * ts, up_im = a_re * ts + a_im * tc;
            const double down_re = b_re * tc + b_im * ts, down_im = b_im * tc - b_re * ts;
            const double re = c_re - 0.5 * (down_re + up_re);
            const double im = c_im - 0.5 * (down_im + up_im);
            *error =
                c_error + 0.5 * (b_error + a_error) +
                16 * EPS * (parts_of(b_re, b_im) + parts_of(a_re, a_im)) +
                8 * EPS *
                    (parts_of(c_re, c_im) + parts_of(down_re, down_im) + parts_of(up_re, up_im));
            drift[0] = std::max(drift[0], std::sqrt(b_re * b_re + b_im * b_im) + b_error +
                                              std::sqrt(a_re * a_re + a_im * a_im) + a_error);
            return std::sqrt(re * re + im * im);
        }
        const WalkStart& w = walk_starts[(size_t)b[1]];
        if (triangle) {
            double f0_re, f0_im, f1_re, f1_im;
            const double f0_error = held(b[1], 0, &f0_re, &f0_im);
            const double f1_error = held(b[1], 1, &f1_re, &f1_im);
            const double s_re = w.re[1] + f0_re, s_im = w.im[1] + f0_im;
            const double s_error = w.error[1] + f0_error + EPS * parts_of(s_re, s_im);
            const double re = w.re[0] + t * s_re - f1_re, im = w.im[0] + t * s_im - f1_im;
            // Three roundings in each part, within 8 EPS of the terms.
            *error = c * (w.error[0] + t * s_error + f1_error +
                          8 * EPS *
                              (parts_of(w.re[0], w.im[0]) + t * parts_of(s_re, s_im) +
                               parts_of(f1_re, f1_im)));
            drift[0] = std::max(drift[0], std::sqrt(s_re * s_re + s_im * s_im) + s_error);
            return c * std::sqrt(re * re + im * im);
        }
        if (parabola) {
            double q_re, q_im, g1_re, g1_im, g2_re, g2_im;
            const double q_error = held(b[1], 0, &q_re, &q_im);
            const double g1_error = held(b[1], 1, &g1_re, &g1_im);
            const double g2_error = held(b[1], 2, &g2_re, &g2_im);
            // t (t - 1) and t^2 are exact (t < 2^26). Five products and
            // five additions in each part: within 8 EPS of the terms.
            const double t1 = t * (t - 1), t2 = t * t;
            const double re = w.re[0] + t * w.re[1] - t1 * w.re[2] - t2 * q_re + t * g1_re + g2_re;
            const double im = w.im[0] + t * w.im[1] - t1 * w.im[2] - t2 * q_im + t * g1_im + g2_im;
            *error = c_high * (w.error[0] + t * w.error[1] + t1 * w.error[2] + t2 * q_error +
                               t * g1_error + g2_error +
                               8 * EPS *
                                   (parts_of(w.re[0], w.im[0]) + t * parts_of(w.re[1], w.im[1]) +
                                    t1 * parts_of(w.re[2], w.im[2]) + t2 * parts_of(q_re, q_im) +
                                    t * parts_of(g1_re, g1_im) + parts_of(g2_re, g2_im)));
            // b(t) and s(t), for the drift.
            const double bre = w.re[1] - 2 * t * w.re[2] + g1_re - (2 * t + 1) * q_re;
            const double bim = w.im[1] - 2 * t * w.im[2] + g1_im - (2 * t + 1) * q_im;
            const double b_error =
                w.error[1] + 2 * t * w.error[2] + g1_error + (2 * t + 1) * q_error +
                8 * EPS *
                    (parts_of(w.re[1], w.im[1]) + 2 * t * parts_of(w.re[2], w.im[2]) +
                     parts_of(g1_re, g1_im) + (2 * t + 1) * parts_of(q_re, q_im));
            const double sre = w.re[2] + q_re, sim = w.im[2] + q_im;
            const double s_error = w.error[2] + q_error + EPS * parts_of(sre, sim);
            drift[0] = std::max(drift[0], std::sqrt(bre * bre + bim * bim) + b_error);
            drift[1] = std::max(drift[1], std::sqrt(sre * sre + sim * sim) + s_error);
            return c * std::sqrt(re * re + im * im);
        }
        double re, im;
        *error = plain(b[1], &re, &im);
        return std::sqrt(re * re + im * im);
    };

    // Decides the column at p - t: adds the stretch of the arrays since the
    // last decision to every sum, then makes the runs' test; returns the
    // widening of both bounds that every run's test still takes (negative,
    // and the drift left unknown, when a run is not decided).
    const unsigned long period = (unsigned long)n;
    auto decide = [&](unsigned long t) {
        // The turns W^v repeat every n samples: each sum's table holds
        // those of v < n at most, made as far as the walk has gone.
        const int wanted_steps = (int)std::min(period, t + 1);
        for (Sum& sum : sums) {
            const int made = (int)(sum.steps.size() / 2);
            if (made < wanted_steps)
                make_steps(&sum, std::min(n, std::max(wanted_steps, 2 * made)));
        }
        // The stretch in pieces that do not cross a multiple of n.
        for (unsigned long v = summed + 1; v <= t;) {
            const unsigned long end = std::min(t, (v / period + 1) * period - 1);
            const int stretch = 2 * (int)(end - v + 1);
            for (size_t j = 0; j < count; j++) {
                const double* steps = sums[j].steps.data() + 2 * (v % period);
                const int first = first_array(sums[j]);
                for (int slot = 0; slot < slots; slot++) {
                    // The sum of a W^-v: the conjugate turns.
                    const Pair more =
                        pair_dot_widest(walk_arrays[first + slot].data() + 2 * v, steps, stretch);
                    walk_re[j * WALK_SLOTS + (size_t)slot] += more[0];
                    walk_im[j * WALK_SLOTS + (size_t)slot] -= more[1];
                }
            }
            v = end + 1;
        }
        summed = t;
        decisions++;
        drift[0] = drift[1] = 0;
        // The column's magnitudes sum to at most those of the column at p
        // and of the samples that entered.
        const double reference_error =
            2 * TRANSFORM_ERROR * window_top * (abs_sum + total(ENTERED, t));
        const int* b = walk_bins.data();
        double room = 1e300;
        for (const GapRun* run : runs) {
            double error;
            const double reach = value(b, t, &error) + error + reference_error;
            const int last = b[0];
            b += 4;
            double run_room = -1;
            for (size_t o = 0; o < run->others.size(); o++, b += 4) {
                const double magnitude = value(b, t, &error);
                run_room = std::max(run_room, room_left(n, reach, last, magnitude,
                                                        error + reference_error, b[0], run_room));
            }
            if (run_room < 0) return -1.0;
            room = std::min(room, run_room);
        }
        return room;
    };

    // Fills the arrays and their running totals for the samples up to t.
    unsigned long fetched = 0, filled = 0;
    const long half_n = n / 2;
    auto fill = [&](unsigned long t) {
        if (t <= filled) return;
        if (t > fetched) {
            fetched = std::min(limit, std::max({64ul, 2 * fetched, t}));
            walk_samples.resize((size_t)fetched);
            samples->read_before(stream, (int)fetched, walk_samples.data());
        }
        // Sample p + i, -fetched <= i < n.
        auto x = [&](long i) -> long {
            return i >= 0 ? samples->at((int)i) : walk_samples[(size_t)((long)fetched + i)];
        };
        double* a0 = walk_arrays[0].data();
        double* a1 = arrays > 1 ? walk_arrays[1].data() : nullptr;
        double* a2 = arrays > 2 ? walk_arrays[2].data() : nullptr;
        double* a3 = arrays > 3 ? walk_arrays[3].data() : nullptr;
        double* m[WALK_ARRAYS + 2];  // those of the arrays taken, f's and the entering's
        for (int k = 0; k < WALK_ARRAYS + 2; k++) m[k] = walk_totals[k].data();
        // The running totals kept in registers, stored as they go.
        double r0 = m[0][filled], r1 = 0, r2 = 0, r3 = 0, r_f = 0;
        double r_in = m[ENTERED][filled];
        if (arrays > 1) r1 = m[1][filled];
        if (arrays > 2) r2 = m[2][filled];
        if (arrays > 3) r3 = m[3][filled];
        if (parabola) r_f = m[F_TOTAL][filled];
        auto put = [&](double* array, double* totals, double& running, size_t v,
                       long long coefficient) {
            const double exact = (double)coefficient;
            array[2 * v] = exact;
            array[2 * v + 1] = exact;
            running += std::fabs(exact);
            totals[v] = running;
        };
        for (unsigned long step = filled + 1; step <= t; step++) {
            const long v = (long)step;
            const size_t u = (size_t)step;
            const long in = x(-v), out = x((long)n - v);
            r_in += (double)std::labs(in);
            m[ENTERED][u] = r_in;
            if (triangle) {
                const long middle = x(half_n - v);
                const long even = in - 2 * middle + out, odd = in + 2 * middle + out;
                put(a0, m[0], r0, u, even);
                put(a1, m[1], r1, u, (long long)v * even);
                put(a2, m[2], r2, u, odd);
                put(a3, m[3], r3, u, (long long)v * odd);
            } else if (parabola) {
                const long long d = in - out;
                const long long f = (long long)(n + 1) * in + (long long)(n - 1) * out;
                put(a0, m[0], r0, u, d);
                put(a1, m[1], r1, u, f - d + 2 * v * d);
                put(a2, m[2], r2, u, v * d - v * f - (long long)v * v * d);
                r_f += (double)std::llabs(f);
                m[F_TOTAL][u] = r_f;
            } else {
                put(a0, m[0], r0, u, in - out);
            }
        }
        filled = t;
    };

    // How far the true windowed sums can have moved from the column decided
    // last, at `decided`, to the one at p - t: while that and the growth of
    // the plain loop's error stay within the room the decision left, the
    // decision holds at t too. D, E and F are the sums of |d|, |e| and |f|
    // over the samples in between, each sample v of them dt - 1 or fewer
    // before t.
    //   The plain sums move by at most D. In the raised cosine's the
    // changes of the three plain sums meet as d(v) W^-v (1 -
    // cos(theta (t - v))), at most D theta^2 (dt - 1)^2 / 2 (and 2 D), and
    // its neighbours' sums turn besides by at most theta dt times N, their
    // magnitudes at the decision: ... + theta dt / 2 N.
    //   The triangle's sum moves by c |D + F0| a sample, D + F0 by |e(v)|
    // at sample v: c (dt |D + F0| + (dt - 1) E). The parabola's moves by
    // c |b| a sample, b by |f(v)| + 2 |s| at sample v and s by |d(v)|:
    // c (dt |b| + (dt - 1) F + dt (dt - 1) (|s| + D)).
    //   Every term grows with t, so the columns the room reaches are those
    // up to the first it does not.
    unsigned long decided = 0;
    auto used = [&](unsigned long t) {
        const double dt = (double)(t - decided);
        auto moved_of = [&](int k) { return total(k, t) - total(k, decided); };
        const double plain_moved = moved_of(0);
        double moved;
        if (raised) {
            const double edge = theta * (dt - 1);
            moved = plain_moved * std::min(2.0, edge * edge / 2) + theta * dt / 2 * drift[0];
        } else if (triangle) {
            moved = c * (dt * drift[0] + (dt - 1) * std::max(moved_of(0), moved_of(2)));
        } else if (parabola) {
            moved = c_high * (dt * drift[0] + (dt - 1) * moved_of(F_TOTAL) +
                              dt * (dt - 1) * (drift[1] + plain_moved));
        } else {
            moved = plain_moved;
        }
        return (moved + 2 * TRANSFORM_ERROR * window_top * moved_of(ENTERED)) * (1 + 1e-9);
    };

    // The check decided the column at p; the walk decides afresh at the
    // first start it takes (no room yet).
    double room = -1;
    const unsigned long step = (unsigned long)shift, last = limit - limit % step;
    unsigned long proven = 0;
    while (proven < last) {
        // The last start the room reaches: the steps after the decision
        // doubled until one falls outside, then halved.
        unsigned long reached = decided, beyond = 0;
        for (unsigned long k = 1;; k *= 2) {
            const unsigned long t = std::min(last, decided + k * step);
            fill(t);
            if (used(t) > room) {
                beyond = t;
                break;
            }
            reached = t;
            if (t == last) break;
        }
        while (beyond > 0 && beyond - reached > step) {
            const unsigned long middle = reached + (beyond - reached) / step / 2 * step;
            if (used(middle) > room)
                beyond = middle;
            else
                reached = middle;
        }
        proven = reached;
        if (beyond == 0) break;
        // Decided afresh at the first start outside.
        room = decide(beyond);
        if (room < 0) {
            // These bins no longer prove the column at p - t. The plain
            // sums' check there chooses them afresh (and may pass with
            // others); the triangle's and the parabola's would check the
            // same bins, those of the last transform, and fail too.
            if (moments == 1) {
                stale = true;
                break;
            }
            // Unless the walk's own errors were what it lacked (far back
            // they grow past a fresh sum's).
            own_errors = false;
            if (decide(beyond) < 0) walk_failed = samples->start - beyond;
            break;
        }
        proven = decided = beyond;
    }
    walked(proven, shift);
    return proven;
}

unsigned long GapChecker::walk_back_plain(ColumnSamples* samples, SampleStream* stream,
                                          const std::vector<GapRun*>& runs, unsigned long limit,
                                          int shift) {
    limit = std::min(
        {limit, (unsigned long)n, samples->start - std::min(samples->start, samples->lowest)});
    if (limit == 0) return 0;
    // Per run its last bin, then its others; each the bin and its sum's index.
    if (!gather_walk_bins(runs, false, 2)) return 0;
    // A stretch of E, the sum over i of d_i w^i with w = W^-1 from one
    // decision to the next, by parts: with G_i the sum of w^j over the
    // stretch up to i, which lies within 2 / |1 - w| = 1 / |sin(pi k / n)|
    // of 0, it is d_last G_last minus the sum of (d_(i+1) - d_i) G_i, so
    // within 1 / |sin(pi k / n)| times (|d_last| plus the differences'
    // changes). For bins away from 0 and differences that change slowly (a
    // loud low tone) that is far less than the sum of their magnitudes.
    // The largest factor of the bins walked, with room for the sine's
    // rounding; none for bin 0.
    double by_parts = 0;
    for (size_t i = 0; i < walk_bins.size(); i += 2) {
        const int k = std::min(walk_bins[i], n - walk_bins[i]);
        if (k <= 0) {
            by_parts = 0;
            break;
        }
        by_parts = std::max(by_parts, (1 + 1e-9) / std::sin(M_PI * k / n));
    }
    if (walk_bins.empty()) by_parts = 0;
    // Going back by t samples from the column at p, with W = exp(-2 pi j k / n),
    // exactly
    //   S_(p-t)(k) = W^t (S_p(k) + sum over p - t <= i < p of (x[i] - x[i + n]) W^(i - p)),
    // so |S_(p-t)(k)| = |S_p(k) + E(t)| with E summed one sample at a time.
    // Every difference is an exact integer; E gathers its products with
    // the turns (table error within 8 EPS, and a rounding each) in stretches
    // between the decisions, each stretch summed by pair_dot, so that no
    // term goes through more than 2 t + 8 additions: after t steps each
    // part of E is within (17.1 + 2.02 t) EPS of the sum D of the
    // differences' magnitudes, and E within (34.2 + 4.04 t) EPS D.
    const size_t count = sums.size();
    walk_re.assign(count, 0);
    walk_im.assign(count, 0);
    for (Sum& sum : sums)
        if (sum.steps.size() < 2 * (size_t)(limit + 1)) make_steps(&sum, (int)limit + 1);
    // The differences, each twice for pair_dot, at 2 t and 2 t + 1.
    walk_differences.resize(2 * (size_t)(limit + 1));
    double* const differences = walk_differences.data();
    unsigned long summed = 0;  // E holds the differences up to here
    double moved_abs = 0, entered_abs = 0;
    // The sum of |d_t - d_(t-1)| from t = 2 on, and the last d.
    double changed_abs = 0, last_d = 0;
    unsigned long fetched = 0, proven = 0;
    // The room the last decision left, and the sums of magnitudes then.
    double room = -1, decided_moved = 0, decided_entered = 0, decided_changed = 0;
    const double abs_sum = (double)samples->abs_sum;
    for (unsigned long t = 1; t <= limit; t++) {
        if (t > fetched) {
            fetched = std::min(limit, std::max(64ul, 2 * fetched));
            walk_samples.resize((size_t)fetched);
            samples->read_before(stream, (int)fetched, walk_samples.data());
        }
        const int in = walk_samples[(size_t)(fetched - t)];
        const double d = (double)in - (double)samples->at(n - (int)t);
        moved_abs += std::fabs(d);
        if (t > 1) changed_abs += std::fabs(d - last_d);
        last_d = d;
        entered_abs += std::abs(in);
        differences[2 * t] = d;
        differences[2 * t + 1] = d;
        if (t % (unsigned long)shift != 0) continue;
        // The true sums move by at most the differences' magnitudes from
        // the column decided last, or by the bound by parts (whose sum of
        // changes from the decision on takes in one change more than the
        // stretch's), and the plain loop's error with the magnitudes
        // entering: while that stays within the room the decision had, it
        // holds here too. Every total is an exact integer.
        double moved = moved_abs - decided_moved;
        if (by_parts > 0)
            moved = std::min(moved, by_parts * (std::fabs(d) + (changed_abs - decided_changed)));
        const double used =
            (moved + 2 * TRANSFORM_ERROR * window_top * (entered_abs - decided_entered)) *
            (1 + 1e-9);
        if (used <= room) {
            proven = t;
            continue;
        }
        // E of every sum up to t: the sum of d W^-i, the conjugate turns.
        for (size_t j = 0; j < count; j++) {
            const Pair more =
                pair_dot_widest(differences + 2 * (summed + 1),
                                sums[j].steps.data() + 2 * (summed + 1), 2 * (int)(t - summed));
            walk_re[j] += more[0];
            walk_im[j] -= more[1];
        }
        summed = t;
        decisions++;
        const double walk_error = (t + 16) * 8 * EPS * moved_abs;
        // The column's magnitudes sum to at most those of the column at p
        // and of the samples that entered.
        const double reference_error = 2 * TRANSFORM_ERROR * window_top * (abs_sum + entered_abs);
        // The plain sum at p - t (times W^-t) of sums[j], and its error.
        auto plain = [&](int j, double* re, double* im) {
            *re = sums[(size_t)j].re[0][0] + walk_re[(size_t)j];
            *im = sums[(size_t)j].im[0][0] + walk_im[(size_t)j];
            return sums[(size_t)j].error[0][0] + walk_error +
                   EPS * (std::fabs(*re) + std::fabs(*im));
        };
        // The rectangle's sum of a bin is its plain sum, which W^t turns
        // without changing its magnitude.
        auto value = [&](const int* b, double* error) {
            double re, im;
            *error = plain(b[1], &re, &im);
            return std::sqrt(re * re + im * im);
        };
        const int* b = walk_bins.data();
        room = 1e300;
        for (const GapRun* run : runs) {
            double error;
            const double reach = value(b, &error) + error + reference_error;
            const int last = b[0];
            b += 2;
            bool louder = false;
            double run_room = 0;
            for (size_t o = 0; o < run->others.size(); o++, b += 2) {
                const double magnitude = value(b, &error);
                const double other_error = error + reference_error;
                // The widening of both bounds the test still takes.
                const double extra =
                    room_left(n, reach, last, magnitude, other_error, b[0], run_room);
                if (extra < 0) continue;
                louder = true;
                run_room = std::max(run_room, extra);
            }
            room = std::min(room, run_room);
            if (!louder) {
                // These bins no longer prove the column at p - t: the check
                // there chooses them afresh.
                stale = true;
                walked(proven, shift);
                return proven;
            }
        }
        proven = t;
        decided_moved = moved_abs;
        decided_entered = entered_abs;
        decided_changed = changed_abs;
    }
    walked(proven, shift);
    return proven;
}

void GapChecker::walked(unsigned long samples, int shift) {
    // The columns a walk proved are checks that cost next to nothing (a
    // few products each, all but free beside a transform): the running
    // mean of the cost of a check takes them in.
    const double columns = std::floor((double)samples / shift);
    spent = (spent + 2.0 * (double)sums.size() * (double)samples / 16) *
            std::pow(15.0 / 16, std::min(columns, 4096.0));
}
