#include "analysis/kernel/fft.h"
#include "analysis/kernel/hartley.h"
#include "analysis/kernel/pair.h"
#include "analysis/kernel/twiddle.h"
#include "app/wav/vector_width.h"

#include <cstring>
#include <utility>

static constexpr double SQRT2 = 1.4142135623730951;

// Stage k of a transform of up to FFT_MAX_LENGTH points has k4 = 2^(k+2) <= n.
static constexpr int MAX_STAGE_EXPONENT = 12;
static constexpr int TWIDDLE_SLOTS = 1 << MAX_STAGE_EXPONENT;

// The recurrence's values for every stage, made once: stage k keeps its
// twiddle i (1 <= i < kx = 2^(k-1)) at slot kx + i, with the double-angle
// pair c2, s2 that the stage derives from c1, s1. Slot kx itself stays
// zero; it only feeds lanes whose results are replaced (group_butterflies).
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

// ---- Butterflies, for one value (double) or two lanes (Pair) ------------

template <typename V>
static LANE_INLINE void four_point(V& a0, V& a1, V& a2, V& a3) {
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
static LANE_INLINE void eight_point(V* a) {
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
    const V g2 = SQRT2 * c3;
    const V g3 = SQRT2 * c4;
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
static LANE_INLINE void zero_column(V& x0, V& x1, V& x2, V& x3) {
    four_point(x0, x1, x2, x3);
}

// Column kx (angle pi/4), where the twiddle is a multiplication by sqrt 2.
template <typename V>
static LANE_INLINE void quarter_column(V& x0, V& x1, V& x2, V& x3) {
    const V g0 = x0 + x1;
    const V g1 = x0 - x1;
    const V g2 = SQRT2 * x2;
    const V g3 = SQRT2 * x3;
    x0 = g0 + g2;
    x2 = g0 - g2;
    x1 = g1 + g3;
    x3 = g1 - g3;
}

// Columns f = b + i and g = b + k1 - i of a stage block, with the twiddle
// (c1, s1) of angle pi i / (2 k1) and its double angle (c2, s2). fj and gj
// stand for x[f + j k1] and x[g + j k1].
template <typename V>
static LANE_INLINE void twiddle_columns(V& f0r, V& f1r, V& f2r, V& f3r, V& g0r, V& g1r, V& g2r,
                                        V& g3r, const V& c1, const V& s1, const V& c2,
                                        const V& s2) {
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

// One stage-k block of 4 k1 values held in v[0 .. 4 k1 - 1], with the
// columns of radix4_stage below; each lane holds a block of its own.
template <typename V>
static LANE_INLINE void stage_block(V* v, int k) {
    const int k1 = 1 << k;
    const int kx = k1 / 2;
    zero_column(v[0], v[k1], v[2 * k1], v[3 * k1]);
    quarter_column(v[kx], v[kx + k1], v[kx + 2 * k1], v[kx + 3 * k1]);
    // Unrolled, the columns of a tile's rows (in registers or on the stack)
    // sit at fixed offsets, with no index arithmetic per column.
#pragma GCC unroll 16
    for (int i = 1; i < kx; i++) {
        const int slot = kx + i;
        twiddle_columns(v[i], v[i + k1], v[i + 2 * k1], v[i + 3 * k1], v[k1 - i], v[2 * k1 - i],
                        v[3 * k1 - i], v[4 * k1 - i], splat<V>(stage_twiddles.c1[slot]),
                        splat<V>(stage_twiddles.s1[slot]), splat<V>(stage_twiddles.c2[slot]),
                        splat<V>(stage_twiddles.s2[slot]));
    }
}

// The real-FFT fold of one index pair j < n - j (see hartley.h).
template <typename V>
static LANE_INLINE void fold_pair(V& low, V& high) {
    const V a = low;
    const V b = high;
    high = (a - b) * 0.5;
    low = (a + b) * 0.5;
}

// ---- Short blocks (n < 256): the plain steps --------------------------

// Advances r, a counter whose bits run backwards from `top`: adding one
// flips the top bit and carries downwards while a flipped bit becomes 0.
static LANE_INLINE int next_reversed(int r, int top) {
    int b = top;
    r ^= b;
    while ((r & b) == 0) {
        b >>= 1;
        r ^= b;
    }
    return r;
}

static void bit_reverse_small(double* x, int n) {
    int r = 0;
    for (int c = 1; c < n; c++) {
        r = next_reversed(r, n >> 1);
        if (c > r) std::swap(x[c], x[r]);
    }
}

static void first_pass_small(double* x, int n, bool odd) {
    if (odd) {
        for (int i = 0; i < n; i += 8) eight_point(x + i);
    } else {
        for (int i = 0; i < n; i += 4) four_point(x[i], x[i + 1], x[i + 2], x[i + 3]);
    }
}

// ---- Bit reversal with the first pass, n >= 256 ------------------------
//
// With S = 2^B, an index c splits into its top B bits a, its middle bits m
// and its bottom B bits b: c = a (n/S) + S m + b, and its reverse is
// revB(b) (n/S) + S rev(m) + revB(a). So tile m (S rows a of S columns b,
// rows n/S apart) trades places with tile rev(m), transposed:
//   new x[a, m, b] = old x[revB(b), rev(m), revB(a)].
// A row of a tile is S consecutive values, so the first pass and the
// stages whose blocks fit in a row run on whole rows while they are in
// registers: groups of 4 and stage k = 2 for even log2(n) (S = 16), groups
// of 8 and, with S = 32, stage k = 3 for odd log2(n). Both tiles of a pair
// are copied out first: their rows lie n/S apart and would evict each
// other from the cache if they were read column by column where they are.

static constexpr int reverse_bits(int v, int bits) {
    int r = 0;
    for (int i = 0; i < bits; i++) r |= ((v >> i) & 1) << (bits - 1 - i);
    return r;
}

template <int B>
struct ReversedIndex {
    int of[1 << B];
    constexpr ReversedIndex() : of() {
        for (int v = 0; v < (1 << B); v++) of[v] = reverse_bits(v, B);
    }
};

template <int B>
static constexpr ReversedIndex<B> REVERSED{};

// An old tile for a new one of 2^H rows of 2^W values: 2^W rows of 2^H.
template <int W, int H>
using Tile = double[1 << W][1 << H];

template <int B>
static LANE_INLINE void copy_tile(Tile<B, B>& t, const double* x, int row) {
    for (int r = 0; r < (1 << B); r++) std::memcpy(t[r], x + r * row, sizeof t[r]);
}

// Writes the tile at x (rows `row` apart) from the old tile src and runs
// the first pass on its rows. Row a takes column revH(a) of src, its value
// j from row revW(j). A vector of L lanes loaded from columns c .. c+L-1 of
// a row of src holds value j of the rows revH(c) .. revH(c+L-1), so the
// pass runs on L rows at once; an L x L transpose puts each row's values
// side by side for the stores.
template <typename V, bool ODD, int W, int H>
static LANE_INLINE void write_tile(double* x, int row, const Tile<W, H>& src) {
    constexpr int L = LANES<V>;
    constexpr int S = 1 << W;
    for (int c = 0; c < (1 << H); c += L) {
        V v[S];
#pragma GCC unroll 64
        for (int j = 0; j < S; j++) v[j] = load_lanes<V>(&src[REVERSED<W>.of[j]][c]);
        if (ODD) {
#pragma GCC unroll 4
            for (int j = 0; j < S; j += 8) eight_point(v + j);
            if (S == 32) stage_block(v, 3);
        } else {
#pragma GCC unroll 16
            for (int j = 0; j < S; j += 4) four_point(v[j], v[j + 1], v[j + 2], v[j + 3]);
#pragma GCC unroll 4
            for (int j = 0; j < S; j += 16) stage_block(v + j, 2);
            if (S == 64) stage_block(v, 4);
        }
#pragma GCC unroll 16
        for (int j = 0; j < S; j += L) {
            transpose(v + j);
#pragma GCC unroll 8
            for (int l = 0; l < L; l++) store_lanes(x + REVERSED<H>.of[c + l] * row + j, v[j + l]);
        }
    }
}

template <typename V, bool ODD, int B>
static LANE_INLINE void bit_reverse_and_first_pass(double* x, int n) {
    constexpr int S = 1 << B;
    const int tiles = n / (S * S);
    const int row = n / S;
    int mr = 0;
    for (int m = 0; m < tiles; m++) {
        if (m > 0) mr = next_reversed(mr, tiles >> 1);
        if (m > mr) continue;
        double* tile = x + m * S;
        double* partner = x + mr * S;
        Tile<B, B> own, other;
        copy_tile<B>(own, tile, row);
        if (m == mr) {
            write_tile<V, ODD, B, B>(tile, row, own);
            continue;
        }
        copy_tile<B>(other, partner, row);
        write_tile<V, ODD, B, B>(tile, row, other);
        write_tile<V, ODD, B, B>(partner, row, own);
    }
}

// Copies count doubles (a multiple of L) in vectors of L. The compiler
// would turn a plain copy of a few KiB into rep movsq, which is slow to
// start on some processors; the empty asm keeps each vector a value of its
// own, so the loop stays a loop of vector moves.
template <typename V>
static LANE_INLINE void copy_in_lanes(double* to, const double* from, int count) {
#pragma GCC unroll 8
    for (int i = 0; i < count; i += LANES<V>) {
        V v = load_lanes<V>(from + i);
#if defined(__x86_64__) || defined(__i386__)
        asm("" : "+x"(v));
#endif
        store_lanes(to + i, v);
    }
}

// Short blocks as one tile of 2^H rows of 2^W values: with a the top H bits
// of an index and b the bottom W, new x[2^W a + b] = old x[2^H revW(b) +
// revH(a)], so the old block read as 2^W rows of 2^H is the old tile, and
// one copy in vectors saves the pairing of square tiles. Rows longer than
// the square tiles' take a stage more: stage 3 for n = 512
// (16 rows of 32), and in four lanes stage 4 for n = 256 (4 rows of 64),
// n = 1024 (16 rows of 64) and n = 4096 (64 rows of 64, a 32 KiB copy);
// rows of 64 pay only in four lanes.
template <typename V, bool ODD, int W, int H>
static LANE_INLINE void bit_reverse_and_first_pass_whole(double* x) {
    Tile<W, H> old;
    copy_in_lanes<V>(&old[0][0], x, 1 << (W + H));
    write_tile<V, ODD, W, H>(x, 1 << W, old);
}

// ---- Radix-4 stages ------------------------------------------------------

// The twiddle-free columns 0 and kx of one block. In the folded last stage
// (one block, k4 = n) the fold pairs j and n - j are (k1, k3) in column 0
// and (kx, kx + k3), (kx + k1, kx + k2) in column kx; 0 and k2 = n/2 stay.
template <bool FOLD>
static LANE_INLINE void zero_column_of(double& x0, double& x1, double& x2, double& x3) {
    zero_column(x0, x1, x2, x3);
    if (FOLD) fold_pair(x1, x3);
}

template <bool FOLD>
static LANE_INLINE void quarter_column_of(double* xb, int k1, int kx) {
    double* xg = xb + kx;
    quarter_column(xg[0], xg[k1], xg[2 * k1], xg[3 * k1]);
    if (FOLD) {
        fold_pair(xg[0], xg[3 * k1]);
        fold_pair(xg[k1], xg[2 * k1]);
    }
}

template <bool FOLD>
static LANE_INLINE void plain_columns(double* xb, int k1, int kx) {
    zero_column_of<FOLD>(xb[0], xb[k1], xb[2 * k1], xb[3 * k1]);
    quarter_column_of<FOLD>(xb, k1, kx);
}

// The fold pairs of columns f = i and g = k1 - i in the last stage:
// n - f = g + k3, n - (f + k1) = g + k2, n - g = f + k3, n - (g + k1) = f + k2.
template <typename V>
static LANE_INLINE void fold_columns(V& f0, V& f1, V& f2, V& f3, V& g0, V& g1, V& g2, V& g3) {
    fold_pair(f0, g3);
    fold_pair(f1, g2);
    fold_pair(g0, f3);
    fold_pair(g1, f2);
}

// Column i (and its partner k1 - i) of one block, one lane.
template <bool FOLD>
static LANE_INLINE void one_column(double* xb, int i, int k1, int slot) {
    double* xf = xb + i;
    double* xg = xb + k1 - i;
    double f0 = xf[0], f1 = xf[k1], f2 = xf[2 * k1], f3 = xf[3 * k1];
    double g0 = xg[0], g1 = xg[k1], g2 = xg[2 * k1], g3 = xg[3 * k1];
    twiddle_columns(f0, f1, f2, f3, g0, g1, g2, g3, stage_twiddles.c1[slot],
                    stage_twiddles.s1[slot], stage_twiddles.c2[slot], stage_twiddles.s2[slot]);
    if (FOLD) fold_columns(f0, f1, f2, f3, g0, g1, g2, g3);
    xf[0] = f0, xf[k1] = f1, xf[2 * k1] = f2, xf[3 * k1] = f3;
    xg[0] = g0, xg[k1] = g1, xg[2 * k1] = g2, xg[3 * k1] = g3;
}

// Columns i .. i+L-1 of one block, one per lane: f = b+i, b+i+1, ... are
// neighbours going up, their partners g = b+k1-i, b+k1-i-1, ... neighbours
// going down, so the g side is loaded and stored with its lanes reversed.
template <typename V, bool FOLD>
static LANE_INLINE void lane_columns(double* xb, int i, int k1, int slot) {
    constexpr int L = LANES<V>;
    double* xf = xb + i;
    double* xg = xb + k1 - i - (L - 1);
    const int k2 = 2 * k1;
    const int k3 = 3 * k1;
    V f0 = load_lanes<V>(xf), f1 = load_lanes<V>(xf + k1);
    V f2 = load_lanes<V>(xf + k2), f3 = load_lanes<V>(xf + k3);
    V g0 = reverse_lanes(load_lanes<V>(xg)), g1 = reverse_lanes(load_lanes<V>(xg + k1));
    V g2 = reverse_lanes(load_lanes<V>(xg + k2)), g3 = reverse_lanes(load_lanes<V>(xg + k3));
    twiddle_columns(f0, f1, f2, f3, g0, g1, g2, g3, load_lanes<V>(&stage_twiddles.c1[slot]),
                    load_lanes<V>(&stage_twiddles.s1[slot]),
                    load_lanes<V>(&stage_twiddles.c2[slot]),
                    load_lanes<V>(&stage_twiddles.s2[slot]));
    if (FOLD) fold_columns(f0, f1, f2, f3, g0, g1, g2, g3);
    store_lanes(xf, f0);
    store_lanes(xf + k1, f1);
    store_lanes(xf + k2, f2);
    store_lanes(xf + k3, f3);
    store_lanes(xg, reverse_lanes(g0));
    store_lanes(xg + k1, reverse_lanes(g1));
    store_lanes(xg + k2, reverse_lanes(g2));
    store_lanes(xg + k3, reverse_lanes(g3));
}

// Lane helpers for block_columns and first_group: lane 0 of `first` followed by
// lanes L-1 .. 1 of `wide`; lane 0 of `special` with lanes 1 .. L-1 of
// `general`.
static LANE_INLINE Pair partner_lanes(const Pair& wide, const Pair& first) {
    return Pair{first[0], wide[1]};
}
static LANE_INLINE Quad partner_lanes(const Quad& wide, const Quad& first) {
    return SHUFFLE4(wide, first, 4, 3, 2, 1);
}
static LANE_INLINE Oct partner_lanes(const Oct& wide, const Oct& first) {
    return SHUFFLE8(wide, first, 8, 7, 6, 5, 4, 3, 2, 1);
}
static LANE_INLINE Pair first_lane_from(const Pair& general, const Pair& special) {
    return Pair{special[0], general[1]};
}
static LANE_INLINE Quad first_lane_from(const Quad& general, const Quad& special) {
    return SHUFFLE4(general, special, 4, 1, 2, 3);
}
static LANE_INLINE Oct first_lane_from(const Oct& general, const Oct& special) {
    return SHUFFLE8(general, special, 8, 1, 2, 3, 4, 5, 6, 7);
}

// Lanes 1 .. 3 of a Quad, stored at p + 1 .. p + 3 (p[0] is left alone).
static LANE_INLINE void store_upper_lanes(double* p, const Quad& v) {
    p[1] = v[1];
    store_lanes(p + 2, Pair{v[2], v[3]});
}

// Columns 0 .. L-1 of a block with kx > L, in L lanes: lane l > 0 holds
// column l and its partner k1 - l, which are lanes L-1 .. 1 of the vector
// at k1 - L read in reverse, and lane 0 of the f side is column 0, whose
// twiddle-free butterfly replaces what the twiddle formulas give there
// (slot kx is zero). Lane 0 of the g side (column k1 - L, another group's)
// is never stored, so this group runs first: the next group's loads then
// overlap no store still in flight. One group of L lanes does what a
// column, two lanes and L - 2 lanes did, which pays in four lanes.
template <typename V, bool FOLD>
static LANE_INLINE void first_group(double* xb, int k1, int kx) {
    constexpr int L = LANES<V>;
    double z[4];
    V f[4], g[4];
    for (int j = 0; j < 4; j++) {
        z[j] = xb[j * k1];
        f[j] = load_lanes<V>(xb + j * k1);
        const V w = load_lanes<V>(xb + k1 - L + j * k1);
        g[j] = partner_lanes(w, w);
    }
    twiddle_columns(f[0], f[1], f[2], f[3], g[0], g[1], g[2], g[3],
                    load_lanes<V>(&stage_twiddles.c1[kx]), load_lanes<V>(&stage_twiddles.s1[kx]),
                    load_lanes<V>(&stage_twiddles.c2[kx]), load_lanes<V>(&stage_twiddles.s2[kx]));
    if (FOLD) fold_columns(f[0], f[1], f[2], f[3], g[0], g[1], g[2], g[3]);
    zero_column_of<FOLD>(z[0], z[1], z[2], z[3]);
    for (int j = 0; j < 4; j++) {
        double* xw = xb + k1 - L + j * k1;
        const V column_zero = {z[j]};
        store_lanes(xb + j * k1, first_lane_from(f[j], column_zero));
        store_upper_lanes(xw, partner_lanes(g[j], g[j]));
    }
}

// Group p of the lanes of a block with kx >= L: lane l holds columns
// f = pL + l and g = k1 - pL - l as in lane_columns, except lane 0 of group
// 0, which holds column 0 on the f side and column kx on the g side, whose
// twiddle-free butterflies (and folds) replace what the twiddle formulas
// give there (slot kx is zero). The f side is read and written here; g
// holds the g side of rows 0 .. 3, which the caller reads and writes.
template <typename V, bool FOLD>
static LANE_INLINE void group_butterflies(double* xb, int k1, int kx, int p, V* g) {
    constexpr int L = LANES<V>;
    V f[4], zero[4], quarter[4];
    for (int j = 0; j < 4; j++) {
        f[j] = load_lanes<V>(xb + p * L + j * k1);
        zero[j] = f[j];
        quarter[j] = g[j];
    }
    const int slot = kx + p * L;
    twiddle_columns(
        f[0], f[1], f[2], f[3], g[0], g[1], g[2], g[3], load_lanes<V>(&stage_twiddles.c1[slot]),
        load_lanes<V>(&stage_twiddles.s1[slot]), load_lanes<V>(&stage_twiddles.c2[slot]),
        load_lanes<V>(&stage_twiddles.s2[slot]));
    if (FOLD) fold_columns(f[0], f[1], f[2], f[3], g[0], g[1], g[2], g[3]);
    if (p == 0) {
        zero_column(zero[0], zero[1], zero[2], zero[3]);
        quarter_column(quarter[0], quarter[1], quarter[2], quarter[3]);
        if (FOLD) {
            fold_pair(zero[1], zero[3]);
            fold_pair(quarter[0], quarter[3]);
            fold_pair(quarter[1], quarter[2]);
        }
        for (int j = 0; j < 4; j++) {
            f[j] = first_lane_from(f[j], zero[j]);
            g[j] = first_lane_from(g[j], quarter[j]);
        }
    }
    for (int j = 0; j < 4; j++) store_lanes(xb + p * L + j * k1, f[j]);
}

// One block with kx = M L, all its columns in the M groups of
// group_butterflies. The g side of a row, columns kx .. k1-1, is read and
// written as M whole vectors W_0 .. W_(M-1): group p takes lanes 1 .. L-1
// of W_(M-1-p) reversed and lane 0 of W_((M-p) mod M), and W_q is written
// back from groups M-1-q and (M-q) mod M. Going up through the groups,
// W_(M-p) is written once group p is done (W_0 at the end), and no vector
// is read after a store to any part of it, which would hold the read up.
template <typename V, bool FOLD>
static LANE_INLINE void block_columns(double* xb, int k1, int kx) {
    constexpr int L = LANES<V>;
    const int m = kx / L;
    double* xw = xb + kx;
    V w_last[4], g_first[4], g_last[4];
    for (int j = 0; j < 4; j++) {
        const V w0 = load_lanes<V>(xw + j * k1);
        w_last[j] = m == 1 ? w0 : load_lanes<V>(xw + (m - 1) * L + j * k1);
        g_first[j] = partner_lanes(w_last[j], w0);
    }
    group_butterflies<V, FOLD>(xb, k1, kx, 0, g_first);
    for (int j = 0; j < 4; j++) g_last[j] = g_first[j];
    for (int p = 1; p < m; p++) {
        V g[4];
        for (int j = 0; j < 4; j++) {
            const V w = load_lanes<V>(xw + (m - 1 - p) * L + j * k1);
            g[j] = partner_lanes(w, w_last[j]);
            w_last[j] = w;
        }
        group_butterflies<V, FOLD>(xb, k1, kx, p, g);
        for (int j = 0; j < 4; j++) {
            store_lanes(xw + (m - p) * L + j * k1, partner_lanes(g_last[j], g[j]));
            g_last[j] = g[j];
        }
    }
    for (int j = 0; j < 4; j++) store_lanes(xw + j * k1, partner_lanes(g_last[j], g_first[j]));
}

// Merges four Hartley transforms of length k1 = 2^k into one of length
// k4 = 4 k1 in every block of k4 values. The columns of a block (and the
// blocks) are independent of each other, so their order changes no result;
// each block is done whole, which keeps its eight rows of values in cache.
// FOLD (only for the last stage, k4 = n) folds the outputs as well.
// In AVX-512 (32 registers, enough for block_columns' vectors), and with
// kx = L at any width, a block goes in groups of L lanes (block_columns);
// in four lanes with kx > L, column kx goes alone and the rest in groups
// of four (first_group, then lane_columns); otherwise columns 1 .. kx-1 go
// one, then two, then four, then L at a time (kx is a power of two, so the
// groups of L start at L).
template <typename V, bool FOLD>
static LANE_INLINE void radix4_stage(double* x, int n, int k) {
    constexpr int L = LANES<V>;
    const int k1 = 1 << k;
    const int k4 = 4 * k1;
    const int kx = k1 / 2;
    if (kx >= L && (L == 8 || kx == L)) {
        for (int b = 0; b < n; b += k4) block_columns<V, FOLD>(x + b, k1, kx);
        return;
    }
    if constexpr (L == 4) {
        if (kx > L) {
            for (int b = 0; b < n; b += k4) {
                double* xb = x + b;
                quarter_column_of<FOLD>(xb, k1, kx);
                first_group<V, FOLD>(xb, k1, kx);
                for (int i = L; i < kx; i += L) lane_columns<V, FOLD>(xb, i, k1, kx + i);
            }
            return;
        }
    }
    for (int b = 0; b < n; b += k4) {
        double* xb = x + b;
        plain_columns<FOLD>(xb, k1, kx);
        one_column<FOLD>(xb, 1, k1, kx + 1);
        int i = 2;
        if (L > 2 && kx > 2) {
            lane_columns<Pair, FOLD>(xb, 2, k1, kx + 2);
            i = 4;
        }
        if (L > 4 && kx > 4) {
            lane_columns<Quad, FOLD>(xb, 4, k1, kx + 4);
            i = 8;
        }
        for (; i < kx; i += L) lane_columns<V, FOLD>(xb, i, k1, kx + i);
    }
}

// ---- The transform -------------------------------------------------------

bool is_fft_length(int n) { return n >= 1 && n <= FFT_MAX_LENGTH && (n & (n - 1)) == 0; }

static void fold_all(double* x, int n) {
    for (int j = 1; j < n / 2; j++) fold_pair(x[j], x[n - j]);
}

// Blocks of 256 and more: the tiled bit reversal with the first pass, then
// the remaining stages, in vectors V. The tiles take the stages whose
// blocks fit in a row: rows of 16 (16 x 16 tiles) stage 2 for even
// log2(n); rows of 32 (32 x 32 tiles, or n = 512 as one tile) stage 3 for
// odd log2(n); n = 256, 1024 and 4096 in four lanes, as one tile of rows
// of 64, stage 4. n = 1024 is otherwise one tile of 64 rows of 16, and
// n = 2048 in two or four lanes one of 64 rows of 32: one copy in vectors
// costs less there than the pairs of square tiles.
static constexpr int SMALL_TILE_BITS = 4;
static constexpr int LARGE_TILE_BITS = 5;

// Each stage of each width is a function of its own (taking no vectors),
// so that the one running keeps a small footprint in the instruction cache.
template <typename V>
struct Stages;

template <>
struct Stages<Pair> {
    static __attribute__((noinline)) void plain(double* x, int n, int k) {
        radix4_stage<Pair, false>(x, n, k);
    }
    static __attribute__((noinline)) void folded(double* x, int n, int k) {
        radix4_stage<Pair, true>(x, n, k);
    }
};

#if defined(__x86_64__) || defined(__i386__)
#define AVX2_TARGET __attribute__((target("avx2")))
#define AVX512_TARGET __attribute__((target("avx512f,avx512dq")))
template <>
struct Stages<Quad> {
    static AVX2_TARGET __attribute__((noinline)) void plain(double* x, int n, int k) {
        radix4_stage<Quad, false>(x, n, k);
    }
    static AVX2_TARGET __attribute__((noinline)) void folded(double* x, int n, int k) {
        radix4_stage<Quad, true>(x, n, k);
    }
};

template <>
struct Stages<Oct> {
    static AVX512_TARGET __attribute__((noinline)) void plain(double* x, int n, int k) {
        radix4_stage<Oct, false>(x, n, k);
    }
    static AVX512_TARGET __attribute__((noinline)) void folded(double* x, int n, int k) {
        radix4_stage<Oct, true>(x, n, k);
    }
};
#endif

template <typename V>
static LANE_INLINE void tiled_transform(double* values, int n, bool fold) {
    const bool odd = (__builtin_ctz(static_cast<unsigned>(n)) & 1) != 0;
    int k;  // the first stage left after the tiles
    if (n == 256 && LANES<V> == 4) {
        bit_reverse_and_first_pass_whole<V, false, 6, 2>(values);
        k = 6;
    } else if (n == 1024 && LANES<V> == 4) {
        bit_reverse_and_first_pass_whole<V, false, 6, 4>(values);
        k = 6;
    } else if (n == 4096 && LANES<V> == 4) {
        bit_reverse_and_first_pass_whole<V, false, 6, 6>(values);
        k = 6;
    } else if (n == 1024) {
        bit_reverse_and_first_pass_whole<V, false, 4, 6>(values);
        k = 4;
    } else if (!odd) {
        bit_reverse_and_first_pass<V, false, SMALL_TILE_BITS>(values, n);
        k = 4;
    } else if (n == 512) {
        bit_reverse_and_first_pass_whole<V, true, 5, 4>(values);
        k = 5;
    } else if (n == 2048 && LANES<V> < 8) {
        bit_reverse_and_first_pass_whole<V, true, 5, 6>(values);
        k = 5;
    } else {
        bit_reverse_and_first_pass<V, true, LARGE_TILE_BITS>(values, n);
        k = 5;
    }
    for (; (4 << k) < n; k += 2) Stages<V>::plain(values, n, k);
    if (fold) {
        Stages<V>::folded(values, n, k);
    } else {
        Stages<V>::plain(values, n, k);
    }
}

// On x86 the same code also runs four lanes wide in AVX registers, or eight
// in AVX-512 registers, when the processor has them; other processors keep
// the two-lane form. Every width gives the same bits: the width only changes
// how many columns go at once.
#if defined(__x86_64__) || defined(__i386__)
#define WIDE_LANES 1
AVX2_TARGET static void tiled_transform_quads(double* values, int n, bool fold) {
    tiled_transform<Quad>(values, n, fold);
}

AVX512_TARGET static void tiled_transform_octs(double* values, int n, bool fold) {
    tiled_transform<Oct>(values, n, fold);
}
#else
#define WIDE_LANES 0
#endif

bool quad_lanes_available() { return vector_lanes() >= VECTOR_LANES_AVX2; }

void hartley_transform_in_lanes(double* values, int n, bool fold, int lanes) {
    ensure_stage_twiddles();
    if (n >= (1 << (2 * SMALL_TILE_BITS))) {
#if WIDE_LANES
        if (lanes == VECTOR_LANES_AVX512 && vector_lanes_available(lanes)) {
            tiled_transform_octs(values, n, fold);
            return;
        }
        if (lanes == VECTOR_LANES_AVX2 && vector_lanes_available(lanes)) {
            tiled_transform_quads(values, n, fold);
            return;
        }
#endif
        tiled_transform<Pair>(values, n, fold);
        return;
    }
    // Odd log2(n) starts with an 8-point pass, even with a 4-point pass;
    // then radix-4 stages k = p+2, p+4, ... until 4 * 2^k reaches n.
    const bool odd = (__builtin_ctz(static_cast<unsigned>(n)) & 1) != 0;
    bit_reverse_small(values, n);
    first_pass_small(values, n, odd);
    for (int k = odd ? 3 : 2; (4 << k) <= n; k += 2) radix4_stage<Pair, false>(values, n, k);
    if (fold) fold_all(values, n);
}

void hartley_transform(double* values, int n, bool fold) {
    hartley_transform_in_lanes(values, n, fold, vector_lanes());
}

void fht(double* values, int n) {
    if (!is_fft_length(n) || n == 1) return;
    if (n == 2) {
        const double sum = values[0] + values[1];
        values[1] = values[0] - values[1];
        values[0] = sum;
        return;
    }
    hartley_transform(values, n, false);
}
