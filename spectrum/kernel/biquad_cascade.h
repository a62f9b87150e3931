// A cascade of second-order recursive sections (biquads) and the recursion
// that runs samples through it.
#pragma once

enum { MAX_BIQUADS = 30 };

// One section: six coefficients and two state variables.
//   t  = x + s1 + f*s2
//   y  = l*s1 + b*s2 - h*t
//   s1 = s1 + c*s2      (old s2)
//   s2 = s2 - a*t
struct Biquad {
    double a, c, f, l, b, h;
    double s1, s2;
};

// The sections in file order: the output of one is the input of the next.
struct Cascade {
    Biquad sections[MAX_BIQUADS];
    int count;  // 0..MAX_BIQUADS
};

// Sets every section's state to 0.
void reset_cascade(Cascade* cascade);
// Runs one sample through every section and returns the cascade's output.
double filter_sample(Cascade* cascade, double x);
// Runs n consecutive samples through the cascade, in place. Gives exactly
// the results of filter_sample called on each sample in turn, in the widest
// vectors the processor has.
void filter_block(Cascade* cascade, double* samples, int n);
// filter_block in vectors of the given number of lanes: 8 or 4 (taken only
// when vector_lanes_available says so) or 2; every width gives the same
// bits, and the tests check each one.
void filter_block_in_lanes(Cascade* cascade, double* samples, int n, int lanes);
