// The magnitude colour ramp: palette entries 16 to 255 from the palette file
// or the grey ramp; entries 0 to 15 never change.
#include "tests/app_fixture.h"

#include <cstring>
#include <string>

#include "app/base/palette.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "toolkit/events.h"

namespace {

std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

struct PaletteTest : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};
    unsigned char standard[16][3];

    void SetUp() override {
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        std::memcpy(standard, framebuffer.palette, sizeof standard);
    }
    void TearDown() override {
        EXPECT_EQ(0, std::memcmp(standard, framebuffer.palette, sizeof standard))
            << "colours 0 to 15 changed";
    }
    void expect_colour(int c, int r, int g, int b) {
        EXPECT_EQ(r, framebuffer.palette[c][0]) << "colour " << c;
        EXPECT_EQ(g, framebuffer.palette[c][1]) << "colour " << c;
        EXPECT_EQ(b, framebuffer.palette[c][2]) << "colour " << c;
    }
};

TEST_F(PaletteTest, BlackAndWhiteIsAGreyRamp) {
    sg_palette->value = 2;
    load_palette(sg_palette);
    expect_colour(16, 0, 0, 0);
    expect_colour(135, 31, 31, 31);
    expect_colour(255, 63, 63, 63);
    EXPECT_EQ("", transcript);
}

TEST_F(PaletteTest, ColourComesFromTheFilesThreeRuns) {
    // Reds run 0..255, greens and blues are 0: black to bright red.
    std::string bytes(768, '\0');
    for (int i = 0; i < 256; i++) bytes[i] = (char)i;
    bytes += std::string(100, '\x7f');  // ignored
    ASSERT_TRUE(folder.write("sonolyx.xpl", bytes));
    load_palette(sg_palette);
    expect_colour(16, 0, 0, 0);
    expect_colour(135, 31, 0, 0);
    expect_colour(255, 63, 0, 0);
    EXPECT_EQ("", transcript);
}

TEST_F(PaletteTest, AShortFileFillsWhatItCoversAndTheGreyRampTheRest) {
    // All 256 reds at full, then the file ends in the greens.
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(256 + 10, '\xff')));
    load_palette(sg_palette);
    expect_colour(16, 63, 63, 0);    // entry 0: green from the file
    expect_colour(255, 63, 63, 63);  // entry 255: green and blue from the ramp
    expect_colour(135, 63, 31, 31);
}

TEST_F(PaletteTest, AMissingFileIsReportedAndTheRampStillSet) {
    load_palette(sg_palette);
    EXPECT_EQ("Palette file sonolyx.xpl not found\n", transcript);
    expect_colour(135, 31, 31, 31);
}

}  // namespace
