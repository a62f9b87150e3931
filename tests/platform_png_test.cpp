// The screen written as a PNG through the palette, read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "tests/screen_fixture.h"

namespace {

TEST(DisplayPng, PixelsComeBackInThePalettesColours) {
    framebuffer.palette[3][0] = 0;
    framebuffer.palette[3][1] = 42;
    framebuffer.palette[3][2] = 63;
    framebuffer.pixels[0][0] = 0;
    // The framebuffer is indexed row first, so this is the point that shot.at(630, 470) reads
    // back. Unequal coordinates near the far corner would show swapped axes or a picture cut
    // short.
    framebuffer.pixels[470][630] = 3;
    std::string path = testing::TempDir() + "sonolyx_png_test.png";
    ASSERT_TRUE(display_save_png(path.c_str()));

    RgbPicture shot;
    ASSERT_TRUE(shot.load(path)) << IMG_GetError();
    EXPECT_EQ(SCREEN_WIDTH, shot.width);
    ASSERT_EQ(SCREEN_HEIGHT, shot.height);
    const unsigned char* p = shot.at(630, 470);
    // 6-bit components scaled to 8 bits: c * 255 / 63.
    EXPECT_EQ(0, p[0]);
    // In whole numbers 42 * 255 / 63 is 170, and the highest component, 63, becomes 255.
    EXPECT_EQ(42 * 255 / 63, p[1]);
    EXPECT_EQ(255, p[2]);
    std::remove(path.c_str());
}

// The folder does not exist, so no file can be created there and the result must be false.
TEST(DisplayPng, AnUnwritablePathFails) {
    EXPECT_FALSE(display_save_png("/nonexistent-folder/shot.png"));
}

}  // namespace
