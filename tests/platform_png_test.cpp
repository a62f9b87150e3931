// The screen written as a PNG through the palette, read back.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/framebuffer.h"

namespace {

// Fills a few framebuffer entries, has display_save_png write the screen to a temporary file, and
// loads that file again to compare its size and one pixel's colour. The second test gives it a
// path in a folder that does not exist and expects false.
TEST(DisplayPng, PixelsComeBackInThePalettesColours) {
    framebuffer.palette[3][0] = 0;
    framebuffer.palette[3][1] = 42;
    framebuffer.palette[3][2] = 63;
    framebuffer.pixels[0][0] = 0;
    framebuffer.pixels[470][630] = 3;
    std::string path = testing::TempDir() + "sonolyx_png_test.png";
    ASSERT_TRUE(display_save_png(path.c_str()));

    SDL_Surface* image = IMG_Load(path.c_str());
    ASSERT_NE(nullptr, image) << IMG_GetError();
    EXPECT_EQ(SCREEN_WIDTH, image->w);
    EXPECT_EQ(SCREEN_HEIGHT, image->h);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_NE(nullptr, rgb);
    // Rows are pitch bytes apart, which may be more than three times the width, so the row offset
    // uses pitch and only the column uses 3.
    const Uint8* p = static_cast<const Uint8*>(rgb->pixels) + 470 * rgb->pitch + 630 * 3;
    // 6-bit components scaled to 8 bits: c * 255 / 63.
    EXPECT_EQ(0, p[0]);
    // 42 * 255 / 63 is exactly 170.
    EXPECT_EQ(42 * 255 / 63, p[1]);
    EXPECT_EQ(255, p[2]);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(image);
    std::remove(path.c_str());
}

TEST(DisplayPng, AnUnwritablePathFails) {
    EXPECT_FALSE(display_save_png("/nonexistent-folder/shot.png"));
}

}  // namespace
