/*
 * Checks the fast Hartley and real Fourier transforms, the twiddle recurrence under them, and the
 * window weights applied to a block. Accuracy is judged against direct sums in long double, and
 * the vector kernels are held to exact equality with a scalar reference, plain_fht. That reference
 * draws its twiddles from the same recurrence as the library, so it shows only that the kernels
 * agree with it; the direct sums and the twiddle test show that the numbers are right. The
 * transforms work in place, so a test saves its input, or whatever it derives from it, before the
 * call.
 */
#include "analysis/kernel/fft.h"
#include "analysis/kernel/hartley.h"
#include "analysis/kernel/twiddle.h"
#include "tests/vector_paths.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// Largest error of the transforms relative to the sum of |x|, against a
// direct sum in long double: one double epsilon (random blocks measure
// below 0.45 of it at every length).
static constexpr double ACCURACY_BOUND = DBL_EPSILON;

static const long double TWO_PI_L = 2.0L * std::acos(-1.0L);

// The seed is fixed by the caller, so a failing length fails again with the same block on the next
// run.
static std::vector<double> random_block(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x) v = dist(gen);
    return x;
}

// A cosine or sine sum can't exceed this in size, since each factor is at most 1. That makes it a
// fair scale for rounding errors, whatever the length.
static double sum_abs(const std::vector<double>& x) {
    double s = 0.0;
    for (double v : x) s += std::fabs(v);
    return s;
}

// The expected real_fft layout, summed directly in long double.
static std::vector<long double> direct_real_fft(const std::vector<double>& x) {
    // n must be a power of two: the mask n - 1 below stands in for a modulo. With n = 8 and k = 3,
    // j runs 0, 3, 6, 1, 4, 7, 2, 5, so one table of n angles serves all the sums.
    const int n = static_cast<int>(x.size());
    std::vector<long double> cos_of(n), sin_of(n);
    for (int j = 0; j < n; j++) {
        cos_of[j] = std::cos(TWO_PI_L * j / n);
        sin_of[j] = std::sin(TWO_PI_L * j / n);
    }
    std::vector<long double> out(n);
    for (int k = 0; k <= n / 2; k++) {
        long double c = 0.0L, s = 0.0L;
        int j = 0;  // m * k mod n
        for (int m = 0; m < n; m++) {
            c += x[m] * cos_of[j];
            s += x[m] * sin_of[j];
            j = (j + k) & (n - 1);
        }
        out[k] = c;
        // Cosine sums fill 0 to n/2 and sine sums go backwards from the end. With n = 8 the sines
        // of k = 1, 2, 3 land at 7, 6, 5. At k = 0 and n/2 the sine sum is zero, so it needs no
        // slot and must not overwrite the cosine there.
        if (k > 0 && k < n / 2) out[n - k] = s;
    }
    return out;
}

static std::vector<long double> direct_fht(const std::vector<double>& x) {
    const int n = static_cast<int>(x.size());
    std::vector<long double> out(n);
    for (int k = 0; k < n; k++) {
        long double h = 0.0L;
        for (int m = 0; m < n; m++) {
            // Reducing m * k modulo n keeps the angle within one turn, so a large product costs no
            // precision in the cosine and sine.
            const long double angle = TWO_PI_L * ((m * k) % n) / n;
            h += x[m] * (std::cos(angle) + std::sin(angle));
        }
        out[k] = h;
    }
    return out;
}

static double max_error(const std::vector<double>& got, const std::vector<long double>& want) {
    long double worst = 0.0L;
    for (size_t i = 0; i < got.size(); i++) worst = std::max(worst, std::fabs(got[i] - want[i]));
    return static_cast<double>(worst);
}

TEST(RealFft, MatchesDirectDftAtEveryLength) {
    for (int n = 4; n <= FFT_MAX_LENGTH; n *= 2) {
        // Sized exactly, so a sanitizer build catches any access past n.
        std::vector<double> x = random_block(n, 1000u + n);
        const std::vector<long double> want = direct_real_fft(x);
        // Must be taken before real_fft overwrites x with its result.
        const double scale = sum_abs(x);
        real_fft(n, x.data());
        EXPECT_LE(max_error(x, want) / scale, ACCURACY_BOUND) << "n = " << n;
    }
}

