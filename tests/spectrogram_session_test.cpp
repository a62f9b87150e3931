// The spectrogram in whole sessions of the program: read a file, press
// Apply in Spectrogram parameters, then keys and drags over the canvas, the
// screen taken as pictures.
#include "tests/app_fixture.h"

#include <cmath>
#include <string>

#include "tests/screen_fixture.h"

namespace {

// Screen rows and columns of the Spectrogram canvas's drawing coordinates.
enum { CANVAS_X = 6, CANVAS_Y = 263 };
enum { APPLY_X = 290, APPLY_Y = 216 };

// A palette whose ramp colours are none of the 16 standard ones: entry j is
// red j, green 255 - j, blue 100.
std::string ramp_palette() {
    std::string p(768, '\0');
    for (int j = 0; j < 256; j++) {
        p[j] = (char)j;
        p[256 + j] = (char)(255 - j);
        p[512 + j] = (char)100;
    }
    return p;
}

// A shot, read at the canvas's places.
struct Picture {
    RgbPicture shot;
    bool load(const std::string& path) { return shot.load(path); }
    const unsigned char* at(int x, int y) const { return shot.at(CANVAS_X + x, CANVAS_Y + y); }
    // The ramp level 0..255 of a canvas pixel in a magnitude colour, or -1.
    int level(int x, int y) const {
        const unsigned char* p = at(x, y);
        if (p[2] != 25 * 255 / 63) return -1;
        return p[0] * 63 / 255 * 4;
    }
    bool white(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    bool light_grey(int x, int y) const {
        const unsigned char* p = at(x, y);
        return p[0] == 42 * 255 / 63 && p[1] == 42 * 255 / 63 && p[2] == 42 * 255 / 63;
    }
    int count_grey() const {
        int n = 0;
        for (int y = 3; y <= 201; y++)
            for (int x = 66; x <= 624; x++) n += light_grey(x, y);
        return n;
    }
};

std::string sinusoid_file(double frequency, double amplitude, uint32_t rate, size_t count) {
    std::string data;
    for (size_t i = 0; i < count; i++)
        data += u16((unsigned short)(short)std::lround(
            amplitude * std::sin(2 * M_PI * frequency * (double)i / rate)));
    return riff(fmt_pcm(1, rate, 16) + chunk("data", data));
}

struct SpectrogramSession : ::testing::Test {
    TempFolder folder;
    void SetUp() override {
        ASSERT_TRUE(folder.write("sonolyx.xpl", ramp_palette()));
        ASSERT_TRUE(folder.write("tone.wav", sinusoid_file(1000, 16384, 8000, 40000)));
    }
    std::string start() const { return read_script("tone.wav") + "click 290 216\n"; }
    void run(const std::string& script, std::string* output = nullptr) {
        int status = -1;
        std::string out = run_session(folder, script, &status);
        EXPECT_EQ(0, status);
        if (output) *output = out;
    }
    // The band's row: the brightest row of a column of the plot area.
    static int band_row(const Picture& p, int x) {
        int best = -1, row = -1;
        for (int y = 3; y < 201; y++)
            if (p.level(x, y) > best) best = p.level(x, y), row = y;
        return row;
    }
};

TEST_F(SpectrogramSession, ApplyDrawsTheToneAsABrightBandUnderTheAxes) {
    std::string output;
    run(start() + "shot apply.png\n", &output);
    EXPECT_EQ(std::string::npos, output.find("not found"));
    Picture p;
    ASSERT_TRUE(p.load(folder.file("apply.png"))) << IMG_GetError();
    // 1000 Hz of 0..8000 Hz on rows 201 up to 3 is row 176 (its bin's cell
    // covers rows 175 and 176).
    for (int x : {100, 300, 600}) {
        int row = band_row(p, x);
        EXPECT_GE(row, 175) << x;
        EXPECT_LE(row, 176) << x;
        EXPECT_GT(p.level(x, row), 200) << x;
        EXPECT_LT(p.level(x, 120), 120) << x;  // quiet bins, below the band
    }
    // Above the Nyquist frequency (row 102 for 4000 Hz) no bin reaches.
    EXPECT_EQ(-1, p.level(300, 60));
    EXPECT_TRUE(p.white(300, 201));  // the time axis
    EXPECT_TRUE(p.white(65, 100));   // the frequency axis
    EXPECT_GT(p.count_grey(), 100);  // the grid over the cells
}

TEST_F(SpectrogramSession, KeysOverTheCanvas) {
    // Plus halves the frequency range (the band moves up), G takes the grid
    // away, space writes the read-out at the top left.
    run(start() +
        "move 300 400\nkey +\nshot plus.png\nkey g\nshot grid.png\nkey Space\n"
        "shot readout.png\n");
    Picture plus, grid, readout;
    ASSERT_TRUE(plus.load(folder.file("plus.png")));
    ASSERT_TRUE(grid.load(folder.file("grid.png")));
    ASSERT_TRUE(readout.load(folder.file("readout.png")));
    int row = band_row(plus, 300);
    EXPECT_GE(row, 150);  // 1000 Hz of 0..4000 Hz: row 151
    EXPECT_LE(row, 151);
    EXPECT_GT(plus.count_grey(), 100);
    EXPECT_EQ(0, grid.count_grey());
    int text = 0;
    for (int y = 3; y <= 10; y++)
        for (int x = 66; x <= 305; x++) text += readout.white(x, y);
    EXPECT_GT(text, 40);
}

TEST_F(SpectrogramSession, DraggingABandZoomsIntoIt) {
    // From about 500 to 1500 Hz over the middle of the file: the cell of the
    // tone's bin (1000 to 1031 Hz) moves to the middle of the plot, rows 94
    // to 100.
    int top = CANVAS_Y + 201 - 198 * 1500 / 8000, bottom = CANVAS_Y + 201 - 198 * 500 / 8000;
    run(start() + "drag 200 " + std::to_string(top) + " 400 " + std::to_string(bottom) +
        "\nshot zoom.png\n");
    Picture p;
    ASSERT_TRUE(p.load(folder.file("zoom.png")));
    int row = band_row(p, 300);
    EXPECT_GE(row, 93);
    EXPECT_LE(row, 101);
}

TEST_F(SpectrogramSession, AFileThatEndsEarly) {
    // A file whose data chunk runs past the end of the file is drawn over
    // the samples that are there: the tone reaches the right edge.
    std::string tone = sinusoid_file(1000, 16384, 8000, 40000);
    ASSERT_TRUE(folder.write("short.wav", tone.substr(0, tone.size() / 2)));
    std::string output;
    run(read_script("short.wav") + "click 290 216\nshot short.png\n", &output);
    Picture p;
    ASSERT_TRUE(p.load(folder.file("short.png")));
    int row = band_row(p, 150);
    EXPECT_GE(row, 175);
    EXPECT_LE(row, 176);
    EXPECT_GT(p.level(500, 176), 100);
    EXPECT_NE(std::string::npos,
              output.find("Only 39978 bytes of it are in the file: 19989 samples\n"))
        << output;
}

}  // namespace
