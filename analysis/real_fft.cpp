#include "analysis/fft.h"
#include "analysis/pair.h"

// With C and S the cosine and sine sums of bin j, the Hartley transform
// holds H[j] = C + S and H[n-j] = C - S; half their sum and difference give
// C at j and S at n - j.
static inline void fold_one(double* values, int j, int n) {
    const int i = n - j;
    const double a = values[j];
    const double b = values[i];
    values[i] = (a - b) * 0.5;
    values[j] = (a + b) * 0.5;
}

void real_fft(int n, double* values) {
    if (!is_fft_length(n)) return;
    fht(values, n);
    if (n < 4) return;
    // j = 1 alone, then j, j+1 together; their partners n-j, n-j-1 are
    // neighbours going down, so that side is read with its lanes swapped.
    fold_one(values, 1, n);
    const Pair half = both(0.5);
    for (int j = 2; j < n / 2; j += 2) {
        double* top = values + n - j - 1;
        const Pair a = load_pair(values + j);
        const Pair b = swap_lanes(load_pair(top));
        store_pair(top, swap_lanes((a - b) * half));
        store_pair(values + j, (a + b) * half);
    }
}
