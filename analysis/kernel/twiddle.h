// Twiddle factors of the radix-4 Hartley stages, made without cos or sin by
// Buneman's angle-bisection recurrence on five small tables.
#pragma once

// Largest stage exponent the tables serve (blocks of up to 2^17 points).
constexpr int TWIDDLE_MAX_EXPONENT = 15;

// Starts the sequence for the stage with exponent k,
// 2 <= k <= TWIDDLE_MAX_EXPONENT (other k are clamped into that range).
void twiddle_reset(int k);

// Hands out the next pair of the sequence: for the t-th call after the
// reset, *c and *s are cos and sin of pi * t / 2^(k+1) to within a few units
// in the last place. The stage uses t = 1 .. 2^(k-1) - 1; once those are
// used up it returns false and leaves *c and *s alone.
bool twiddle_next(double* c, double* s);
