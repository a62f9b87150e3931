#include "analysis/kernel/fft.h"
#include "analysis/kernel/hartley.h"

// With C and S the cosine and sine sums of bin j, the Hartley transform
// holds H[j] = C + S and H[n-j] = C - S; half their sum and difference give
// C at j and S at n - j. The fold is done by the transform's last stage.
void real_fft(int n, double* values) {
    if (!is_fft_length(n)) return;
    if (n < 4) {
        fht(values, n);
        return;
    }
    hartley_transform(values, n, true);
}
