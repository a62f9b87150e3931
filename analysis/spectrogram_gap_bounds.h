// What the gap checks and their walks back share: the bounds on rounding,
// the dot product their sums are made with, and the test that decides
// whether an other bin is surely louder than the last bin of its run.
//
// Error bounds. EPS is 2^-52, twice the unit roundoff u. The table entries
// cos(2 pi m / n) and sin(2 pi m / n) are within 5 EPS of the true values
// (the argument within about 1e-15, the library's result within an ulp);
// every bound takes 8 EPS for them. The transform of a column is trusted to
// within TRANSFORM_ERROR times the sum of the magnitudes of its input, in
// every part of every bin: the kernel's own test holds the transform of
// random blocks of every length within DBL_EPSILON times that sum, and a
// transform's error is of the order of log2(n) ulps of it, so this bound is
// millions of times wider than what the transform makes.
#pragma once

#include "analysis/kernel/pair.h"

namespace gap_bounds {

constexpr double EPS = 2.220446049250313e-16;
constexpr double TWO_PI = 6.283185307179586;
constexpr double TRANSFORM_ERROR = 1e-9;

// The sum over the doubles a[0..count-1] times t[0..count-1] in pairs, in
// the widest vectors the processor has: lanes 0 and 1 of the result gather
// the even and the odd products; count is even. A product passes through at
// most count / 8 + 4 additions.
Pair pair_dot_widest(const double* a, const double* t, int count);

// Whether the other bin, of magnitude within error of `magnitude`, is
// surely louder in the plain loop than the last bin, whose magnitude is at
// most reach; both bounds widened by extra. Relative errors of the two
// magnitudes up to 1e-13 (of a normaliser, of a square root) are within
// its margins.
bool surely_louder(int n, double reach, int last, double magnitude, double error, int other,
                   double extra);

// The widening of both bounds solved for from the linear form of
// surely_louder's test for a pair, which the test itself must then confirm
// (rounding may refuse it); not positive when the pair is not decided.
double widening_solved(int n, double reach, int last, double magnitude, double error, int other);
// The widening of both bounds that surely_louder still takes for a pair:
// negative when it does not decide the pair, and 0 when it takes none or
// none above `known` (a widening another pair takes).
double room_left(int n, double reach, int last, double magnitude, double error, int other,
                 double known);

}  // namespace gap_bounds
