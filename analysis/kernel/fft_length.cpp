/*
 * Doubles up from 1, so 1000 gives 1024 and 20000 gives 16384.
 */
#include "analysis/kernel/fft.h"

int round_fft_length(int requested) {
    int n = 1;
    while (n < requested && n < FFT_MAX_LENGTH) n *= 2;
    return n;
}
