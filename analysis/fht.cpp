#include "analysis/fft.h"
#include "analysis/pair.h"
#include "analysis/twiddle.h"

#include <utility>

static constexpr double SQRT2 = 1.4142135623730951;

// Stage k of a transform of up to FFT_MAX_LENGTH points has k4 = 2^(k+2) <= n.
static constexpr int MAX_STAGE_EXPONENT = 12;
static constexpr int TWIDDLE_SLOTS = 1 << MAX_STAGE_EXPONENT;

// The recurrence's values for every stage, made once: stage k keeps its
// twiddle i (1 <= i < kx = 2^(k-1)) at slot kx + i, with the double-angle
// pair c2, s2 that the stage derives from c1, s1.
struct StageTwiddles {
    double c1[TWIDDLE_SLOTS];
    double s1[TWIDDLE_SLOTS];
    double c2[TWIDDLE_SLOTS];
    double s2[TWIDDLE_SLOTS];
};

static StageTwiddles stage_twiddles;

static bool make_stage_twiddles() {
    for (int k = 2; k <= MAX_STAGE_EXPONENT; k++) {
        const int kx = 1 << (k - 1);
        twiddle_reset(k);
        for (int i = 1; i < kx; i++) {
            double c1 = 1.0;
            double s1 = 0.0;
            twiddle_next(&c1, &s1);
            stage_twiddles.c1[kx + i] = c1;
            stage_twiddles.s1[kx + i] = s1;
            stage_twiddles.c2[kx + i] = c1 * c1 - s1 * s1;
            stage_twiddles.s2[kx + i] = 2.0 * c1 * s1;
        }
    }
    return true;
}

static void ensure_stage_twiddles() {
    static const bool made = make_stage_twiddles();
    (void)made;
}

// ---- Bit reversal --------------------------------------------------------

// The plain reversed counter: r counts with its bits reversed (adding one
// flips the top bit and carries downwards while a flipped bit becomes 0),
// and each pair c > r is swapped once.
static void bit_reverse_small(double* x, int n) {
    int r = 0;
    for (int c = 1; c < n; c++) {
        int b = n >> 1;
        r ^= b;
        while ((r & b) == 0) {
            b >>= 1;
            r ^= b;
        }
        if (c > r) std::swap(x[c], x[r]);
    }
}

static inline int reverse3(int v) { return ((v & 1) << 2) | (v & 2) | (v >> 2); }

// The same swaps a cache tile at a time. An index c is split into its top
// three bits a, middle bits m and bottom three bits b; its reverse is
// (reverse b, reverse m, reverse a). So tile m (8 rows a of 8 values b)
// trades places with tile m' = reverse m as an 8 x 8 transpose. The reversed
// counter runs over the middle bits; each tile pair is done once, from its
// lower tile, and a tile that is its own partner is transposed in place.
static void bit_reverse(double* x, int n) {
    if (n < 64) {
        bit_reverse_small(x, n);
        return;
    }
    const int tiles = n >> 6;
    const int row = n >> 3;  // distance between the rows of a tile
    int mr = 0;
    for (int m = 0; m < tiles; m++) {
        if (m > 0) {
            int b = tiles >> 1;
            mr ^= b;
            while ((mr & b) == 0) {
                b >>= 1;
                mr ^= b;
            }
        }
        if (m > mr) continue;
        double* tile = x + (m << 3);
        double* partner = x + (mr << 3);
        // Rows a and a+4, columns b and b+1 of the tile go to rows rb and
        // rb+4, columns ra and ra+1 of the partner.
        for (int a = 0; a < 4; a++) {
            const int ra = reverse3(a);
            for (int b = 0; b < 8; b += 2) {
                const int rb = reverse3(b);
                if (m == mr && rb * 8 + ra < a * 8 + b) continue;
                double* p = tile + a * row + b;
                double* q = partner + rb * row + ra;
                Pair p0, p1;
                gather_pairs(p, p + 4 * row, p0, p1);
                if (p == q) {
                    store_pair(p, p0);
                    store_pair(p + 4 * row, p1);
                    continue;
                }
                Pair q0, q1;
                gather_pairs(q, q + 4 * row, q0, q1);
                store_pair(p, q0);
                store_pair(p + 4 * row, q1);
                store_pair(q, p0);
                store_pair(q + 4 * row, p1);
            }
        }
    }
}

// ---- Butterflies, for one value (double) or two lanes (Pair) ------------

template <typename V>
static inline void four_point(V& a0, V& a1, V& a2, V& a3) {
    const V f0 = a0 + a1;
    const V f1 = a0 - a1;
    const V f2 = a2 + a3;
    const V f3 = a2 - a3;
    a0 = f0 + f2;
    a2 = f0 - f2;
    a1 = f1 + f3;
    a3 = f1 - f3;
}

