#include "analysis/kernel/twiddle.h"

// Entry i stands for the angle pi / 2^(i+1); entries 16..19 stay zero so
// the index search below never leaves the arrays.
constexpr int TABLE_SIZE = 20;

static const double cos_table[TABLE_SIZE] = {
    0.0,
    0.7071067811865476,
    0.9238795325112867,
    0.9807852804032304,
    0.9951847266721969,
    0.9987954562051724,
    0.9996988186962042,
    0.9999247018391445,
    0.9999811752826011,
    0.9999952938095762,
    0.9999988234517019,
    0.9999997058628822,
    0.9999999264657179,
    0.9999999816164293,
    0.9999999954041073,
    0.9999999988510269,
};

static const double sin_table[TABLE_SIZE] = {
    1.0,
    0.7071067811865476,
    0.3826834323650898,
    0.19509032201612828,
    0.0980171403295606,
    0.049067674327418015,
    0.024541228522912288,
    0.012271538285719925,
    0.006135884649154475,
    0.003067956762965976,
    0.0015339801862847657,
    0.0007669903187427045,
    0.00038349518757139556,
    0.00019174759731070332,
    9.587379909597734e-05,
    4.793689960306688e-05,
};

// 1 / (2 cos(pi / 2^(i+1))); entries 0 and 1 are never read.
static const double half_secant[TABLE_SIZE] = {
    0.0,
    0.0,
    0.541196100146197,
    0.5097955791041592,
    0.5024192861881557,
    0.5006029982351963,
    0.500150636020651,
    0.5000376519155477,
    0.5000094125358877,
    0.500002353106286,
    0.5000005882748412,
    0.5000001470686022,
    0.5000000367671438,
    0.5000000091917856,
    0.5000000022979464,
    0.5000000005744866,
};

// Level m holds the next angle it will hand out; entries 0 and 1 (pi/2 and
// pi/4) are never rewritten.
static double cos_work[TABLE_SIZE] = {
    0.0,
    0.7071067811865476,
};
static double sin_work[TABLE_SIZE] = {
    1.0,
    0.7071067811865476,
};

static int stage_exponent = 2;
static unsigned twiddle_count = 0;

void twiddle_reset(int k) {
    if (k < 2) k = 2;
    if (k > TWIDDLE_MAX_EXPONENT) k = TWIDDLE_MAX_EXPONENT;
    for (int j = 2; j <= k; j++) {
        cos_work[j] = cos_table[j];
        sin_work[j] = sin_table[j];
    }
    stage_exponent = k;
    twiddle_count = 0;
}

bool twiddle_next(double* c, double* s) {
    const int k = stage_exponent;
    if (twiddle_count + 1 >= (1u << (k - 1))) return false;
    const unsigned t = ++twiddle_count;
    const int m = k - __builtin_ctz(t);
    *c = cos_work[m];
    *s = sin_work[m];
    if (m > 1) {
        // The angle level m needs next is the half-sum of the one before it
        // on level m - 1 and one already made on a lower level j'.
        int j = k - m + 2;
        while (t & (1u << j)) j++;
        const int jp = k - j;
        sin_work[m] = half_secant[m] * (sin_work[m - 1] + sin_work[jp]);
        cos_work[m] = half_secant[m] * (cos_work[m - 1] + cos_work[jp]);
    }
    return true;
}
