// Two doubles (Pair, one SSE2 register) or four (Quad, one AVX register) in
// a vector of the GCC/Clang vector extension, for the transform's inner
// loops. The loops run their scalar formulas on every lane at once, so each
// lane sees exactly the operations of the scalar form.
#pragma once

#include <cstring>

typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));

// Quads live only inside one AVX function, into which every function they
// pass through is inlined, at any optimisation level (LANE_INLINE); so no
// call ever passes a Quad. GCC still warns at the shared templates that a
// call without AVX would pass one differently, which never happens.
#define LANE_INLINE inline __attribute__((always_inline))
#pragma GCC diagnostic ignored "-Wpsabi"

template <typename V>
constexpr int LANES = sizeof(V) / sizeof(double);

// Loads and stores need no alignment.
template <typename V>
static LANE_INLINE V load_lanes(const double* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
static LANE_INLINE void store_lanes(double* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

template <typename V>
static LANE_INLINE V splat(double x) {
    V v;
    for (int l = 0; l < LANES<V>; l++) v[l] = x;
    return v;
}

// The lanes in the opposite order.
static LANE_INLINE Pair reverse_lanes(const Pair& v) { return Pair{v[1], v[0]}; }
static LANE_INLINE Quad reverse_lanes(const Quad& v) { return Quad{v[3], v[2], v[1], v[0]}; }

// Transposes the L x L block held in v[0..L-1]: afterwards lane l of v[j]
// is what lane j of v[l] was.
static LANE_INLINE void transpose(Pair* v) {
    const Pair a = v[0];
    const Pair b = v[1];
    v[0] = Pair{a[0], b[0]};
    v[1] = Pair{a[1], b[1]};
}

// Lanes i, j, k, l of the eight lanes of a then b.
template <int I, int J, int K, int L>
static LANE_INLINE Quad shuffle(const Quad& a, const Quad& b) {
#if defined(__clang__)
    return __builtin_shufflevector(a, b, I, J, K, L);
#else
    typedef long long Index __attribute__((vector_size(32)));
    return __builtin_shuffle(a, b, Index{I, J, K, L});
#endif
}

static LANE_INLINE void transpose(Quad* v) {
    // Rows interleaved within each half, then the halves crossed.
    const Quad t0 = shuffle<0, 4, 2, 6>(v[0], v[1]);  // a0 b0 a2 b2
    const Quad t1 = shuffle<1, 5, 3, 7>(v[0], v[1]);  // a1 b1 a3 b3
    const Quad t2 = shuffle<0, 4, 2, 6>(v[2], v[3]);  // c0 d0 c2 d2
    const Quad t3 = shuffle<1, 5, 3, 7>(v[2], v[3]);  // c1 d1 c3 d3
    v[0] = shuffle<0, 1, 4, 5>(t0, t2);
    v[1] = shuffle<0, 1, 4, 5>(t1, t3);
    v[2] = shuffle<2, 3, 6, 7>(t0, t2);
    v[3] = shuffle<2, 3, 6, 7>(t1, t3);
}
