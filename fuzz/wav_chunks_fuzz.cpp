// The RIFF chunk walk and its report, run on the input as a file, then the
// samples it found read through the one sample access rule.
#include <cstdarg>
#include <cstring>

#include "app/base/signal.h"
#include "app/base/wav_chunks.h"
#include "fuzz/fuzz_target.h"

// Formats every message as the Messages window would and checks that each
// is one whole line.
static void check_message(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FUZZ_CHECK(n > 0 && n < (int)sizeof text);
    FUZZ_CHECK(text[n - 1] == '\n');
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    wav_report_sink = check_message;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    wav_stream = open_bytes(data, size, "rb");
    bool accepted = report_wav_stream("f.wav");
    FUZZ_CHECK(wav_stream == nullptr);
    if (!accepted) return 0;

    FUZZ_CHECK(channels >= 1 && channels <= SIGNAL_MAX_CHANNELS);
    FUZZ_CHECK(sample_width_supported(bytes_per_sample, sample_format));
    FUZZ_CHECK(bytes_per_sample <=
               (sample_format == SAMPLE_PCM ? WAV_MAX_SAMPLE_BYTES : SIGNAL_MAX_SAMPLE_BYTES));
    FUZZ_CHECK(data_offset >= 20 && data_offset <= size);

    SampleStream stream;
    stream.file = open_bytes(data, size, "rb");
    seek_samples(&stream, 1);
    short samples[600];
    int got = read_samples(&stream, samples, 600);
    unsigned long whole = (size - data_offset) / frame_bytes();
    FUZZ_CHECK((unsigned long)got == (whole < 600 ? whole : 600));
    // The block reader gives what the plain one reads frame by frame, for
    // the mix and for each channel.
    for (int choice = CHANNEL_MIX; choice <= channels; choice++) {
        channel_choice = choice;
        short fast[600], plain[600];
        seek_samples(&stream, 1);
        FUZZ_CHECK(read_samples(&stream, fast, 600) == got);
        seek_samples(&stream, 1);
        FUZZ_CHECK(read_samples_reference(&stream, plain, 600) == got);
        FUZZ_CHECK(std::memcmp(fast, plain, sizeof(short) * (size_t)got) == 0);
    }
    channel_choice = CHANNEL_MIX;
    // A sample past the end of the file reads as nothing.
    seek_samples(&stream, size + 1);
    FUZZ_CHECK(read_samples(&stream, samples, 1) == 0);
    close_samples(&stream);
    return 0;
}
