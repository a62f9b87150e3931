// The biquad recursion. Every section step does the same operations in the
// same order, whichever path runs it, so block and single-sample runs give
// the same bits.
#include "spectrum/kernel/biquad_cascade.h"

#include <cstring>

#include "app/wav/vector_lanes.h"
#include "app/wav/vector_width.h"

// One step of one section; t and y use the old states, and the new s1 uses
// the old s2.
static inline __attribute__((always_inline)) double step(const Biquad& q, double& s1, double& s2,
                                                         double x) {
    double t = x + s1 + q.f * s2;
    double y = q.l * s1 + q.b * s2 - q.h * t;
    s1 = s1 + q.c * s2;
    s2 = s2 - q.a * t;
    return y;
}

void reset_cascade(Cascade* cascade) {
    for (int i = 0; i < cascade->count; i++) {
        cascade->sections[i].s1 = 0.0;
        cascade->sections[i].s2 = 0.0;
    }
}

double filter_sample(Cascade* cascade, double x) {
    for (int i = 0; i < cascade->count; i++) {
        Biquad& q = cascade->sections[i];
        x = step(q, q.s1, q.s2, x);
    }
    return x;
}

// Sections q[0..count-1] over the block, one sample at a time.
static void filter_plain(Biquad* q, int count, double* samples, int n) {
    for (int j = 0; j < n; j++) {
        double x = samples[j];
        for (int k = 0; k < count; k++) x = step(q[k], q[k].s1, q[k].s2, x);
        samples[j] = x;
    }
}

// {before's last lane, y's lanes but the last}: the values moving one
// section on, across the vectors' boundary.
#if defined(__clang__)
#define SHIFT_IN(before, y, Index, ...) __builtin_shufflevector(before, y, __VA_ARGS__)
#else
typedef long long PairIndex __attribute__((vector_size(16)));
typedef long long QuadIndex __attribute__((vector_size(32)));
typedef long long OctIndex __attribute__((vector_size(64)));
#define SHIFT_IN(before, y, Index, ...) __builtin_shuffle(before, y, Index{__VA_ARGS__})
#endif
static LANE_INLINE Pair shift_in(const Pair& before, const Pair& y) {
    return SHIFT_IN(before, y, PairIndex, 1, 2);
}
static LANE_INLINE Quad shift_in(const Quad& before, const Quad& y) {
    return SHIFT_IN(before, y, QuadIndex, 3, 4, 5, 6);
}
static LANE_INLINE Oct shift_in(const Oct& before, const Oct& y) {
    return SHIFT_IN(before, y, OctIndex, 7, 8, 9, 10, 11, 12, 13, 14);
}

// G consecutive sections (G <= L x VECS) over the block as a skewed
// wavefront: in one iteration section k works on sample j - k, so the
// sections of an iteration are independent of each other and run L to a
// vector register. Section k's input is what section k - 1 gave in the
// previous iteration. Lanes past the G-th hold sections with all
// coefficients 0, whose values go nowhere. The first and last G - 1
// iterations, where the wavefront enters and leaves the block, run section
// by section.
template <typename V, int VECS>
static LANE_INLINE void filter_wavefront(Biquad* q, int G, double* samples, int n) {
    constexpr int L = LANES<V>;
    constexpr int T = L * VECS;
    if (n < G) {
        filter_plain(q, G, samples, n);
        return;
    }
    double s1[T], s2[T], v[T + 1];  // v[k]: the value waiting for section k
    for (int k = 0; k < T; k++) {
        s1[k] = k < G ? q[k].s1 : 0.0;
        s2[k] = k < G ? q[k].s2 : 0.0;
        v[k] = 0.0;
    }
    v[T] = 0.0;
    for (int j = 0; j < G - 1; j++) {
        v[0] = samples[j];
        for (int k = j; k >= 0; k--) v[k + 1] = step(q[k], s1[k], s2[k], v[k]);
    }

    // The coefficients lane by lane, sections past the G-th all 0.
    double ka[T], kc[T], kf[T], kl[T], kb[T], kh[T];
    for (int k = 0; k < T; k++) {
        const Biquad none{};
        const Biquad& u = k < G ? q[k] : none;
        ka[k] = u.a, kc[k] = u.c, kf[k] = u.f, kl[k] = u.l, kb[k] = u.b, kh[k] = u.h;
    }
    V a[VECS], c[VECS], f[VECS], l[VECS], b[VECS], h[VECS];
    V p1[VECS], p2[VECS], x[VECS];
#pragma GCC unroll 16
    for (int p = 0; p < VECS; p++) {
        a[p] = load_lanes<V>(ka + L * p);
        c[p] = load_lanes<V>(kc + L * p);
        f[p] = load_lanes<V>(kf + L * p);
        l[p] = load_lanes<V>(kl + L * p);
        b[p] = load_lanes<V>(kb + L * p);
        h[p] = load_lanes<V>(kh + L * p);
        p1[p] = load_lanes<V>(s1 + L * p);
        p2[p] = load_lanes<V>(s2 + L * p);
        x[p] = load_lanes<V>(v + L * p);
    }
    x[0][0] = samples[G - 1];
    const int out_vec = (G - 1) / L, out_lane = (G - 1) % L;
    for (int j = G - 1; j < n; j++) {
        V y[VECS];
#pragma GCC unroll 16
        for (int p = 0; p < VECS; p++) {
            V t = x[p] + p1[p] + f[p] * p2[p];
            y[p] = l[p] * p1[p] + b[p] * p2[p] - h[p] * t;
            p1[p] = p1[p] + c[p] * p2[p];
            p2[p] = p2[p] - a[p] * t;
        }
        samples[j - G + 1] = y[out_vec][out_lane];
        const double next = j + 1 < n ? samples[j + 1] : 0.0;
        x[0] = shift_in(V{} + next, y[0]);
#pragma GCC unroll 16
        for (int p = 1; p < VECS; p++) x[p] = shift_in(y[p - 1], y[p]);
    }
#pragma GCC unroll 16
    for (int p = 0; p < VECS; p++) {
        store_lanes(s1 + L * p, p1[p]);
        store_lanes(s2 + L * p, p2[p]);
        store_lanes(v + L * p, x[p]);
    }

    for (int j = n; j < n + G - 1; j++) {
        for (int k = G - 1; k >= j - n + 1; k--) v[k + 1] = step(q[k], s1[k], s2[k], v[k]);
        samples[j - G + 1] = v[G];
    }
    for (int k = 0; k < G; k++) {
        q[k].s1 = s1[k];
        q[k].s2 = s2[k];
    }
}

