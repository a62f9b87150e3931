// Two doubles in one SSE register (the GCC/Clang vector extension), for the
// transform's inner loops. The loops run their scalar formulas on two lanes
// at once, so every lane sees exactly the operations of the scalar form.
#pragma once

#include <cstring>

typedef double Pair __attribute__((vector_size(16)));

// Loads and stores need no alignment.
static inline Pair load_pair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

static inline void store_pair(double* p, Pair v) { std::memcpy(p, &v, sizeof v); }

static inline Pair both(double v) { return Pair{v, v}; }

static inline Pair swap_lanes(Pair v) { return Pair{v[1], v[0]}; }

// Reads p[0..1] and q[0..1] as (p[0], q[0]) and (p[1], q[1]): one position
// of two groups per register.
static inline void gather_pairs(const double* p, const double* q, Pair& first, Pair& second) {
    const Pair u = load_pair(p);
    const Pair w = load_pair(q);
    first = Pair{u[0], w[0]};
    second = Pair{u[1], w[1]};
}

// The inverse of gather_pairs.
static inline void scatter_pairs(double* p, double* q, Pair first, Pair second) {
    store_pair(p, Pair{first[0], second[0]});
    store_pair(q, Pair{first[1], second[1]});
}
