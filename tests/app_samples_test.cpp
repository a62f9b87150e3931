// The bundled sample files, as the generator writes them: what the reader
// reports for them, and that each shows what it is meant to.
#include "tests/app_fixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Runs the generator afresh in a folder of its own for each test, so the checks see what it writes
// now and not files kept from before. The && makes a failed cd give a nonzero status as well, and
// a failed assertion in SetUp keeps the test body from running.
struct SamplesTest : ::testing::Test {
    TempFolder folder;
    void SetUp() override {
        std::string command = "cd '" + folder.path + "' && '" SONOLYX_BINARY_DIR "/make-samples'";
        ASSERT_EQ(0, std::system(command.c_str()));
    }
    // A missing file is noted as a failure but the test goes on with the text read so far, so
    // callers assert the size before they index into it.
    std::string bytes(const char* name) {
        std::string b;
        EXPECT_TRUE(folder.read(name, &b)) << name;
        return b;
    }
};

// 44 bytes of headers and 35280 of data make the 35324 reported.
TEST_F(SamplesTest, ReadOnTheBundledFileGivesTheTypicalReport) {
    // The File name field starts with x.wav: Read alone reads it.
    std::string script = "click " + std::to_string(READ_X) + " " + std::to_string(READ_Y) + "\n";
    EXPECT_EQ(
        "Reading file x.wav:\n"
        "File size: 35324 bytes\n"
        "Chunk ID: fmt ; Size 16\n"
        "  Format tag 0001h:  WAVE_FORMAT_PCM\n"
        "  1 channels\n"
        "  11025 samples per second\n"
        "  11025 average bytes per second\n"
        "  Block align 1\n"
        "  8 bits per sample\n"
        "Chunk ID: data; Size 35280\n"
        "The file x.wav is valid\n",
        after_banner(run_session(folder, script)));
}

TEST_F(SamplesTest, TheSixteenBitFileIsValid) {
    std::string output = after_banner(run_session(folder, read_script("x16.wav")));
    EXPECT_NE(std::string::npos, output.find("  22050 samples per second\n"
                                             "  44100 average bytes per second\n"
                                             "  Block align 2\n"
                                             "  16 bits per sample\n"))
        << output;
    EXPECT_NE(std::string::npos, output.find("The file x16.wav is valid\n")) << output;
}

// The 8-bit file: loud tones first, a silence of exact zeros near the end.
TEST_F(SamplesTest, TheEightBitFileHasItsParts) {
    std::string wav = bytes("x.wav");
    ASSERT_EQ(44u + 35280u, wav.size());
    // The cast keeps bytes above 127 from turning negative where char is signed; taking off 128
    // puts silence at 0.
    auto sample = [&](int n) { return (int)(unsigned char)wav[44 + n] - 128; };
    int tone_peak = 0, noise_peak = 0, silent = 0;
    for (int n = 0; n < 8820; n++) tone_peak = std::max(tone_peak, std::abs(sample(n)));
    // Leaves out 200 samples at both ends of the noise, so its borders with the neighbouring parts
    // do not count. The part ends at 19845 + 6615 = 26460, where the silence begins.
    for (int n = 19845 + 200; n < 19845 + 6615 - 200; n++)
        noise_peak = std::max(noise_peak, std::abs(sample(n)));
    for (int n = 26460; n < 26460 + 4410; n++) silent += sample(n) == 0;
    EXPECT_GT(tone_peak, 80);
    EXPECT_GT(noise_peak, 20);
    EXPECT_LT(noise_peak, tone_peak);
    EXPECT_EQ(4410, silent);
}

// Runs a sine through the filter file's sections, read the way the filter
// reads them, and returns the output's peak in the second half.
double filter_gain(const std::string& text, double frequency, double rate) {
    std::istringstream in(text);
    std::string word;
    in >> std::ws;
    char sr[3] = {};
    // Reads exactly two characters, which the zeroed third ends as a string; the get after it
    // takes the one character that follows the mark.
    in.read(sr, 2);
    EXPECT_STREQ("SR", sr);
    in.get();
    double filter_rate = 0;
    int n = 0;
    in >> filter_rate >> word >> n;
    EXPECT_EQ(rate, filter_rate);
    EXPECT_EQ(4, n);
    double k[4][6] = {};
    // A wrong count is reported above but does not stop the function, so the bound of 4 keeps the
    // arrays from being overrun. The word before each number is read and dropped.
    for (int i = 0; i < n && i < 4; i++)
        for (int j = 0; j < 6; j++) in >> word >> k[i][j];
    EXPECT_FALSE(in.fail());
    double s1[4] = {}, s2[4] = {}, peak = 0;
    const int length = 8000;
    for (int t = 0; t < length; t++) {
        double x = std::sin(2 * M_PI * frequency * t / rate);
        // The sections run in series: the output y of one becomes the input x of the next, and
        // each keeps its two states between samples.
        for (int i = 0; i < n && i < 4; i++) {
            double A = k[i][0], C = k[i][1], F = k[i][2], L = k[i][3], B = k[i][4], H = k[i][5];
            double u = x + s1[i] + F * s2[i];
            double y = L * s1[i] + B * s2[i] - H * u;
            // The order matters: y is taken from the old states, and s1 adds the old s2 before s2
            // changes. Swapping the two updates would make another filter.
            s1[i] += C * s2[i];
            s2[i] -= A * u;
            x = y;
        }
        // The first half is left out so that the swing from the zero start can die away. The
        // input's peak is 1, so the output's peak is the gain itself.
        if (t >= length / 2) peak = std::max(peak, std::fabs(x));
    }
    return peak;
}

TEST_F(SamplesTest, TheFilterIsALowPass) {
    std::string text = bytes("filter1.mul");
    EXPECT_NEAR(1.0, filter_gain(text, 200, 11025), 0.02);
    EXPECT_NEAR(1.0, filter_gain(text, 440, 11025), 0.05);
    EXPECT_LT(filter_gain(text, 1200, 11025), 0.05);
    EXPECT_LT(filter_gain(text, 3000, 11025), 0.001);
}

TEST_F(SamplesTest, ThePaletteRunsFromBlackToWhiteGettingBrighter) {
    std::string p = bytes("sonolyx.xpl");
    ASSERT_EQ(768u, p.size());
    // The components lie in three runs of 256, not side by side: entry 5 is at bytes 5, 261 and
    // 517.
    auto component = [&](int run, int i) { return (int)(unsigned char)p[256 * run + i]; };
    // Starts below any brightness so that the black entry 0 passes; equal neighbours are allowed.
    double last = -1;
    for (int i = 0; i < 256; i++) {
        double brightness = 0.3 * component(0, i) + 0.59 * component(1, i) + 0.11 * component(2, i);
        EXPECT_GE(brightness, last) << "entry " << i;
        last = brightness;
    }
    for (int run = 0; run < 3; run++) {
        EXPECT_EQ(0, component(run, 0));
        EXPECT_EQ(255, component(run, 255));
    }
}

}  // namespace
