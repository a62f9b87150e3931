// The waveform's paint and buttons called in the process: the corrections
// of First sample and Segments, the stream of another procedure left alone,
// samples wider than 16 bits, Apply on a closed window and Copy
// spectrogram limits.
#include "tests/app_fixture.h"

#include <dirent.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// VIEW_X and VIEW_Y place the canvas's pixel (0, 0) on the screen; the other four are canvas
// coordinates, so at(300, BOTTOM) reads framebuffer.pixels[224][306].
enum { VIEW_X = 6, VIEW_Y = 23, LEFT = 65, RIGHT = 624, TOP = 3, BOTTOM = 201 };

int at(int x, int y) { return framebuffer.pixels[VIEW_Y + y][VIEW_X + x]; }

// Column LEFT and row BOTTOM are left out because the axes are white too and would be counted as
// trace.
int trace_pixels() {
    int n = 0;
    for (int y = TOP; y < BOTTOM; y++)
        for (int x = LEFT + 1; x <= RIGHT; x++) n += at(x, y) == WHITE;
    return n;
}

// The count includes "." and ".." and the descriptor opendir itself holds, so it means something
// only when compared with another count taken the same way.
int open_descriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) n++;
        closedir(d);
    }
    return n;
}

struct PaintTest : ::testing::Test {
    TempFolder folder;
    // Must stay declared after folder: members are built in this order and destroyed in reverse,
    // so the folder exists for as long as this one refers to it.
    CurrentFolder here{folder};
    void SetUp() override {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        open_frame(spectrogram_frame);
        open_frame(waveform_frame);
        // A waiting key can stop a paint part way, so none may be left over from an earlier test.
        host_input.key_count = 0;
    }
    // Closes the stream that a test leaves open in wav_stream, so the next test does not inherit
    // it.
    void TearDown() override { close_wav_stream(); }
    // Reads through the Files window's own procedure, with the name put in its field. A failed
    // ASSERT here leaves only this helper; the calling test runs on.
    void read(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(folder.write(name, bytes));
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", name.c_str());
        read_wav_file(files_read);
        ASSERT_EQ(1, signal_loaded);
        close_parameter_windows();
        open_frame(waveform_frame);
    }
    void paint() { call_procedure(paint_waveform, waveform_canvas); }
};

