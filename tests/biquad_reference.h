// The biquad section equations written out plainly, as the tests' reference
// for the production cascade: for each section in turn
//   t = x + s1 + F s2,  y = L s1 + B s2 - H t,  s2 -= A t,  s1 += C (old s2).
#pragma once

#include <vector>

struct ReferenceSection {
    double a, c, f, l, b, h, s1, s2;
};

// One sample through the whole cascade, updating the states.
inline double reference_step(std::vector<ReferenceSection>& cascade, double x) {
    for (ReferenceSection& q : cascade) {
        double t = x + q.s1 + q.f * q.s2;
        double y = q.l * q.s1 + q.b * q.s2 - q.h * t;
        double old_s2 = q.s2;
        q.s2 = q.s2 - q.a * t;
        q.s1 = q.s1 + q.c * old_s2;
        x = y;
    }
    return x;
}

// A cascade given as rows of A, C, F, L, B, H over a whole input, states
// starting at 0; the values unclamped.
inline std::vector<double> reference_cascade(const std::vector<std::vector<double>>& rows,
                                             const std::vector<double>& input) {
    std::vector<ReferenceSection> cascade;
    for (const std::vector<double>& r : rows)
        cascade.push_back({r[0], r[1], r[2], r[3], r[4], r[5], 0.0, 0.0});
    std::vector<double> out;
    for (double x : input) out.push_back(reference_step(cascade, x));
    return out;
}
