// The filter end to end, as the user runs it: the input holds a WAV file, a
// filter file and the range; the WAV file is read as by the Read button,
// then Apply runs. A file the filter writes must read back as a valid file
// of the range's length, and nothing else may be left in the folder.
//
// Input: flags (1 byte), the filter file's length (2 bytes) and text, First
// sample (2 bytes, signed), Segments (2 bytes), then the WAV file.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/base/signal.h"
#include "app/base/wav_chunks.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "fuzz/fuzz_target.h"
#include "platform/host_input.h"
#include "spectrum/filter.h"

namespace fs = std::filesystem;

namespace {

enum {
    LOADED_ANYWAY = 0x01,     // an earlier good read left signal_loaded set
    FRACTIONAL_RANGE = 0x02,  // the fields hold values between the integers
    NEGATIVE_SEGMENTS = 0x04,
    MAX_SEGMENTS = 6000  // keeps one run short
};

void no_transcript(const char*) {}

void set_text(Widget* field, const char* text) {
    std::strncpy(field->text, text, LABEL_SIZE - 1);
    field->text[LABEL_SIZE - 1] = '\0';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_headless_toolkit();
    enter_scratch_folder();
    create_layout();
    set_transcript_sink(no_transcript);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7) return 0;
    unsigned flags = data[0];
    size_t filter_size = data[1] | (data[2] << 8);
    if (filter_size > size - 7) filter_size = size - 7;
    const uint8_t* filter_text = data + 3;
    const uint8_t* range = filter_text + filter_size;
    double first = (double)(int16_t)(range[0] | (range[1] << 8));
    double segments = (double)((range[2] | (range[3] << 8)) % MAX_SEGMENTS);
    if (flags & FRACTIONAL_RANGE) {
        first += 0.75;
        segments += 0.5;
    }
    if (flags & NEGATIVE_SEGMENTS) segments = -segments / 7;
    const uint8_t* wav = range + 4;
    size_t wav_size = size - (size_t)(wav - data);

    std::error_code ignored;
    fs::remove("out.wav", ignored);
    write_whole_file("in.wav", wav, wav_size);
    write_whole_file("f.mul", filter_text, filter_size);

    set_text(files_file_name, "in.wav");
    bool good = read_wav_chunks("in.wav");
    signal_loaded = good || (flags & LOADED_ANYWAY) ? 1 : 0;
    set_text(filter_input_file, "in.wav");
    set_text(filter_coefficients_file, "f.mul");
    set_text(filter_output_file, "out.wav");
    filter_first_sample->real_value = first;
    filter_segments->real_value = segments;
    apply_filter(filter_apply);
    FUZZ_CHECK(wav_stream == nullptr);

    for (const fs::directory_entry& e : fs::directory_iterator(".")) {
        std::string name = e.path().filename().string();
        FUZZ_CHECK(name == "in.wav" || name == "f.mul" || name == "out.wav");
    }
    if (fs::exists("out.wav")) {
        FUZZ_CHECK(signal_loaded == 1);
        // last = first + Segments, truncated toward zero, first truncated too.
        double start = std::trunc(first);
        double expected = std::trunc(start + segments) - start + 1;
        FUZZ_CHECK(expected >= 1);
        FUZZ_CHECK(read_wav_chunks("out.wav"));
        FUZZ_CHECK((double)sample_count == expected);
    }
    return 0;
}