// The transform in its plain form: reversed counter, first pass, and
// stages with the twiddle loop outermost and each twiddle taken from the
// recurrence as the stage goes. The kernel only reorders independent
// operations, so it must agree with this to the last bit.
static void plain_fht(double* x, int n) {
    const double SQRT2 = 1.4142135623730951;
    // r is c with its bits in reverse order, counted up from the top bit: for n = 8 it goes 4, 2,
    // 6, 1, 5, 3, 7. The carry loop ends because c < n leaves at least one zero bit in r; one more
    // step, from all ones, would never end.
    int r = 0;
    for (int c = 1; c < n; c++) {
        int b = n >> 1;
        r ^= b;
        while ((r & b) == 0) {
            b >>= 1;
            r ^= b;
        }
        // Both c and r come up as counters, so swapping without this test would undo each
        // exchange. For n = 8, 1 and 4 are swapped only at c = 4.
        if (c > r) std::swap(x[c], x[r]);
    }
    // Each later stage multiplies the transform size by four, so an odd power of two needs one
    // extra doubling in the first pass. n = 16 gives p = 0 and starts with blocks of 4; n = 32
    // gives p = 1 and starts with blocks of 8.
    const int p = __builtin_ctz(static_cast<unsigned>(n)) & 1;
    for (int i = 0; i < n; i += 4 << p) {
        double* a = x + i;
        if (p == 0) {
            const double f0 = a[0] + a[1], f1 = a[0] - a[1], f2 = a[2] + a[3], f3 = a[2] - a[3];
            a[0] = f0 + f2;
            a[2] = f0 - f2;
            a[1] = f1 + f3;
            a[3] = f1 - f3;
            continue;
        }
        // Two four-point transforms are joined into one of eight. The odd pair c3 and c4 meets the
        // eighth-turn angle, where cosine plus sine is the square root of 2, so no twiddle is
        // needed.
        const double s1 = a[0] + a[1], c1 = a[0] - a[1], s2 = a[2] + a[3], c2 = a[2] - a[3];
        const double s3 = a[4] + a[5], c3 = a[4] - a[5], s4 = a[6] + a[7], c4 = a[6] - a[7];
        const double f0 = s1 + s2, f1 = s1 - s2, g0 = c1 + c2, g1 = c1 - c2;
        const double f2 = s3 + s4, f3 = s3 - s4, g2 = SQRT2 * c3, g3 = SQRT2 * c4;
        a[0] = f0 + f2;
        a[4] = f0 - f2;
        a[2] = f1 + f3;
        a[6] = f1 - f3;
        a[1] = g0 + g2;
        a[5] = g0 - g2;
        a[3] = g1 + g3;
        a[7] = g1 - g3;
    }
    // Blocks of 1 << k are already transformed, and each stage joins four of them. For n = 64, k =
    // 2 makes blocks of 16, k = 4 makes one of 64, and k = 6 fails the test. Lengths 4 and 8 never
    // enter.
    for (int k = p + 2; (4 << k) <= n; k += 2) {
        const int k1 = 1 << k, k2 = 2 * k1, k3 = 3 * k1, k4 = 4 * k1, kx = k1 / 2;
        // Offsets 0 and kx are done apart from the loop below. Their angles are zero and an eighth
        // of a turn, which need no twiddles, and at kx the mirrored indices f and g of that loop
        // would be the same element.
        for (int b = 0; b < n; b += k4) {
            const int f = b, g = b + kx;
            const double f0 = x[f] + x[f + k1], f1 = x[f] - x[f + k1];
            const double f2 = x[f + k2] + x[f + k3], f3 = x[f + k2] - x[f + k3];
            x[f] = f0 + f2;
            x[f + k2] = f0 - f2;
            x[f + k1] = f1 + f3;
            x[f + k3] = f1 - f3;
            const double g0 = x[g] + x[g + k1], g1 = x[g] - x[g + k1];
            const double g2 = SQRT2 * x[g + k2], g3 = SQRT2 * x[g + k3];
            x[g] = g0 + g2;
            x[g + k2] = g0 - g2;
            x[g + k1] = g1 + g3;
            x[g + k3] = g1 - g3;
        }
        // The recurrence has to be restarted for the stage and then stepped once per i, in order.
        // That is why i is the outer loop: one twiddle serves all the blocks.
        twiddle_reset(k);
        for (int i = 1; i < kx; i++) {
            double c1 = 0.0, s1 = 0.0;
            twiddle_next(&c1, &s1);
            // Cosine and sine of twice the angle, by the double-angle formulas, so that the
            // recurrence supplies only c1 and s1.
            const double c2 = c1 * c1 - s1 * s1, s2 = 2.0 * c1 * s1;
            for (int b = 0; b < n; b += k4) {
                // A Hartley rotation mixes an element with its mirror in the same quarter: with k1
                // = 16 and i = 3, offsets 3 and 13. The eight values are all read before the first
                // store, because the results go back into the same eight places.
                const int f = b + i, g = b + k1 - i;
                double t = s2 * x[f + k1] - c2 * x[g + k1];
                double a = c2 * x[f + k1] + s2 * x[g + k1];
                const double f0 = x[f] + a, f1 = x[f] - a, g0 = x[g] + t, g1 = x[g] - t;
                t = s2 * x[f + k3] - c2 * x[g + k3];
                a = c2 * x[f + k3] + s2 * x[g + k3];
                const double f2 = x[f + k2] + a, f3 = x[f + k2] - a;
                const double g2 = x[g + k2] + t, g3 = x[g + k2] - t;
                t = s1 * f2 - c1 * g3;
                a = c1 * f2 + s1 * g3;
                x[f] = f0 + a;
                x[f + k2] = f0 - a;
                x[g + k1] = g1 + t;
                x[g + k3] = g1 - t;
                t = c1 * g2 - s1 * f3;
                a = s1 * g2 + c1 * f3;
                x[g] = g0 + a;
                x[g + k2] = g0 - a;
                x[f + k1] = f1 + t;
                x[f + k3] = f1 - t;
            }
        }
    }
}

