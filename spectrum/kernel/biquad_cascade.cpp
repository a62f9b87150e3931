// The biquad recursion. Every section step does the same operations in the
// same order, whichever path runs it, so block and single-sample runs give
// the same bits.
#include "spectrum/kernel/biquad_cascade.h"

// One step of one section; t and y use the old states, and the new s1 uses
// the old s2.
static inline double step(const Biquad& q, double& s1, double& s2, double x) {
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

typedef double Pair __attribute__((vector_size(16)));

// 2 x PAIRS consecutive sections over the block as a skewed wavefront: in
// one iteration section k works on sample j - k, so the sections of an
// iteration are independent of each other and run two to a vector register.
// Section k's input is what section k - 1 gave in the previous iteration.
// The first and last 2 x PAIRS - 1 iterations, where the wavefront enters and
// leaves the block, run section by section.
template <int PAIRS>
static void filter_wavefront(Biquad* q, double* samples, int n) {
    const int G = 2 * PAIRS;
    if (n < G) {
        filter_plain(q, G, samples, n);
        return;
    }
    double s1[G], s2[G], v[G + 1];  // v[k]: the value waiting for section k
    for (int k = 0; k < G; k++) {
        s1[k] = q[k].s1;
        s2[k] = q[k].s2;
        v[k] = 0.0;
    }
    v[G] = 0.0;
    for (int j = 0; j < G - 1; j++) {
        v[0] = samples[j];
        for (int k = j; k >= 0; k--) v[k + 1] = step(q[k], s1[k], s2[k], v[k]);
    }

    Pair a[PAIRS], c[PAIRS], f[PAIRS], l[PAIRS], b[PAIRS], h[PAIRS];
    Pair p1[PAIRS], p2[PAIRS], x[PAIRS];
#pragma GCC unroll 16
    for (int p = 0; p < PAIRS; p++) {
        const Biquad& u = q[2 * p];
        const Biquad& w = q[2 * p + 1];
        a[p] = Pair{u.a, w.a};
        c[p] = Pair{u.c, w.c};
        f[p] = Pair{u.f, w.f};
        l[p] = Pair{u.l, w.l};
        b[p] = Pair{u.b, w.b};
        h[p] = Pair{u.h, w.h};
        p1[p] = Pair{s1[2 * p], s1[2 * p + 1]};
        p2[p] = Pair{s2[2 * p], s2[2 * p + 1]};
        x[p] = Pair{v[2 * p], v[2 * p + 1]};
    }
    x[0][0] = samples[G - 1];
    for (int j = G - 1; j < n; j++) {
        Pair y[PAIRS];
#pragma GCC unroll 16
        for (int p = 0; p < PAIRS; p++) {
            Pair t = x[p] + p1[p] + f[p] * p2[p];
            y[p] = l[p] * p1[p] + b[p] * p2[p] - h[p] * t;
            p1[p] = p1[p] + c[p] * p2[p];
            p2[p] = p2[p] - a[p] * t;
        }
        samples[j - G + 1] = y[PAIRS - 1][1];
        double next = j + 1 < n ? samples[j + 1] : 0.0;
        x[0] = Pair{next, y[0][0]};
#pragma GCC unroll 16
        for (int p = 1; p < PAIRS; p++) x[p] = Pair{y[p - 1][1], y[p][0]};
    }
#pragma GCC unroll 16
    for (int p = 0; p < PAIRS; p++) {
        s1[2 * p] = p1[p][0];
        s1[2 * p + 1] = p1[p][1];
        s2[2 * p] = p2[p][0];
        s2[2 * p + 1] = p2[p][1];
        v[2 * p] = x[p][0];
        v[2 * p + 1] = x[p][1];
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

void filter_block(Cascade* cascade, double* samples, int n) {
    // Ten sections a pass keep the wavefront's states in registers.
    Biquad* q = cascade->sections;
    int left = cascade->count;
    for (; left >= 10; left -= 10, q += 10) filter_wavefront<5>(q, samples, n);
    switch (left / 2) {
    case 4: filter_wavefront<4>(q, samples, n); break;
    case 3: filter_wavefront<3>(q, samples, n); break;
    case 2: filter_wavefront<2>(q, samples, n); break;
    case 1: filter_wavefront<1>(q, samples, n); break;
    default: break;
    }
    q += left / 2 * 2;
    if (left % 2) filter_plain(q, 1, samples, n);
}
