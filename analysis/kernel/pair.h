// The transform's lane operations on the vectors of app/wav/vector_lanes.h:
// broadcasts, shuffles and lane reversal.
#pragma once

#include "app/wav/vector_lanes.h"

template <typename V>
static LANE_INLINE V splat(double x);

// The lanes listed, of the 2L lanes of a then b (Quads with SHUFFLE4, Octs
// with SHUFFLE8).
#if defined(__clang__)
#define SHUFFLE4(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#define SHUFFLE8(a, b, ...) __builtin_shufflevector(a, b, __VA_ARGS__)
#else
typedef long long QuadIndex __attribute__((vector_size(32)));
typedef long long OctIndex __attribute__((vector_size(64)));
#define SHUFFLE4(a, b, ...) __builtin_shuffle(a, b, QuadIndex{__VA_ARGS__})
#define SHUFFLE8(a, b, ...) __builtin_shuffle(a, b, OctIndex{__VA_ARGS__})
#endif

// A shuffle of lane 0, which the compiler keeps one broadcast (a loop or a
// list of lane values can become a masked broadcast per lane).
template <>
LANE_INLINE Pair splat<Pair>(double x) {
    return Pair{x, x};
}
template <>
LANE_INLINE Quad splat<Quad>(double x) {
    const Quad v = {x};
    return SHUFFLE4(v, v, 0, 0, 0, 0);
}
template <>
LANE_INLINE Oct splat<Oct>(double x) {
    const Oct v = {x};
    return SHUFFLE8(v, v, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The lanes in the opposite order.
static LANE_INLINE Pair reverse_lanes(const Pair& v) { return Pair{v[1], v[0]}; }
static LANE_INLINE Quad reverse_lanes(const Quad& v) { return SHUFFLE4(v, v, 3, 2, 1, 0); }
static LANE_INLINE Oct reverse_lanes(const Oct& v) {
    return SHUFFLE8(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

// Transposes the L x L block held in v[0..L-1]: afterwards lane l of v[j]
// is what lane j of v[l] was.
static LANE_INLINE void transpose(Pair* v) {
    const Pair a = v[0];
    const Pair b = v[1];
    v[0] = Pair{a[0], b[0]};
    v[1] = Pair{a[1], b[1]};
}

static LANE_INLINE void transpose(Quad* v) {
    // Rows interleaved within each half, then the halves crossed.
    const Quad t0 = SHUFFLE4(v[0], v[1], 0, 4, 2, 6);  // a0 b0 a2 b2
    const Quad t1 = SHUFFLE4(v[0], v[1], 1, 5, 3, 7);  // a1 b1 a3 b3
    const Quad t2 = SHUFFLE4(v[2], v[3], 0, 4, 2, 6);  // c0 d0 c2 d2
    const Quad t3 = SHUFFLE4(v[2], v[3], 1, 5, 3, 7);  // c1 d1 c3 d3
    v[0] = SHUFFLE4(t0, t2, 0, 1, 4, 5);
    v[1] = SHUFFLE4(t1, t3, 0, 1, 4, 5);
    v[2] = SHUFFLE4(t0, t2, 2, 3, 6, 7);
    v[3] = SHUFFLE4(t1, t3, 2, 3, 6, 7);
}

static LANE_INLINE void transpose(Oct* v) {
    // Three rounds, as for four lanes: neighbouring rows interleaved lane by
    // lane, then rows two apart in pairs of lanes, then rows four apart in
    // halves.
    Oct t[8], u[8];
    for (int r = 0; r < 8; r += 2) {
        t[r] = SHUFFLE8(v[r], v[r + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        t[r + 1] = SHUFFLE8(v[r], v[r + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int r = 0; r < 8; r += 4) {
        for (int i = 0; i < 2; i++) {
            u[r + i] = SHUFFLE8(t[r + i], t[r + i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[r + i + 2] = SHUFFLE8(t[r + i], t[r + i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        }
    }
    for (int i = 0; i < 4; i++) {
        v[i] = SHUFFLE8(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        v[i + 4] = SHUFFLE8(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}
