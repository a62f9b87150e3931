// The range a filter run covers: First sample truncated toward zero, and
// the last sample at First sample + Segments truncated toward zero, from
// either side of sample 1.
#include "tests/app_fixture.h"

#include <sys/stat.h>

#include <cstring>

#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "platform/host_input.h"
#include "spectrum/filter.h"
#include "toolkit/events.h"

namespace {

void no_transcript(const char*) {}

}  // namespace

TEST(FilterRange, TheLastSampleIsTheTruncatedSum) {
    init_toolkit(0, 0);
    create_layout();
    set_transcript_sink(no_transcript);
    TempFolder folder;
    std::string samples;
    for (int i = 0; i < 20; i++) samples += u16((unsigned)(100 * i));
    ASSERT_TRUE(folder.write("in.wav", riff(fmt_pcm(1, 8000, 16) + chunk("data", samples))));
    ASSERT_TRUE(folder.write("f.mul", "SR=8000 n 0"));
    CurrentFolder here(folder);
    signal_loaded = 1;
    signal_file = identity_of_name("in.wav");
    sample_format = SAMPLE_PCM;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = 20;
    sampling_rate = 8000;

    const struct {
        double first, segments;
        long samples;  // written; 0: refused as empty
    } cases[] = {
        {1, 2.5, 3},
        {1, 0, 1},
        {1, -0.5, 0},
        {3.9, 1.9, 2},
        {0, 0.5, 1},
        {0.9, 0, 1},
        {-5, 5, 6},
        // From before sample 1 the sum is truncated toward zero, upwards.
        {-5, 3.5, 5},
        {-2.7, 1.2, 3},
        {-5, -0.5, 1},
        {-3, -3.5, 0},
        {-5, 4.99, 6},
        {-5, 5.5, 6},
        {-5, 6.5, 7},
    };
    for (const auto& c : cases) {
        std::strcpy(filter_input_file->text, "in.wav");
        std::strcpy(filter_coefficients_file->text, "f.mul");
        std::strcpy(filter_output_file->text, "out.wav");
        filter_first_sample->real_value = c.first;
        filter_segments->real_value = c.segments;
        std::remove("out.wav");
        apply_filter(filter_apply);
        struct stat st;
        if (c.samples == 0) {
            EXPECT_NE(0, stat("out.wav", &st)) << c.first << " " << c.segments;
            continue;
        }
        ASSERT_EQ(0, stat("out.wav", &st)) << c.first << " " << c.segments;
        EXPECT_EQ(44 + 2 * c.samples, (long)st.st_size) << c.first << " " << c.segments;
    }
}
