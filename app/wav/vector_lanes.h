// Two doubles (Pair, one SSE2 register), four (Quad, one AVX register) or
// eight (Oct, one AVX-512 register) in a vector of the GCC/Clang vector
// extension, for the kernels' inner loops. The loops run their scalar
// formulas on every lane at once, so each lane sees exactly the operations
// of the scalar form.
#pragma once

#include <cstring>

typedef double Pair __attribute__((vector_size(16)));
typedef double Quad __attribute__((vector_size(32)));
typedef double Oct __attribute__((vector_size(64)));

// Quads and Octs live only inside one AVX2 or AVX-512 function, into which
// every function they pass through is inlined, at any optimisation level
// (LANE_INLINE); so no call ever passes one. GCC still warns at the shared
// templates that a call without AVX would pass one differently, which never
// happens.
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
