// Apply in the Filter window: read the filter file, then filter the range
// First sample .. First sample + Segments of the last file read, of the
// channel (or the mix of the channels) the plots show, into a mono file.
#include "spectrum/filter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/base/messages.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/start_folder.h"
#include "app/base/windows.h"
#include "app/wav/wav_writer.h"
#include "spectrum/kernel/biquad_file.h"
#include "spectrum/kernel/filter_output.h"
#include "spectrum/kernel/filter_stream.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"

// Reads the filter file named `name`, found at `path`, and prints its
// report. False when the run stops.
static bool load_filter(const char* name, const std::string& path, FilterFile* filter) {
    FILE* file = open_named_file_at(path.c_str(), name);
    if (!file) return false;
    if (path != start_folder_path(name))
        show_message("Using the bundled filter file %s\n", path.c_str());
    read_filter_file(file, filter);
    std::fclose(file);

    FilterFileStatus status = filter->status;
    if (status >= FILTER_FILE_BAD_COUNT) {
        show_message("Filter sampling rate: %lg Hz\n", filter->rate);
        show_message("Sample sampling rate: %lg Hz\n", sampling_rate);
        show_message("Reading filter coefficients\n");
    }
    if (status >= FILTER_FILE_TOO_MANY)
        show_message("The filter contains %d biquads\n", filter->count);
    if (status == FILTER_FILE_TOO_MANY) {
        show_message("Too many biquads (max=%d)\n", (int)MAX_BIQUADS);
        return false;
    }
    if (status >= FILTER_FILE_BAD_COEFFICIENT) {
        show_message("Biquad coefficients:\n\n");
        for (int i = 0; i < filter->sections_read; i++) {
            const Biquad& q = filter->cascade.sections[i];
            int n = i + 1;
            show_message("A%d=%g\nC%d=%g\nF%d=%g\nL%d=%g\nB%d=%g\nH%d=%g\n\n", n, q.a, n, q.c, n,
                         q.f, n, q.l, n, q.b, n, q.h);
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
    // The range ends at first + Segments truncated toward zero. With first
    // a whole number that is first + floor(Segments) where the sum is 0 or
    // more and first + ceil(Segments) below 0, so from a first sample of 1
    // or more a Segments between -1 and 0 ends the range before it starts.
    double given = filter_segments->real_value;
    double segments = start + given >= 0.0 ? std::floor(given) : std::ceil(given);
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

// ---- Progress ----

// A run that has taken this long shows how far it is, and that Esc stops
// it, in the Filter window's title; shorter runs never touch the screen.
static const std::chrono::milliseconds PROGRESS_DELAY(250);

struct FilterRun {
    std::chrono::steady_clock::time_point start;
    int percent_shown;  // -1 until the first percentage is shown
    char title[LABEL_SIZE];
};

static FilterRun filter_run;

static void start_progress() {
    filter_run.start = std::chrono::steady_clock::now();
    filter_run.percent_shown = -1;
    if (filter_frame) std::memcpy(filter_run.title, filter_frame->label, LABEL_SIZE);
}

// Between blocks: Esc stops the run; the title shows the percentage done.
static bool filter_progress(unsigned long done, unsigned long count) {
    if (escape_pressed()) return false;
    if (!filter_frame) return true;
    if (filter_run.percent_shown < 0 &&
        std::chrono::steady_clock::now() - filter_run.start < PROGRESS_DELAY)
        return true;
    int percent = (int)(100.0 * (double)done / (double)count);
    if (percent != filter_run.percent_shown) {
        char title[LABEL_SIZE];
        std::snprintf(title, sizeof title, "%.30s %d%% - Esc stops", filter_run.title, percent);
        set_label(filter_frame, title);
        filter_run.percent_shown = percent;
    }
    return true;
}

static void end_progress() {
    if (filter_frame && filter_run.percent_shown >= 0) set_label(filter_frame, filter_run.title);
}

// ---- Apply ----

// Opens the output named `name`, at `path`, for a run of `count` samples;
// false, with a message, when it can't be written.
static bool open_output(FilterOutput* out, const char* name, const std::string& path,
                        unsigned long count, int width) {
    unsigned long long data = (unsigned long long)count * (unsigned long long)width;
    unsigned long long bytes = WAV_HEADER_SIZE + data + (data & 1);
    switch (open_filter_output(out, path.c_str(), bytes)) {
    case OUTPUT_OPEN: return true;
    case OUTPUT_NOT_REGULAR: show_message("File %s is not a regular file\n", name); return false;
    case OUTPUT_NO_ROOM: show_message("Not enough disk space for file %s\n", name); return false;
    case OUTPUT_SHARED_LINK:
        show_message("File %s is another user's link in a shared folder: not followed\n", name);
        return false;
    case OUTPUT_CANT_OPEN: break;
    }
    show_message("Impossible to open file %s\n", name);
    return false;
}

void apply_filter(Widget*) {
    const char* input = filter_input_file->text;
    const char* coefficients = filter_coefficients_file->text;
    const char* output = filter_output_file->text;
    // The input is the File name field's file; the filter file and the
    // output are found where the program started, wherever opening a file
    // has moved it since.
    const std::string filter_path = bundled_file_path(coefficients);
    const std::string output_path = start_folder_path(output);

    if (!signal_loaded) {
        show_message("Read the input file first, for verification\n");
        return;
    }
    // The filter writes PCM in the input's own width; float files stay unfiltered.
    if (sample_format == SAMPLE_FLOAT) {
        show_message("Floating-point files can't be filtered, only PCM files\n");
        return;
    }
    // One file under two names (a link, a path of its own, letter case on a
    // file system that ignores it) is found by its identity, not its text.
    if (same_file(input, output_path.c_str())) {
        show_message("The input and output files must be different\n");
        return;
    }
    // Writing the output would replace the filter file by a WAV file.
    if (same_file(filter_path.c_str(), output_path.c_str())) {
        show_message("The filter file and the output file must be different\n");
        return;
    }

    FilterFile filter;
    if (!load_filter(coefficients, filter_path, &filter)) return;

    int width = bytes_per_sample;
    if (width < 1 || width > 4) {
        show_message("Only 8, 16, 24 and 32-bit samples can be filtered\n");
        return;
    }
    // A guard: a failed read leaves no signal, and the reader takes no more
    // channels than the filter can.
    static_assert(SIGNAL_MAX_CHANNELS <= FILTER_MAX_CHANNELS,
                  "every readable file can be filtered");
    if (channel_count() > SIGNAL_MAX_CHANNELS) {
        show_message("Only files of 1 to %d channels can be filtered\n", SIGNAL_MAX_CHANNELS);
        return;
    }
    long long first = 0;
    unsigned long count = 0;
    if (!read_range(&first, &count, width)) return;

    wav_stream = open_named_file(input);
    if (!wav_stream) return;
    // The samples are found by the layout of the file that was read.
    if (!signal_stream_ready(wav_stream, input)) {
        close_wav_stream();
        return;
    }
    FilterOutput out;
    if (!open_output(&out, output, output_path, count, width)) {
        close_wav_stream();
        return;
    }

    show_message("Filtering %s with filter %s...\n", input, coefficients);
    // The output is mono: the channel the plots show, or their mix.
    SampleLayout layout = {width, data_offset, sampling_rate, channel_count(), channel_read()};
    layout.promised = sample_count;
    start_progress();
    FilterStreamStatus status = filter_stream(wav_stream, out.stream, layout, first, count,
                                              &filter.cascade, filter_progress);
    end_progress();
    // A file cut, grown or rewritten during the run gave samples of neither
    // version.
    bool input_kept = stream_is_signal_file(wav_stream);
    close_wav_stream();
    if (status == FILTER_STREAM_OK && !input_kept) status = FILTER_STREAM_INPUT_SHORT;

    switch (status) {
    case FILTER_STREAM_OK:
        if (!commit_filter_output(&out)) break;
        show_message("Filtered sample saved as %s\n", output);
        return;
    case FILTER_STREAM_STOPPED:
        discard_filter_output(&out);
        show_message("Filtering stopped, %s not written\n", output);
        return;
    case FILTER_STREAM_READ_ERROR:
        discard_filter_output(&out);
        show_message("Impossible to read file %s\n", input);
        return;
    case FILTER_STREAM_INPUT_SHORT:
        discard_filter_output(&out);
        show_message("File %s changed while it was filtered: %s not written\n", input, output);
        return;
    case FILTER_STREAM_WRITE_ERROR: discard_filter_output(&out); break;
    }
    show_message("Impossible to write file %s\n", output);
}

void input_file_changed(Widget*) {
    size_t length = strnlen(files_file_name->text, LABEL_SIZE - 1);
    std::memmove(filter_input_file->text, files_file_name->text, length);
    filter_input_file->text[length] = '\0';
    set_label(filter_input_file, filter_input_file->label);
    show_message("Read the file to update this field\n");
}
