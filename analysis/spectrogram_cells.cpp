// A run of bins that share a pixel row is drawn by the plain cell rule as a
// bar for its first bin and one for every bin louder than all before it in
// the run. Only the last of those bars shows on the row, and only the run's
// last bin can reach further (up to the next run's row). So a run needs the
// largest transformed magnitude of its bins and that of its last bin: the
// largest comes from the largest power, because the magnitude and the Sqrt
// transform are monotone; on the Log scale the logarithm is taken of every
// bin whose magnitude lies within a relative 1e-9 of the largest, so even a
// logarithm that is off by many units in the last place picks the same
// maximum as the plain rule.
#include "analysis/spectrogram_cells.h"

#include <algorithm>
#include <cmath>

#include "analysis/kernel/fft.h"
#include "app/base/plot_axes.h"

std::vector<BinRun> group_bins(const std::vector<short>& row, int half) {
    std::vector<BinRun> runs;
    for (int k = 0; k < half; k++) {
        if (k == 0 || row[k] != row[k - 1])
            runs.push_back({k, k});
        else
            runs.back().last = k;
    }
    return runs;
}

namespace {

struct Column {
    const double* block;
    const double* power;  // power[k] for bins 1 .. half-1
    int n, half, scale;

    double magnitude(int k) const {
        return k == 0 ? std::fabs(block[0]) / n : std::sqrt(power[k]) / half;
    }
    double value(int k) const { return transform_magnitude(magnitude(k), scale); }

    // The largest power of bins lo..hi, in four independent lanes (the
    // powers are finite, so the order of the comparisons does not matter).
    double largest_power(int lo, int hi) const {
        double m0 = power[lo], m1 = m0, m2 = m0, m3 = m0;
        int k = lo + 1;
        for (; k + 3 <= hi; k += 4) {
            m0 = power[k] > m0 ? power[k] : m0;
            m1 = power[k + 1] > m1 ? power[k + 1] : m1;
            m2 = power[k + 2] > m2 ? power[k + 2] : m2;
            m3 = power[k + 3] > m3 ? power[k + 3] : m3;
        }
        for (; k <= hi; k++) m0 = power[k] > m0 ? power[k] : m0;
        return std::max(std::max(m0, m1), std::max(m2, m3));
    }

    // The largest transformed magnitude of bins lo..hi (lo >= 1).
    double largest(int lo, int hi) const {
        double top_power = largest_power(lo, hi);
        double top = std::sqrt(top_power) / half;
        double best = transform_magnitude(top, scale);
        if (scale != SCALE_LOG) return best;
        double floor_m = top - (top + LOG_MAGNITUDE_FLOOR) * 1e-9;
        double floor_power = floor_m > 0 ? floor_m * half * (floor_m * half) * (1 - 1e-9) : -1;
        for (int k = lo; k <= hi; k++) {
            if (power[k] < floor_power || power[k] == top_power) continue;
            double v = value(k);
            if (v > best) best = v;
        }
        return best;
    }
};

}  // namespace

short column_cells(const double* block, int n, const std::vector<short>& row,
                   const std::vector<BinRun>& runs, const CellColours& colours, short* row_colour,
                   int y_lo) {
    const int half = n / 2;
    thread_local double power[FFT_MAX_LENGTH / 2];
    power[0] = 0;
    for (int k = 1; k < half; k++) {
        double c = block[k], s = block[n - k];
        power[k] = c * c + s * s;
    }
    Column column{block, power, n, half, colours.amplitude_scale};
    auto colour_of = [&](double v) {
        return scale_clamp(v, colours.colour_scale, colours.colour_offset, 16, 255);
    };
    auto paint = [&](short from, short to, short colour) {
        int a = std::min(from, to), b = std::max(from, to);
        for (int y = a; y <= b; y++) row_colour[y - y_lo] = colour;
    };

    short last_colour = 0;
    for (const BinRun& run : runs) {
        short y = row[run.first];
        double last_value = column.value(run.last);
        if (run.first == run.last) {
            last_colour = colour_of(last_value);
            paint(y, row[run.last + 1], last_colour);
            continue;
        }
        // The largest value before the run's last bin.
        double before = run.first == 0 ? column.value(0) : -HUGE_VAL;
        int lo = std::max(run.first, 1), hi = run.last - 1;
        if (lo <= hi) before = std::max(before, column.largest(lo, hi));
        if (last_value > before) {
            last_colour = colour_of(last_value);
            paint(y, row[run.last + 1], last_colour);
        } else {
            last_colour = colour_of(before);
            row_colour[y - y_lo] = last_colour;
        }
    }
    return last_colour;
}