TEST_F(PaintTest, FirstSampleAndSegmentsAreCorrectedBeforeThePlot) {
    read("f.wav", mono_8bit(1000));
    const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    // The file has samples 1 to 1000, so Segments is at most 1000 - 1 = 999. Segments is limited
    // first, then First sample is moved back until the stretch ends at 1000: 950 with 100 gives
    // 900, and 5000 with 5000 gives 999 and then 1. Not a number ends at the lower limit, 1.
    const struct {
        const char* what;
        double first, segments, want_first, want_segments;
    } cases[] = {
        {"in range", 10, 100, 10, 100},
        {"First sample 0", 0, 100, 1, 100},
        {"First sample negative", -7.5, 100, 1, 100},
        {"a fraction stays", 1.5, 100, 1.5, 100},
        {"Segments 0", 1, 0, 1, 1},
        {"Segments negative", 1, -3, 1, 1},
        {"Segments beyond the file", 1, 1e9, 1, 999},
        {"near the end: moved back to end at the last sample", 950, 100, 900, 100},
        {"both too large", 5000, 5000, 1, 999},
        {"First sample not a number", NOT_A_NUMBER, 100, 1, 100},
        {"Segments not a number", 10, NOT_A_NUMBER, 10, 1},
        {"infinite First sample", std::numeric_limits<double>::infinity(), 10, 990, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wf_first_sample->real_value = c.first;
        wf_segments->real_value = c.segments;
        // Cleared for each case, so that the 1 expected below comes from this paint and not from
        // the one before.
        waveform_drawn = 0;
        paint();
        EXPECT_EQ(c.want_first, wf_first_sample->real_value);
        EXPECT_EQ(c.want_segments, wf_segments->real_value);
        EXPECT_EQ(1, waveform_drawn);
    }
}

// A paint can run while another procedure has wav_stream open (a message
// raises a window, whose canvas is painted): it reads through a stream of
// its own and leaves wav_stream, and where it stands, alone.
TEST_F(PaintTest, APaintLeavesAnOpenWavStreamAlone) {
    read("f.wav", riff(fmt_pcm(1, 8000, 16) + chunk("data", std::string(20000, '\x11'))));
    // The only 'b' stands at offset 5000, where the stream is placed, so reading it back checks
    // both the file and the position.
    ASSERT_TRUE(folder.write("other.bin", std::string(5000, 'a') + "b" + std::string(100, 'c')));
    wav_stream = std::fopen("other.bin", "rb");
    ASSERT_NE(nullptr, wav_stream);
    ASSERT_EQ(0, std::fseek(wav_stream, 5000, SEEK_SET));
    FILE* before = wav_stream;
    // Counted with other.bin already open, so it is in both counts and only a file left open by
    // the paint makes a difference.
    int descriptors = open_descriptors();

    paint();

    EXPECT_EQ(1, waveform_drawn);
    EXPECT_EQ(before, wav_stream);
    EXPECT_EQ(5000, std::ftell(wav_stream));
    EXPECT_EQ('b', std::fgetc(wav_stream));
    EXPECT_EQ(descriptors, open_descriptors());  // the paint's own file is closed
}

// 24- and 32-bit samples are shown by their top 16 bits: the picture of a
// wide file is that of the 16-bit file holding only those bits, whatever
// the bits below them.
TEST_F(PaintTest, WideSamplesShowByTheirTopSixteenBits) {
    std::string words;
    for (int n = 0; n < 3000; n++) {
        // In every 400 samples the first 50 alternate between the two 16-bit extremes, which gives
        // the limits -32768 and 32767 expected below; the rest follow a sine of amplitude 30000.
        int v = n % 400 < 50 ? (n % 2 ? 32767 : -32768) : (int)(30000 * std::sin(n * 0.05));
        words += u16((unsigned)v & 0xffff);
    }
    read("wide.wav", riff(fmt_pcm(1, 48000, 16) + chunk("data", words)));
    paint();
    // A copy is needed because the later paints draw over framebuffer.
    static Framebuffer sixteen_bits;
    sixteen_bits = framebuffer;
    // Without a real trace here, the comparisons below could pass on two empty plots.
    EXPECT_GT(trace_pixels(), 1000);
    for (int width : {3, 4}) {
        SCOPED_TRACE(width);
        std::string data;
        // Samples are stored low byte first, so the filler (one byte for width 3, two for width 4)
        // comes before the 16-bit word, which becomes the top bytes. The filler changes with n, so
        // any influence of the low bits would show.
        for (size_t n = 0; 2 * n < words.size(); n++)
            data += std::string(width - 2, (char)(n * 37 + 11)) + words.substr(2 * n, 2);
        // The name stays the same because it is drawn below the plot, and the whole screen is
        // compared.
        read("wide.wav", riff(fmt_pcm(1, 48000, 8 * width) + chunk("data", data)));
        EXPECT_EQ(-32768, wf_min_signal->real_value);
        EXPECT_EQ(32767, wf_max_signal->real_value);
        EXPECT_EQ(2999, wf_segments->real_value);
        paint();
        EXPECT_EQ(0,
                  std::memcmp(sixteen_bits.pixels, framebuffer.pixels, sizeof framebuffer.pixels));
    }
}

TEST_F(PaintTest, ApplyOnAClosedWaveformWindowPaintsItByOpeningIt) {
    read("f.wav", mono_8bit(500));
    close_frame(waveform_frame);
    open_frame(waveform_params_frame);
    // The test never calls paint itself, so the 1 expected below can only come from Apply opening
    // the window.
    waveform_drawn = 0;
    call_procedure(apply_waveform, wf_apply);
    EXPECT_TRUE(waveform_frame->is_open);
    EXPECT_EQ(waveform_frame, top_frame);
    EXPECT_FALSE(waveform_params_frame->is_open);
    EXPECT_FALSE(spectrogram_params_frame->is_open);
    EXPECT_EQ(1, waveform_drawn);
    EXPECT_EQ(WHITE, at(300, BOTTOM));
}

TEST_F(PaintTest, CopySpectrogramLimitsTakesItsStretchAndShowsIt) {
    read("f.wav", mono_8bit(500));
    sg_first_sample->real_value = 123;
    sg_segments->real_value = 45;
    // A value the copy must not touch: only First sample and Segments are taken over.
    wf_max_signal->real_value = 99;
    close_parameter_windows();
    call_procedure(copy_spectrogram_limits, wf_copy_spectrogram_limits);
    EXPECT_EQ(123, wf_first_sample->real_value);
    EXPECT_EQ(45, wf_segments->real_value);
    EXPECT_EQ(99, wf_max_signal->real_value);
    // The text is checked as well as the number, since a field can hold a new value before it is
    // drawn.
    EXPECT_STREQ("123", wf_first_sample->text);
    EXPECT_STREQ("45", wf_segments->text);
    EXPECT_EQ(waveform_params_frame, top_frame);
}

}  // namespace
