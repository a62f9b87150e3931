// "S" and a middle press over the waveform and over the spectrogram, in a
// whole session through the real toolkit with the real layout: the
// Spectrum window comes up on the block at the sample under the pointer,
// with the ranges the plot hands over.
#include "tests/app_fixture.h"

#include <string>

#include "app/base/palette.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "platform/script.h"
#include "spectrum/spectrum_params.h"
#include "tests/script_guard.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// Where each plot's canvas starts on the screen, and its plot area's first
// and last column (the start-up size of both canvases).
enum { CANVAS_X = 6, WAVEFORM_CANVAS_Y = 23, SPECTROGRAM_CANVAS_Y = 263 };
enum { LEFT = 65, RIGHT = 624 };

// The Apply buttons of Waveform Parameters and Spectrogram parameters.
const char* const WAVEFORM_APPLY = "click 20 124\n";
const char* const SPECTROGRAM_APPLY = "click 285 216\n";
const char* const READ = "click 23 43\n";
// Quit through the Options menu popped up over the Spectrum window.
const char* const QUIT = "click 160 150 right\nclick 200 240\n";

// The sample under screen column x of a plot showing samples first to
// first + segments over the plot area, as the plots map it.
unsigned long sample_under(int x, double first, double segments) {
    double scale = (RIGHT - LEFT) / segments;
    double offset = LEFT - scale * first;
    double s = (x - CANVAS_X - offset) / scale;
    return s < 0 ? 0 : (unsigned long)s;
}

struct HandoffSession : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        ASSERT_EQ(0, std::system("'" SONOLYX_BINARY_DIR "/make-samples' > /dev/null"));
    }

    void run(const std::string& script) {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        open_frame(spectrogram_frame);
        open_frame(waveform_frame);
        load_palette(sg_palette);
        std::string error;
        ASSERT_TRUE(script_load(script + QUIT, &error)) << error;
        ScriptGuard guard;
        main_loop(files_frame);
    }

    // The Spectrum window's title for the 256-sample block from n.
    static std::string title_for(unsigned long n) {
        return "Spectrum at samples " + std::to_string(n) + "-" + std::to_string(n + 255);
    }
};

// One press over the waveform at screen column x, then what the Spectrum
// window shows.
void expect_waveform_handoff(int x) {
    const unsigned long n = sample_under(x, 1, (double)sample_count - 1);
    EXPECT_EQ((double)n, sp_first_sample->real_value);
    EXPECT_TRUE(spectrum_frame->is_open);
    EXPECT_EQ(spectrum_frame, top_frame);
    EXPECT_FALSE(waveform_params_frame->is_open);
    EXPECT_FALSE(spectrogram_params_frame->is_open);
    EXPECT_EQ(HandoffSession::title_for(n), spectrum_frame->label);
    EXPECT_EQ(1, spectrum_drawn);
    // The waveform hands over the sample only: the spectrum keeps its ranges.
    EXPECT_EQ(0, sp_min_frequency->real_value);
    EXPECT_EQ(8000, sp_max_frequency->real_value);
}

TEST_F(HandoffSession, TheSKeyOverTheWaveform) {
    run(std::string(READ) + WAVEFORM_APPLY + "move 352 100\nkey S\n");
    expect_waveform_handoff(352);
}

TEST_F(HandoffSession, ALowerCaseSOverTheWaveform) {
    run(std::string(READ) + WAVEFORM_APPLY + "move 500 100\nkey s\n");
    expect_waveform_handoff(500);
}

TEST_F(HandoffSession, AMiddlePressOverTheWaveform) {
    run(std::string(READ) + WAVEFORM_APPLY + "click 352 100 middle\n");
    expect_waveform_handoff(352);
}

TEST_F(HandoffSession, OverTheSpectrogramTheRangesComeAlong) {
    // "+" over the spectrogram halves its frequency range first, so the
    // copied Maximum frequency differs from the spectrum's own.
    const int x = 400, y = 350;
    const std::string over = "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
    run(std::string(READ) + SPECTROGRAM_APPLY + over + "key +\nkey S\n");
    const unsigned long n = sample_under(x, 1, (double)sample_count - 1);
    EXPECT_EQ((double)n, sp_first_sample->real_value);
    EXPECT_EQ(title_for(n), spectrum_frame->label);
    EXPECT_EQ(spectrum_frame, top_frame);
    EXPECT_EQ(4000, sg_max_frequency->real_value);
    EXPECT_EQ(sg_min_frequency->real_value, sp_min_frequency->real_value);
    EXPECT_EQ(sg_max_frequency->real_value, sp_max_frequency->real_value);
    EXPECT_EQ(sg_min_amplitude->real_value, sp_min_amplitude->real_value);
    EXPECT_EQ(sg_max_amplitude->real_value, sp_max_amplitude->real_value);
    EXPECT_EQ(1, spectrum_drawn);
}

TEST_F(HandoffSession, LeftOfThePlotAreaTheBlockStartsAtTheFirstSample) {
    run(std::string(READ) + WAVEFORM_APPLY + "move 20 100\nkey S\n");
    // The hand-off gives sample 0; the spectrum's own correction brings the
    // field up to 1.
    EXPECT_EQ(1, sp_first_sample->real_value);
    EXPECT_EQ(title_for(1), spectrum_frame->label);
}

}  // namespace
