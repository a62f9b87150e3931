// The columns drawn the plain way: every column in order, each one a
// windowed transform of n samples whose bins become bars, the samples shared
// with the column before taken from its raw block, so the file is read once.
#include <cmath>

#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_columns.h"
#include "app/base/plot_axes.h"
#include "platform/graphics.h"
#include "toolkit/events.h"

void paint_columns_reference(SampleStream* stream, const ColumnPlan& plan) {
    static double block[FFT_MAX_LENGTH];
    static short raw[FFT_MAX_LENGTH];
    const PlotMapping& v = plan.view;
    const int n = plan.n, shift = plan.shift, keep = n - shift, half = plan.half;
    for (unsigned long pos = plan.first; pos <= plan.last; pos += (unsigned long)shift) {
        // The samples this column shares with the one before, then the new
        // ones; a read past the end of the file gives 0.
        int from = pos == plan.first ? 0 : keep;
        for (int i = 0; i < from; i++) raw[i] = raw[i + shift];
        int got = read_samples(stream, raw + from, n - from);
        for (int i = from + (got > 0 ? got : 0); i < n; i++) raw[i] = 0;
        for (int i = 0; i < n; i++) block[i] = raw[i];

        apply_window_weights(block, n, plan.window, plan.window_mean);
        real_fft(n, block);
        block[0] = std::fabs(block[0]) / n;
        for (int k = 1; k < half; k++)
            block[k] = std::sqrt(block[k] * block[k] + block[n - k] * block[n - k]) / half;

        short previous_row = 0;
        double row_maximum = -1000.0;
        for (int k = 0; k < half; k++) {
            double value = transform_magnitude(block[k], plan.amplitude_scale);
            short y = scale_clamp(k, plan.bin_step, v.y.offset, v.top, v.bottom);
            if (y != previous_row || value > row_maximum) {
                short colour = scale_clamp(value, plan.colour.scale, plan.colour.offset, 16, 255);
                setfillstyle(SOLID_FILL, colour);
                short y2 = scale_clamp(k + 1, plan.bin_step, v.y.offset, v.top, v.bottom);
                short x2 =
                    scale_clamp((double)(pos + shift), v.x.scale, v.x.offset, v.left, v.right);
                short x1 = scale_clamp((double)pos, v.x.scale, v.x.offset, v.left, v.right);
                bar(x1, y, x2, y2);
                previous_row = y;
                row_maximum = value;
            }
        }
        if (key_pending()) break;
    }
}