TEST(RealFft, SameBitsAsThePlainAlgorithmAtAnyAlignment) {
    for (int n = 4; n <= FFT_MAX_LENGTH; n *= 2) {
        const std::vector<double> x = random_block(n, 300u + n);
        std::vector<double> want = x;
        plain_fht(want.data(), n);
        // Folds the Hartley result into real_fft's layout. Element j holds cosine sum plus sine
        // sum and n - j holds their difference, so 7 and 3 become 5 at j and 2 at n - j. Elements
        // 0 and n/2 have no sine part and stay.
        for (int j = 1; j < n / 2; j++) {
            const double a = want[j], b = want[n - j];
            want[n - j] = (a - b) * 0.5;
            want[j] = (a + b) * 0.5;
        }
        // One double past an aligned start, so the paired loads straddle.
        std::vector<double> block(n + 1);
        std::copy(x.begin(), x.end(), block.begin() + 1);
        real_fft(n, block.data() + 1);
        ASSERT_EQ(std::vector<double>(block.begin() + 1, block.end()), want) << "n = " << n;
    }
}

TEST(Fht, SameBitsAsThePlainAlgorithmAtAnyAlignment) {
    // real_fft folds inside the transform's last stage; fht must keep the
    // plain last stage.
    for (int n = 4; n <= FFT_MAX_LENGTH; n *= 2) {
        // The block ends exactly at the end of its vector for both offsets, so an access past n
        // leaves the allocation.
        for (int offset = 0; offset < 2; offset++) {
            const std::vector<double> x = random_block(n, 700u + n);
            std::vector<double> want = x;
            plain_fht(want.data(), n);
            std::vector<double> block(n + offset);
            std::copy(x.begin(), x.end(), block.begin() + offset);
            fht(block.data() + offset, n);
            ASSERT_EQ(std::vector<double>(block.begin() + offset, block.end()), want)
                << "n = " << n << ", offset " << offset;
        }
    }
}

