// The block is read and transformed afresh, as a paint does, so the numbers
// are those of the polyline on the screen.
#include "spectrum/spectrum_csv.h"

#include "analysis/kernel/fft.h"
#include "app/base/csv_out.h"
#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "spectrum/spectrum_block.h"
#include "spectrum/spectrum_scale.h"

void write_spectrum_csv() {
    // Static keeps the longest possible block off the stack; each call overwrites it.
    static double block[FFT_MAX_LENGTH];
    if (!signal_loaded) return;
    // This also rewrites the First sample field, so it must come before the stream is opened at
    // that sample.
    unsigned long first = correct_spectrum_first_sample();
    int length = spectrum_block_length();
    int scale = spectrum_amplitude_scale();
    SampleStream stream;
    if (!open_samples(&stream, first)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    // The count returned is not needed: past the end of the file the block is zeros, so there are
    // still length / 2 rows.
    read_spectrum_block(&stream, block, length);
    close_samples(&stream);
    transform_spectrum_block(block, length);

    CsvOut out;
    if (!csv_create(&out, "spectrum", "frequency_hz,magnitude")) return;
    for (int k = 0; k < length / 2; k++) {
        // With length 512 at 8192 Hz, bin 3 is 3 * 8192 / 512 = 48 Hz.
        double row[2] = {k * sampling_rate / length,
                         transform_magnitude(spectrum_bin_magnitude(block, length, k), scale)};
        csv_row(&out, row, 2);
    }
    if (csv_finish(&out))
        show_message("Spectrum at samples %lu-%lu written to %s: %lld bins, %s scale\n", first,
                     first - 1 + length, out.name.c_str(), out.rows, amplitude_scale_name(scale));
}
