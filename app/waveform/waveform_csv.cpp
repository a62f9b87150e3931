/*
 * Copies the stretch from the signal file to the CSV through one fixed block, so memory use does
 * not grow with its length. The sample stream opens first and is closed on every path after that.
 * The loop ends at the last sample, a short file, a failed write or a stop.
 */
#include "app/waveform/waveform_csv.h"

#include <cmath>

#include "app/base/csv_out.h"
#include "app/base/messages.h"
#include "app/base/signal.h"
#include "app/base/windows.h"

constexpr long long BLOCK_SAMPLES = 16384;

void write_waveform_csv() {
    static short samples[BLOCK_SAMPLES];
    if (!signal_loaded) return;
    // The stretch as the last paint drew it: its fields are corrected.
    long long first = (long long)std::trunc(wf_first_sample->real_value);
    long long last = (long long)std::trunc(wf_first_sample->real_value + wf_segments->real_value);
    if (first < 1) first = 1;
    SampleStream stream;
    if (!open_samples(&stream, (unsigned long)first)) {
        show_message("File %s not found\n", files_file_name->text);
        return;
    }
    CsvOut out;
    if (!csv_create(&out, "waveform", "sample,value")) {
        close_samples(&stream);
        return;
    }
    bool stopped = false;
    for (long long n = first; n <= last && !out.failed && !stopped;) {
        // Both ends count: samples 1 to 20001 take a block of 16384, then one of 3617.
        long long wanted = last - n + 1 < BLOCK_SAMPLES ? last - n + 1 : BLOCK_SAMPLES;
        int got = read_samples(&stream, samples, (int)wanted);
        // When the file ends early, the rows already written are still finished and reported.
        if (got <= 0) break;
        for (int i = 0; i < got; i++) {
            double row[2] = {(double)(n + i), (double)samples[i]};
            csv_row(&out, row, 2);
        }
        n += got;
        // Skipped after the last block, so a complete file is not reported as stopped; here last >
        // first, so the total passed is above 0.
        if (n <= last)
            stopped =
                !csv_progress(&out, waveform_frame, (double)(n - first), (double)(last - first));
    }
    close_samples(&stream);
    if (!csv_finish(&out)) return;
    if (stopped)
        show_message("Writing the waveform stopped at Esc: %lld rows written to %s\n", out.rows,
                     out.name.c_str());
    else
        show_message("Waveform samples %lld-%lld written to %s: %lld rows\n", first,
                     first + out.rows - 1, out.name.c_str(), out.rows);
}