using FhtPath = VectorPathTest;

TEST_P(FhtPath, GivesThePlainBits) {
    // The processor picks the width for fht and real_fft; each width it has
    // must agree with the plain form, with and without the fold.
    {
        const int lanes = this->lanes();
        for (int n = 4; n <= FFT_MAX_LENGTH; n *= 2) {
            for (bool fold : {false, true}) {
                const std::vector<double> x = random_block(n, 900u + n);
                std::vector<double> want = x;
                plain_fht(want.data(), n);
                // Without the fold this loop never runs, and the plain Hartley result is what the
                // kernel must give.
                for (int j = 1; fold && j < n / 2; j++) {
                    const double a = want[j], b = want[n - j];
                    want[n - j] = (a - b) * 0.5;
                    want[j] = (a + b) * 0.5;
                }
                // Moves the start by 0 to 3 doubles, up to 24 bytes, so a kernel can't rely on the
                // block's alignment.
                for (int offset = 0; offset < 4; offset++) {
                    std::vector<double> block(n + offset);
                    std::copy(x.begin(), x.end(), block.begin() + offset);
                    hartley_transform_in_lanes(block.data() + offset, n, fold, lanes);
                    ASSERT_EQ(std::vector<double>(block.begin() + offset, block.end()), want)
                        << vector_lanes_name(lanes) << ", n = " << n << ", fold " << fold
                        << ", offset " << offset;
                }
            }
        }
    }
}

// The body of a TEST_P runs only for the values listed here; a width absent from VECTOR_PATHS is
// not tested.
INSTANTIATE_TEST_SUITE_P(Paths, FhtPath, VECTOR_PATHS);

TEST(Fht, SmallLengthsExactAndInBounds) {
    // 1 and 2 use the plain sums; 4 and 8 only a first pass; 16 and 32 a
    // first pass and one stage; 64 two passes of each kind.
    const int lengths[] = {1, 2, 4, 8, 16, 32, 64};
    // Far outside what these inputs can produce: 64 values below 1 in size sum to less than 91. A
    // stray write shows as a changed sentinel, and a stray read would throw the result off by
    // thousands.
    const double SENTINEL = 12345.0;
    for (int n : lengths) {
        std::vector<double> x = random_block(n, 7u + n);
        const std::vector<long double> want = direct_fht(x);
        const double scale = sum_abs(x);
        std::vector<double> block(FFT_MAX_LENGTH, SENTINEL);
        std::copy(x.begin(), x.end(), block.begin());
        fht(block.data(), n);
        for (int i = 0; i < n; i++)
            EXPECT_NEAR(block[i], static_cast<double>(want[i]), ACCURACY_BOUND * scale)
                << "n = " << n << ", i = " << i;
        for (int i = n; i < FFT_MAX_LENGTH; i++)
            ASSERT_EQ(block[i], SENTINEL) << "n = " << n << " wrote index " << i;
    }
}

// The Hartley transform is its own inverse apart from a factor n, so the second call brings back n
// * x.
TEST(Fht, TwiceGivesLengthTimesInput) {
    const int lengths[] = {4, 8, 64, 512, 2048, 16384};
    for (int n : lengths) {
        const std::vector<double> x = random_block(n, 55u + n);
        std::vector<double> y = x;
        fht(y.data(), n);
        fht(y.data(), n);
        double worst = 0.0;
        for (int i = 0; i < n; i++) worst = std::max(worst, std::fabs(y[i] - n * x[i]));
        // Dividing by n returns the error to the scale of x. The bound is wider than for one
        // transform because the second carries the first one's rounding along.
        EXPECT_LE(worst / n, 4 * ACCURACY_BOUND * sum_abs(x)) << "n = " << n;
    }
}

