// Each column is transformed as the plain paint transforms it: the samples
// it shares with the column before are kept, the new ones read, so the file
// is read once from the stretch's start to its end.
#include "analysis/spectrogram_csv.h"

#include <cmath>
#include <string>
#include <vector>

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "app/base/csv_out.h"
#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/plot_controls.h"
#include "app/base/signal.h"
#include "app/base/windows.h"

// The bins 0..half-1 whose frequencies lie between the two limits, in
// either order.
static void bins_in_range(int n, double low, double high, int* from, int* to) {
    if (low > high) std::swap(low, high);
    *from = n / 2;
    *to = -1;
    // Bins ascend, so from keeps the first match and to the last. With no match they stay at n / 2
    // and -1, and loops from from to to run zero times. At 8000 Hz and n = 1024, bin 128 stands
    // for 1000 Hz.
    for (int k = 0; k < n / 2; k++) {
        double f = k * sampling_rate / n;
        if (f < low || f > high) continue;
        if (k < *from) *from = k;
        *to = k;
    }
}

void write_spectrogram_csv() {
    // Static buffers keep their contents between calls, but the first column refills all n entries
    // of raw before they are used.
    static double block[FFT_MAX_LENGTH];
    static short raw[FFT_MAX_LENGTH];
    if (!signal_loaded) return;
    const int n = sg_fft_length->int_value, shift = sg_shift_step->int_value, half = n / 2;
    const int scale = sg_amplitude_scale->value, window = sg_window->value;
    const unsigned long first = (unsigned long)truncate_u32(sg_first_sample->real_value);
    const unsigned long last = (unsigned long)truncate_u32((double)first + sg_segments->real_value);
    // A shift of 1..n keeps the overlap n - shift within 0..n-1 and makes the column loop advance.
    if (!is_fft_length(n) || shift < 1 || shift > n) return;
    int from, to;
    bins_in_range(n, sg_min_frequency->real_value, sg_max_frequency->real_value, &from, &to);

    SampleStream stream;
    if (!open_samples(&stream, first)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    std::string header = "first_sample";
    for (int k = from; k <= to; k++) header += "," + csv_number(k * sampling_rate / n);
    CsvOut out;
    if (!csv_create(&out, "spectrogram", header.c_str())) {
        close_samples(&stream);
        return;
    }
    // Entry 0 is the column's first sample; bin k goes to entry k - from + 1. An empty range
    // leaves that one entry.
    std::vector<double> row(1 + (to >= from ? to - from + 1 : 0));
    bool stopped = false;
    const int keep = n - shift;
    // The limit is inclusive and applies to column starts: first 1, Segments 1000 and shift 256
    // give columns at 1, 257, 513 and 769, and the last one still reads n samples.
    for (unsigned long pos = first; pos <= last && !out.failed; pos += (unsigned long)shift) {
        int new_from = pos == first ? 0 : keep;
        // Source and destination may overlap; ascending order reads each sample before it is
        // overwritten.
        for (int i = 0; i < new_from; i++) raw[i] = raw[i + shift];
        int got = read_samples(&stream, raw + new_from, n - new_from);
        // A short or failed read is filled up with zeros, so no samples of the previous column
        // remain.
        for (int i = new_from + (got > 0 ? got : 0); i < n; i++) raw[i] = 0;
        // Weighting and transform work in place on block, while raw keeps the unweighted samples
        // that the next column shares.
        for (int i = 0; i < n; i++) block[i] = raw[i];
        apply_window_weights(block, n, window, window_mean);
        real_fft(n, block);
        row[0] = (double)pos;
        for (int k = from; k <= to; k++) {
            // Bin k has its two parts in block[k] and block[n - k]: for n = 8, bin 3 uses entries
            // 3 and 5, divided by 4. Bin 0 has a single part and is divided by n.
            double m = k == 0 ? std::fabs(block[0]) / n
                              : std::sqrt(block[k] * block[k] + block[n - k] * block[n - k]) / half;
            row[(size_t)(k - from + 1)] = transform_magnitude(m, scale);
        }
        csv_row(&out, row.data(), (int)row.size());
        if (out.rows % CSV_ROWS_BETWEEN_ESC_CHECKS == 0 &&
            !csv_progress(&out, spectrogram_frame, (double)(pos - first), (double)(last - first))) {
            stopped = true;
            break;
        }
    }
    close_samples(&stream);
    if (!csv_finish(&out)) return;
    if (stopped)
        show_message("Writing the spectrogram stopped at Esc: %lld rows written to %s\n", out.rows,
                     out.name.c_str());
    else
        show_message(
            "Spectrogram of samples %lu-%lu written to %s: %lld rows of %d bins, %s scale\n", first,
            last, out.name.c_str(), out.rows, (int)row.size() - 1, amplitude_scale_name(scale));
}
