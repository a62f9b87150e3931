// C over the waveform and the spectrogram in whole sessions of the program:
// the plot steps through the mix of a file's channels and each channel and
// repaints, the name under the plot says which, and the spectrum's listing
// follows the same choice. The screen is taken as pictures by the session
// runner.
#include "tests/app_fixture.h"

#include <cmath>
#include <string>

#include "tests/screen_fixture.h"

namespace {

// Screen places: the canvases' drawing origins, the Apply buttons of
// Waveform Parameters and Spectrogram parameters.
enum { CANVAS_X = 6, WAVEFORM_Y = 23, SPECTROGRAM_Y = 263 };
const char* const WAVEFORM_APPLY = "click 20 124\n";
const char* const SPECTROGRAM_APPLY = "click 290 216\n";
// The plot area's rows and the row of the labels under it (both plots).
enum { TOP = 3, BOTTOM = 201, LABEL_ROW = 203 };

// A shot, read at the places of one canvas.
struct Picture {
    RgbPicture shot;
    int origin_y = WAVEFORM_Y;
    bool load(const std::string& path, int canvas_y) {
        origin_y = canvas_y;
        return shot.load(path);
    }
    const unsigned char* at(int x, int y) const { return shot.at(CANVAS_X + x, origin_y + y); }
    bool white(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    // The ramp level 0..255 of a pixel in a magnitude colour, or -1 (the
    // palette below).
    int level(int x, int y) const {
        const unsigned char* p = at(x, y);
        if (p[2] != 25 * 255 / 63) return -1;
        return p[0] * 63 / 255 * 4;
    }
    // The rows of the plot area where a column is white.
    std::vector<int> white_rows(int x) const {
        std::vector<int> rows;
        for (int y = TOP; y < BOTTOM; y++)
            if (white(x, y)) rows.push_back(y);
        return rows;
    }
    // The white pixels of the label row under the plot, across the canvas.
    std::string label_row() const {
        std::string s;
        for (int y = LABEL_ROW; y < LABEL_ROW + 8; y++)
            for (int x = 0; x < 628; x++) s += white(x, y) ? '#' : '.';
        return s;
    }
};

// A palette whose ramp colours are none of the 16 standard ones.
std::string ramp_palette() {
    std::string p(768, '\0');
    for (int j = 0; j < 256; j++) {
        p[j] = (char)j;
        p[256 + j] = (char)(255 - j);
        p[512 + j] = (char)100;
    }
    return p;
}

// The waveform's row of value v with the limits Read sets for a 16-bit
// file (-32768 at row BOTTOM, 32767 at row TOP), as the plot truncates it.
int waveform_row(double v) {
    double ys = (BOTTOM - TOP) / (-32768.0 - 32767.0);
    double yo = BOTTOM - ys * -32768.0;
    return (int)(ys * v + yo);
}

// A file of two channels of 16-bit samples, one value pair a frame.
std::string stereo_file(size_t frames, short (*left)(size_t), short (*right)(size_t)) {
    std::string data;
    for (size_t i = 0; i < frames; i++)
        data += u16((unsigned short)left(i)) + u16((unsigned short)right(i));
    return riff(fmt_pcm(2, 8000, 16) + chunk("data", data));
}

struct ChannelSession : ::testing::Test {
    TempFolder folder;
    void SetUp() override { ASSERT_TRUE(folder.write("sonolyx.xpl", ramp_palette())); }
    std::string run(const std::string& script) {
        int status = -1;
        std::string out = after_banner(run_session(folder, script + "quit\n", &status));
        EXPECT_EQ(0, status);
        return out;
    }
    bool same_file(const std::string& a, const std::string& b) const {
        std::string x, y;
        return folder.read(a, &x) && folder.read(b, &y) && x == y && !x.empty();
    }
};

}  // namespace

TEST_F(ChannelSession, CStepsTheWaveformThroughTheMixAndEachChannel) {
    // Channel 1 holds 16000, channel 2 -8000: the mix is 4000.
    ASSERT_TRUE(folder.write("s.wav", stereo_file(
                                          2000, [](size_t) -> short { return 16000; },
                                          [](size_t) -> short { return -8000; })));
    std::string said = run(read_script("s.wav") + WAVEFORM_APPLY +
                           "move 300 120\nshot mix.png\nkey c\nshot one.png\nkey c\n"
                           "shot two.png\nkey C\nshot back.png\n"
                           // Channel 2 again, then the spectrum's listing.
                           "key c\nkey c\n"
                           "click 160 150 right\nclick 200 193\nclick 318 124\n");
    EXPECT_NE(std::string::npos,
              said.find("2 channels: the plots show their mix (C picks a channel)\n"));
    const struct {
        const char* shot;
        double value;
    } steps[] = {{"mix.png", 4000}, {"one.png", 16000}, {"two.png", -8000}, {"back.png", 4000}};
    std::string labels[4];
    for (int i = 0; i < 4; i++) {
        Picture p;
        ASSERT_TRUE(p.load(folder.file(steps[i].shot), WAVEFORM_Y)) << IMG_GetError();
        // Columns away from the pointer, which the pictures show.
        for (int x : {100, 200, 500})
            EXPECT_EQ(std::vector<int>{waveform_row(steps[i].value)}, p.white_rows(x))
                << steps[i].shot << ", column " << x;
        labels[i] = p.label_row();
    }
    // The name under the plot changes with each step and comes back.
    EXPECT_NE(labels[0], labels[1]);
    EXPECT_NE(labels[1], labels[2]);
    EXPECT_NE(labels[0], labels[2]);
    EXPECT_TRUE(same_file("mix.png", "back.png"));
    // The listing reads channel 2 and says so.
    EXPECT_NE(std::string::npos,
              said.find("Signal at samples 1-256 [2/2]\nf[0]=-8000\nf[1]=-8000\n"))
        << said;
    EXPECT_NE(std::string::npos, said.find("Spectrum at samples 1-256 [2/2]\nF[0]: -8000 0j"))
        << said;
}

// A mono file shows what it always did until C is pressed; C shows the
// same samples as channel 1 of 1, and a second C puts the picture back
// byte for byte.
TEST_F(ChannelSession, CoverAMonoFileOnlyNamesTheChannel) {
    ASSERT_TRUE(folder.write("m.wav", mono_16bit(std::vector<short>(1500, -12000), 8000)));
    std::string said = run(read_script("m.wav") + WAVEFORM_APPLY +
                           "move 300 120\nshot mix.png\nkey c\nshot one.png\nkey c\n"
                           "shot back.png\n");
    EXPECT_EQ(std::string::npos, said.find("channels:")) << said;
    Picture mix, one;
    ASSERT_TRUE(mix.load(folder.file("mix.png"), WAVEFORM_Y));
    ASSERT_TRUE(one.load(folder.file("one.png"), WAVEFORM_Y));
    EXPECT_EQ(std::vector<int>{waveform_row(-12000)}, one.white_rows(200));
    EXPECT_EQ(mix.white_rows(200), one.white_rows(200));
    EXPECT_NE(mix.label_row(), one.label_row());
    EXPECT_TRUE(same_file("mix.png", "back.png"));
}

// Over the spectrogram C steps the same choice: a 1000 Hz tone in channel
// 1 and a 3000 Hz tone in channel 2 show both in the mix, one at a time.
TEST_F(ChannelSession, CStepsTheSpectrogramThroughTheChannels) {
    ASSERT_TRUE(folder.write(
        "t.wav",
        stereo_file(
            40000,
            [](size_t i) -> short { return (short)std::lround(12000 * std::sin(M_PI * i / 4)); },
            [](size_t i) -> short {
                return (short)std::lround(12000 * std::sin(3 * M_PI * i / 4));
            })));
    run(read_script("t.wav") + SPECTROGRAM_APPLY +
        "move 300 400\nshot mix.png\nkey c\nshot one.png\nkey c\nshot two.png\n");
    // 0..8000 Hz on rows 201 up to 3: 1000 Hz near row 176, 3000 Hz near 127.
    auto loudest = [](const Picture& p, int x, int row) {
        int best = -1;
        for (int y = row - 2; y <= row + 2; y++) best = std::max(best, p.level(x, y));
        return best;
    };
    Picture mix, one, two;
    ASSERT_TRUE(mix.load(folder.file("mix.png"), SPECTROGRAM_Y));
    ASSERT_TRUE(one.load(folder.file("one.png"), SPECTROGRAM_Y));
    ASSERT_TRUE(two.load(folder.file("two.png"), SPECTROGRAM_Y));
    for (int x : {100, 300, 600}) {
        EXPECT_GT(loudest(mix, x, 176), 150) << x;
        EXPECT_GT(loudest(mix, x, 127), 150) << x;
        EXPECT_GT(loudest(one, x, 176), 150) << x;
        EXPECT_LT(loudest(one, x, 127), 100) << x;
        EXPECT_LT(loudest(two, x, 176), 100) << x;
        EXPECT_GT(loudest(two, x, 127), 150) << x;
    }
    EXPECT_NE(mix.label_row(), one.label_row());
    EXPECT_NE(one.label_row(), two.label_row());
}