TEST(Fht, RefusesLengthsThatAreNotPowersOfTwo) {
    // The last length is a power of two but above the maximum. The block has only 64 values, so
    // the length must be refused before any element is touched.
    const int lengths[] = {0, -4, 3, 12, 100, 2 * FFT_MAX_LENGTH};
    for (int n : lengths) {
        EXPECT_FALSE(is_fft_length(n)) << n;
        std::vector<double> x = random_block(64, 3u);
        const std::vector<double> before = x;
        fht(x.data(), n);
        real_fft(n, x.data());
        EXPECT_EQ(x, before) << "n = " << n;
    }
}

// Reference shapes of real_fft's edge cases.
enum Signal { IMPULSE, ONES, COSINE, SINE };

struct SignalCase {
    Signal signal;
    int n;
    // Used by COSINE and SINE only. It must lie strictly between 0 and n/2, where the peak is n/2;
    // a cosine at either end would sum to n.
    int bin;
};

TEST(RealFft, KnownSignalsLandInTheirIndices) {
    const SignalCase cases[] = {
        {IMPULSE, 4, 0},   {IMPULSE, 32, 0},    {IMPULSE, 16384, 0},   {ONES, 8, 0},
        {ONES, 1024, 0},   {ONES, 16384, 0},    {COSINE, 4, 1},        {COSINE, 16, 3},
        {COSINE, 1024, 1}, {COSINE, 1024, 511}, {COSINE, 16384, 4000}, {SINE, 4, 1},
        {SINE, 32, 7},     {SINE, 1024, 1},     {SINE, 1024, 511},     {SINE, 16384, 8191},
    };
    for (const SignalCase& c : cases) {
        const int n = c.n;
        std::vector<double> x(n, 0.0);
        std::vector<double> want(n, 0.0);
        for (int m = 0; m < n; m++) {
            const long double angle = TWO_PI_L * ((static_cast<int64_t>(m) * c.bin) % n) / n;
            switch (c.signal) {
            case IMPULSE: x[m] = m == 0 ? 1.0 : 0.0; break;
            case ONES: x[m] = 1.0; break;
            case COSINE: x[m] = static_cast<double>(std::cos(angle)); break;
            case SINE: x[m] = static_cast<double>(std::sin(angle)); break;
            }
        }
        // An impulse has cosine sums of 1 and sine sums of 0, and a constant gathers at index 0. A
        // sine lands in the upper half: n = 32 with bin 7 gives 16 at index 25.
        switch (c.signal) {
        case IMPULSE:
            for (int k = 0; k <= n / 2; k++) want[k] = 1.0;
            break;
        case ONES: want[0] = n; break;
        case COSINE: want[c.bin] = n / 2; break;
        case SINE: want[n - c.bin] = n / 2; break;
        }
        const double tolerance = ACCURACY_BOUND * sum_abs(x);
        real_fft(n, x.data());
        for (int k = 0; k < n; k++)
            ASSERT_NEAR(x[k], want[k], tolerance)
                << "signal " << c.signal << ", n = " << n << ", bin " << c.bin << ", index " << k;
    }
}

TEST(RealFft, LengthsOneAndTwo) {
    double one[1] = {-3.5};
    // Length 1 leaves the sample as it is. Length 2 gives sum and difference, 3 + (-5) = -2 and 3
    // - (-5) = 8, which are exact in double.
    real_fft(1, one);
    EXPECT_EQ(one[0], -3.5);

    double two[2] = {3.0, -5.0};
    real_fft(2, two);
    EXPECT_EQ(two[0], -2.0);  // DC
    EXPECT_EQ(two[1], 8.0);   // Nyquist
}

// Distance of got from want in units of the last place of want's double.
static double ulps_off(double got, long double want) {
    // A double has 52 fraction bits, so for want in [0.5, 1) the unit is 2^-53. want must not be
    // zero, which has no exponent; the angles tested lie strictly between 0 and an eighth of a
    // turn, where neither cosine nor sine is zero.
    const long double ulp = std::ldexp(1.0L, std::ilogb(want) - 52);
    return static_cast<double>(std::fabs(got - want) / ulp);
}