// The cascade in passes of at most L x MOST sections, each pass as one
// wavefront in vectors V.
template <typename V, int MOST>
static LANE_INLINE void filter_in_passes(Cascade* cascade, double* samples, int n) {
    constexpr int L = LANES<V>;
    Biquad* q = cascade->sections;
    int left = cascade->count;
    if (left < 2) {
        filter_plain(q, left, samples, n);
        return;
    }
    // Equal passes: 30 sections in four lanes go as 15 and 15, not 16 and 14.
    const int passes = (left + L * MOST - 1) / (L * MOST);
    for (int i = 0; i < passes; i++) {
        const int g = left / (passes - i);
        const int vecs = (g + L - 1) / L;
        switch (vecs) {
        case 1: filter_wavefront<V, 1>(q, g, samples, n); break;
        case 2: filter_wavefront<V, 2>(q, g, samples, n); break;
        case 3: filter_wavefront<V, 3 < MOST ? 3 : MOST>(q, g, samples, n); break;
        case 4: filter_wavefront<V, 4 < MOST ? 4 : MOST>(q, g, samples, n); break;
        default: filter_wavefront<V, MOST>(q, g, samples, n); break;
        }
        q += g;
        left -= g;
    }
}

// Five pairs (ten sections) a pass keep the SSE2 wavefront's states in its
// sixteen registers; the wider paths have room for four vectors.
static void filter_in_pairs(Cascade* cascade, double* samples, int n) {
    filter_in_passes<Pair, 5>(cascade, samples, n);
}

#if defined(__x86_64__) || defined(__i386__)
#define WIDE_LANES 1
__attribute__((target("avx2"))) static void filter_in_quads(Cascade* cascade, double* samples,
                                                            int n) {
    filter_in_passes<Quad, 4>(cascade, samples, n);
}

__attribute__((target("avx512f,avx512dq"))) static void filter_in_octs(Cascade* cascade,
                                                                       double* samples, int n) {
    filter_in_passes<Oct, 4>(cascade, samples, n);
}
#else
#define WIDE_LANES 0
#endif

void filter_block_in_lanes(Cascade* cascade, double* samples, int n, int lanes) {
#if WIDE_LANES
    if (lanes == VECTOR_LANES_AVX512 && vector_lanes_available(lanes))
        return filter_in_octs(cascade, samples, n);
    if (lanes == VECTOR_LANES_AVX2 && vector_lanes_available(lanes))
        return filter_in_quads(cascade, samples, n);
#endif
    (void)lanes;
    filter_in_pairs(cascade, samples, n);
}

void filter_block(Cascade* cascade, double* samples, int n) {
    filter_block_in_lanes(cascade, samples, n, vector_lanes());
}