template <typename V>
static inline void eight_point(V* a, V sqrt2) {
    const V s1 = a[0] + a[1];
    const V c1 = a[0] - a[1];
    const V s2 = a[2] + a[3];
    const V c2 = a[2] - a[3];
    const V s3 = a[4] + a[5];
    const V c3 = a[4] - a[5];
    const V s4 = a[6] + a[7];
    const V c4 = a[6] - a[7];
    const V f0 = s1 + s2;
    const V f1 = s1 - s2;
    const V g0 = c1 + c2;
    const V g1 = c1 - c2;
    const V f2 = s3 + s4;
    const V f3 = s3 - s4;
    const V g2 = sqrt2 * c3;
    const V g3 = sqrt2 * c4;
    a[0] = f0 + f2;
    a[4] = f0 - f2;
    a[2] = f1 + f3;
    a[6] = f1 - f3;
    a[1] = g0 + g2;
    a[5] = g0 - g2;
    a[3] = g1 + g3;
    a[7] = g1 - g3;
}

// Column 0 of a stage block (x[f], x[f+k1], x[f+k2], x[f+k3]) has no
// twiddle: it is the four-point butterfly.
template <typename V>
static inline void zero_column(V& x0, V& x1, V& x2, V& x3) {
    four_point(x0, x1, x2, x3);
}

// Column kx (angle pi/4), where the twiddle is a multiplication by sqrt 2.
template <typename V>
static inline void quarter_column(V& x0, V& x1, V& x2, V& x3, V sqrt2) {
    const V g0 = x0 + x1;
    const V g1 = x0 - x1;
    const V g2 = sqrt2 * x2;
    const V g3 = sqrt2 * x3;
    x0 = g0 + g2;
    x2 = g0 - g2;
    x1 = g1 + g3;
    x3 = g1 - g3;
}

// Columns f = b + i and g = b + k1 - i of a stage block, with the twiddle
// (c1, s1) of angle pi i / (2 k1) and its double angle (c2, s2). fj and gj
// stand for x[f + j k1] and x[g + j k1].
template <typename V>
static inline void twiddle_columns(V& f0r, V& f1r, V& f2r, V& f3r, V& g0r, V& g1r, V& g2r, V& g3r,
                                   V c1, V s1, V c2, V s2) {
    V t = s2 * f1r - c2 * g1r;
    V a = c2 * f1r + s2 * g1r;
    const V f0 = f0r + a;
    const V f1 = f0r - a;
    const V g0 = g0r + t;
    const V g1 = g0r - t;
    t = s2 * f3r - c2 * g3r;
    a = c2 * f3r + s2 * g3r;
    const V f2 = f2r + a;
    const V f3 = f2r - a;
    const V g2 = g2r + t;
    const V g3 = g2r - t;
    t = s1 * f2 - c1 * g3;
    a = c1 * f2 + s1 * g3;
    f0r = f0 + a;
    f2r = f0 - a;
    g1r = g1 + t;
    g3r = g1 - t;
    t = c1 * g2 - s1 * f3;
    a = s1 * g2 + c1 * f3;
    g0r = g0 + a;
    g2r = g0 - a;
    f1r = f1 + t;
    f3r = f1 - t;
}

// ---- First passes --------------------------------------------------------

// Groups of four (only for n = 4 and 16; longer blocks fuse this pass with
// the first stage).
static void four_point_pass(double* x, int n) {
    for (int i = 0; i < n; i += 4) four_point(x[i], x[i + 1], x[i + 2], x[i + 3]);
}

// Groups of eight; two neighbouring groups share the registers.
static void eight_point_pass(double* x, int n) {
    if (n == 8) {
        eight_point(x, SQRT2);
        return;
    }
    for (int i = 0; i < n; i += 16) {
        double* p = x + i;
        Pair a[8];
#pragma GCC unroll 4
        for (int j = 0; j < 8; j += 2) gather_pairs(p + j, p + 8 + j, a[j], a[j + 1]);
        eight_point(a, both(SQRT2));
#pragma GCC unroll 4
        for (int j = 0; j < 8; j += 2) scatter_pairs(p + j, p + 8 + j, a[j], a[j + 1]);
    }
}

// ---- Radix-4 stages ------------------------------------------------------