TEST(Twiddles, RecurrenceStaysWithinAFewUlp) {
    for (int k = 2; k <= TWIDDLE_MAX_EXPONENT; k++) {
        twiddle_reset(k);
        // As many twiddles as a stage of plain_fht takes: 1 for k = 2, 3 for k = 3.
        const int count = (1 << (k - 1)) - 1;
        double worst_ulps = 0.0;
        for (int t = 1; t <= count; t++) {
            double c = 0.0, s = 0.0;
            ASSERT_TRUE(twiddle_next(&c, &s)) << "k = " << k << ", t = " << t;
            const long double angle = TWO_PI_L * t / (4L << k);
            worst_ulps = std::max(worst_ulps, ulps_off(c, std::cos(angle)));
            worst_ulps = std::max(worst_ulps, ulps_off(s, std::sin(angle)));
        }
        EXPECT_LE(worst_ulps, 5.0) << "k = " << k;
        // Once the stage is used up, the call must report false and leave c alone.
        double c = 7.0, s = 7.0;
        EXPECT_FALSE(twiddle_next(&c, &s)) << "k = " << k;
        EXPECT_EQ(c, 7.0);
    }
}

// Rounding goes up, 300 to 512, until the maximum caps it, so 16385 comes down to 16384. Zero and
// negative requests give 1, the smallest length.
TEST(FftLength, RoundsUpToAPowerOfTwoAtMostTheLargest) {
    const struct {
        int requested;
        int rounded;
    } cases[] = {
        {INT_MIN, 1}, {0, 1},         {1, 1},         {2, 2},         {3, 4},           {256, 256},
        {300, 512},   {16384, 16384}, {16385, 16384}, {20000, 16384}, {INT_MAX, 16384},
    };
    for (const auto& c : cases) EXPECT_EQ(round_fft_length(c.requested), c.rounded) << c.requested;
}

// Mean of 1 - u * u over u = (i - n/2) / (n/2). The leading 3.0 makes the whole product a double,
// so n * n is never computed as an int.
static double parab_mean(int n) { return 2.0 / 3.0 - 2.0 / (3.0 * n * n); }

TEST(WindowMean, ValuesOfTheFourShapes) {
    const int lengths[] = {2, 4, 256, 16384};
    for (int n : lengths) {
        EXPECT_EQ(compute_window_mean(n, WINDOW_RECTANG), 1.0) << n;
        EXPECT_NEAR(compute_window_mean(n, WINDOW_TRIANG), 0.5, 1e-15) << n;
        EXPECT_NEAR(compute_window_mean(n, WINDOW_RAISED_COS), 0.5, 1e-15) << n;
        EXPECT_NEAR(compute_window_mean(n, WINDOW_PARAB), parab_mean(n), 1e-15) << n;
        EXPECT_LT(compute_window_mean(n, WINDOW_PARAB), 2.0 / 3.0) << n;
        // A choice that names no window has mean 0, as does length 0 below, so a caller can't
        // divide by the result unchecked.
        EXPECT_EQ(compute_window_mean(n, 0), 0.0) << n;
        EXPECT_EQ(compute_window_mean(n, 5), 0.0) << n;
    }
    EXPECT_EQ(compute_window_mean(0, WINDOW_RECTANG), 0.0);
}

static std::vector<double> window_weights(int n, int choice) {
    // A block of ones comes back as the weights themselves.
    std::vector<double> w(n, 1.0);
    apply_window_weights(w.data(), n, choice, compute_window_mean(n, choice));
    return w;
}

