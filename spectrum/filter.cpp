// Apply in the Filter window: read the filter file, then filter the range
// First sample .. First sample + Segments of the last file read.
#include "spectrum/filter.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "app/messages.h"
#include "app/signal.h"
#include "app/windows.h"
#include "spectrum/biquad_file.h"
#include "spectrum/filter_output.h"
#include "spectrum/filter_stream.h"
#include "spectrum/wav_writer.h"
#include "toolkit/draw.h"

// Reads the filter file and prints its report. False when the run stops.
static bool load_filter(const char* name, FilterFile* filter) {
    FILE* file = std::fopen(name, "r");
    if (!file) {
        show_message("File %s not found\n", name);
        return false;
    }
    read_filter_file(file, filter);
    std::fclose(file);

    FilterFileStatus status = filter->status;
    if (status >= FILTER_FILE_BAD_COUNT) {
        show_message("Filter sampling rate: %lg Hz\n", filter->rate);
        show_message("Sample sampling rate: %lg Hz\n", sampling_rate);
        show_message("Reading filter coefficients\n");
    }
    if (status >= FILTER_FILE_TOO_MANY) show_message("The filter contains %d biquads\n", filter->count);
    if (status == FILTER_FILE_TOO_MANY) {
        show_message("Too many biquads (max=%d)\n", (int)MAX_BIQUADS);
        return false;
    }
    if (status >= FILTER_FILE_BAD_COEFFICIENT) {
        show_message("Biquad coefficients:\n\n");
        for (int i = 0; i < filter->sections_read; i++) {
            const Biquad& q = filter->cascade.sections[i];
            int n = i + 1;
            show_message("A%d=%g\nC%d=%g\nF%d=%g\nL%d=%g\nB%d=%g\nH%d=%g\n\n",
                         n, q.a, n, q.c, n, q.f, n, q.l, n, q.b, n, q.h);
        }
    }
    if (status != FILTER_FILE_OK) {
        show_message("Invalid filter file\n");
        return false;
    }
    return true;
}

// The range from the two fields, truncated toward zero. False, with a
// message, when it holds no samples or more than a WAV file can.
static bool read_range(long long* first, unsigned long* count, int width) {
    double start = std::trunc(filter_first_sample->real_value);
    // The range ends at first + Segments truncated toward zero, so from a
    // first sample of 1 or more a Segments between -1 and 0 ends it before
    // it starts: floor, not trunc.
    double segments = start >= 1.0 ? std::floor(filter_segments->real_value)
                                   : std::trunc(filter_segments->real_value);
    if (std::isnan(start)) {
        show_message("First sample is not a number\n");
        return false;
    }
    if (!(segments >= 0.0)) {
        show_message("The range is empty: Segments must be 0 or more\n");
        return false;
    }
    if (segments >= (double)max_wav_samples(width)) {
        show_message("The range is too long for a WAV file\n");
        return false;
    }
    // Further out every sample lies outside the file and reads as 0 anyway.
    if (start > (double)FAR_SAMPLE) start = (double)FAR_SAMPLE;
    if (start < -(double)FAR_SAMPLE) start = -(double)FAR_SAMPLE;
    *first = (long long)start;
    *count = (unsigned long)segments + 1;
    return true;
}

void apply_filter(Widget*) {
    const char* input = filter_input_file->text;
    const char* coefficients = filter_coefficients_file->text;
    const char* output = filter_output_file->text;

    if (!signal_loaded) {
        show_message("Read the input file first, for verification\n");
        return;
    }
    if (strncasecmp(input, output, 12) == 0 || same_file(input, output)) {
        show_message("The input and output files must be different\n");
        return;
    }

    FilterFile filter;
    if (!load_filter(coefficients, &filter)) return;

    int width = bytes_per_sample;
    if (width < 1 || width > 4) {
        show_message("Only 8, 16, 24 and 32-bit samples can be filtered\n");
        return;
    }
    long long first = 0;
    unsigned long count = 0;
    if (!read_range(&first, &count, width)) return;

    wav_stream = std::fopen(input, "rb");
    if (!wav_stream) {
        show_message("File %s not found\n", input);
        return;
    }
    FilterOutput out;
    if (!open_filter_output(&out, output)) {
        show_message("Impossible to open file %s\n", output);
        std::fclose(wav_stream);
        wav_stream = nullptr;
        return;
    }

    show_message("Filtering %s with filter %s...\n", input, coefficients);
    SampleLayout layout = {width, data_offset, sampling_rate};
    FilterStreamStatus status = filter_stream(wav_stream, out.stream, layout, first, count,
                                              &filter.cascade);
    std::fclose(wav_stream);
    wav_stream = nullptr;

    if (status == FILTER_STREAM_READ_ERROR) {
        discard_filter_output(&out);
        show_message("Impossible to read file %s\n", input);
        return;
    }
    if (status != FILTER_STREAM_OK) {
        discard_filter_output(&out);
        show_message("Impossible to write file %s\n", output);
        return;
    }
    if (!commit_filter_output(&out)) {
        show_message("Impossible to write file %s\n", output);
        return;
    }
    show_message("Filtered sample saved as %s\n", output);
}

void input_file_changed(Widget*) {
    size_t length = strnlen(files_file_name->text, LABEL_SIZE - 1);
    std::memmove(filter_input_file->text, files_file_name->text, length);
    filter_input_file->text[length] = '\0';
    set_label(filter_input_file, filter_input_file->label);
    show_message("Read the file to update this field\n");
}