// For even log2(n) >= 6 the 4-point pass and stage k = 2 run together on
// blocks of 16 (the pass never reaches across a block), two neighbouring
// blocks sharing the registers: position j of both in one Pair.
static void four_point_pass_and_stage2(double* x, int n) {
    const Pair c1 = both(stage_twiddles.c1[3]);
    const Pair s1 = both(stage_twiddles.s1[3]);
    const Pair c2 = both(stage_twiddles.c2[3]);
    const Pair s2 = both(stage_twiddles.s2[3]);
    const Pair sqrt2 = both(SQRT2);
    for (int b = 0; b < n; b += 32) {
        double* p = x + b;
        Pair v[16];
#pragma GCC unroll 8
        for (int j = 0; j < 16; j += 2) gather_pairs(p + j, p + 16 + j, v[j], v[j + 1]);
#pragma GCC unroll 4
        for (int j = 0; j < 16; j += 4) four_point(v[j], v[j + 1], v[j + 2], v[j + 3]);
        zero_column(v[0], v[4], v[8], v[12]);
        quarter_column(v[2], v[6], v[10], v[14], sqrt2);
        twiddle_columns(v[1], v[5], v[9], v[13], v[3], v[7], v[11], v[15], c1, s1, c2, s2);
#pragma GCC unroll 8
        for (int j = 0; j < 16; j += 2) scatter_pairs(p + j, p + 16 + j, v[j], v[j + 1]);
    }
}

// The twiddle-free columns 0 and kx of one block.
static inline void plain_columns(double* xb, int k1, int kx) {
    zero_column(xb[0], xb[k1], xb[2 * k1], xb[3 * k1]);
    double* xg = xb + kx;
    quarter_column(xg[0], xg[k1], xg[2 * k1], xg[3 * k1], SQRT2);
}

// Column i (and its partner k1 - i) of one block, one lane.
static inline void one_column(double* xb, int i, int k1, int slot) {
    double* xf = xb + i;
    double* xg = xb + k1 - i;
    twiddle_columns(xf[0], xf[k1], xf[2 * k1], xf[3 * k1], xg[0], xg[k1], xg[2 * k1], xg[3 * k1],
                    stage_twiddles.c1[slot], stage_twiddles.s1[slot], stage_twiddles.c2[slot],
                    stage_twiddles.s2[slot]);
}

// Columns i and i+1 of one block: f = b+i, b+i+1 are neighbours going up,
// their partners g = b+k1-i, b+k1-i-1 neighbours going down, so the g side
// is loaded and stored with its lanes swapped.
static inline void two_columns(double* xb, int i, int k1, int slot) {
    double* xf = xb + i;
    double* xg = xb + k1 - i - 1;
    const int k2 = 2 * k1;
    const int k3 = 3 * k1;
    Pair f0 = load_pair(xf), f1 = load_pair(xf + k1);
    Pair f2 = load_pair(xf + k2), f3 = load_pair(xf + k3);
    Pair g0 = swap_lanes(load_pair(xg)), g1 = swap_lanes(load_pair(xg + k1));
    Pair g2 = swap_lanes(load_pair(xg + k2)), g3 = swap_lanes(load_pair(xg + k3));
    twiddle_columns(f0, f1, f2, f3, g0, g1, g2, g3, load_pair(&stage_twiddles.c1[slot]),
                    load_pair(&stage_twiddles.s1[slot]), load_pair(&stage_twiddles.c2[slot]),
                    load_pair(&stage_twiddles.s2[slot]));
    store_pair(xf, f0);
    store_pair(xf + k1, f1);
    store_pair(xf + k2, f2);
    store_pair(xf + k3, f3);
    store_pair(xg, swap_lanes(g0));
    store_pair(xg + k1, swap_lanes(g1));
    store_pair(xg + k2, swap_lanes(g2));
    store_pair(xg + k3, swap_lanes(g3));
}

// Merges four Hartley transforms of length k1 = 2^k into one of length
// k4 = 4 k1 in every block of k4 values. The columns of a block (and the
// blocks) are independent of each other, so their order changes no result;
// each block is done whole, which keeps its eight rows of values in cache.
static void radix4_stage(double* x, int n, int k) {
    const int k1 = 1 << k;
    const int k4 = 4 * k1;
    const int kx = k1 / 2;
    for (int b = 0; b < n; b += k4) {
        double* xb = x + b;
        plain_columns(xb, k1, kx);
        one_column(xb, 1, k1, kx + 1);
        for (int i = 2; i < kx; i += 2) two_columns(xb, i, k1, kx + i);
    }
}

bool is_fft_length(int n) { return n >= 1 && n <= FFT_MAX_LENGTH && (n & (n - 1)) == 0; }

void fht(double* values, int n) {
    if (!is_fft_length(n) || n == 1) return;
    if (n == 2) {
        const double sum = values[0] + values[1];
        values[1] = values[0] - values[1];
        values[0] = sum;
        return;
    }
    ensure_stage_twiddles();
    bit_reverse(values, n);

    // Odd log2(n) starts with an 8-point pass, even with a 4-point pass;
    // then radix-4 stages k = p+2, p+4, ... until 4 * 2^k reaches n.
    const int p = __builtin_ctz(static_cast<unsigned>(n)) & 1;
    int k = p + 2;
    if (p == 1) {
        eight_point_pass(values, n);
    } else if (n >= 64) {
        four_point_pass_and_stage2(values, n);
        k += 2;
    } else {
        four_point_pass(values, n);
    }
    for (; (4 << k) <= n; k += 2) radix4_stage(values, n, k);
}