TEST(ApplyWindow, WeightsAtTheEdgeAndTheMiddle) {
    const int lengths[] = {2, 4, 256, 16384};
    for (int n : lengths) {
        // The middle weight is 1 before it is divided by the mean. For n = 4 the parabola peaks at
        // 1 / 0.625 = 1.6, while a mean of 0.5 gives the other two shapes a peak of 2.
        const double parab_peak = 1.0 / compute_window_mean(n, WINDOW_PARAB);
        const struct {
            int choice;
            double at_zero;
            double at_middle;
        } cases[] = {
            {WINDOW_TRIANG, 0.0, 2.0},
            {WINDOW_PARAB, 0.0, parab_peak},
            {WINDOW_RAISED_COS, 0.0, 2.0},
        };
        for (const auto& c : cases) {
            const std::vector<double> w = window_weights(n, c.choice);
            EXPECT_EQ(w[0], c.at_zero) << "n = " << n << ", window " << c.choice;
            EXPECT_EQ(w[n / 2], c.at_middle) << "n = " << n << ", window " << c.choice;
            // Periodic and normalised: w(n-i) = w(i), and the mean weight is 1.
            double sum = 0.0;
            for (int i = 0; i < n; i++) {
                sum += w[i];
                // Index 0 is skipped because its mirror would be w[n], past the end. The triangle
                // at n = 4 is 0, 1, 2, 1: symmetric around 2, with sum 4.
                if (i > 0) {
                    ASSERT_NEAR(w[n - i], w[i], 1e-15) << "n = " << n << ", i = " << i;
                }
            }
            EXPECT_NEAR(sum / n, 1.0, 1e-13) << "n = " << n << ", window " << c.choice;
        }
    }
}

TEST(ApplyWindow, RectangAndUnknownChoicesLeaveTheBlock) {
    const int choices[] = {WINDOW_RECTANG, 0, 5, -1};
    for (int choice : choices) {
        std::vector<double> x = random_block(64, 9u);
        const std::vector<double> before = x;
        // For choices 0 and 5 the mean passed in is 0, so the block must be left before any
        // division by it.
        apply_window_weights(x.data(), 64, choice, compute_window_mean(64, choice));
        EXPECT_EQ(x, before) << choice;
    }
}

TEST(ApplyWindow, LengthOneZeroesTheTaperedWindows) {
    // The single sample sits at i = 0, where every tapered weight is 0; the
    // parabolic mean is 0 there and must not turn into a NaN.
    const int choices[] = {WINDOW_TRIANG, WINDOW_PARAB, WINDOW_RAISED_COS};
    for (int choice : choices) {
        // The 4 lies past the length of 1 and shows that only one sample is weighted.
        double x[2] = {3.0, 4.0};
        apply_window_weights(x, 1, choice, compute_window_mean(1, choice));
        EXPECT_EQ(x[0], 0.0) << choice;
        EXPECT_EQ(x[1], 4.0) << choice;
    }
}

TEST(ApplyWindow, EachCallUsesItsOwnLengthChoiceAndMean) {
    // Alternating calls must not reuse weights made for another call.
    const struct {
        int n;
        int choice;
        double mean;
    } calls[] = {
        {256, WINDOW_RAISED_COS, 0.5}, {512, WINDOW_RAISED_COS, 0.5},
        {512, WINDOW_TRIANG, 0.5},     {512, WINDOW_PARAB, parab_mean(512)},
        {512, WINDOW_PARAB, 0.25},     {256, WINDOW_RAISED_COS, 0.5},
    };
    for (const auto& c : calls) {
        std::vector<double> w(c.n, 1.0);
        apply_window_weights(w.data(), c.n, c.choice, c.mean);
        const int i = c.n / 4;
        // At i = n/4 the position is (n/4 - n/2) / (n/2) = -0.5. The parabola there is 0.75 /
        // mean, so the made-up mean 0.25 must give 3; the other two expressions have their mean of
        // 0.5 already worked in.
        const double u = -0.5;
        const double want = c.choice == WINDOW_TRIANG ? 2.0 * (1.0 - 0.5)
                            : c.choice == WINDOW_PARAB
                                ? (1.0 - u * u) / c.mean
                                : 1.0 - std::cos(6.283185307179586 / c.n * i);
        EXPECT_EQ(w[i], want) << "n = " << c.n << ", window " << c.choice;
    }
}
