// Shared set-up for the drawing layer tests: a fresh graphics mode per test
// and small pixel queries over the framebuffer.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/framebuffer.h"
#include "platform/graphics.h"

struct GraphicsTest : ::testing::Test {
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(graphresult(), grOk);
    }
};

// Number of pixels of colour c in the screen rectangle (inclusive).
inline int count_colour(int c, int x0 = 0, int y0 = 0, int x1 = SCREEN_WIDTH - 1,
                        int y1 = SCREEN_HEIGHT - 1) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) n += framebuffer.pixels[y][x] == c;
    return n;
}

inline int pixel(int x, int y) { return framebuffer.pixels[y][x]; }

// The bounding box of all non-zero pixels; false when there are none.
struct Box {
    int x0, y0, x1, y1;
};
inline bool ink_box(Box* box) {
    bool any = false;
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) {
            if (!framebuffer.pixels[y][x]) continue;
            if (!any) *box = {x, y, x, y};
            any = true;
            if (x < box->x0) box->x0 = x;
            if (x > box->x1) box->x1 = x;
            if (y < box->y0) box->y0 = y;
            if (y > box->y1) box->y1 = y;
        }
    return any;
}

// Fills the screen with varied colours, so XOR and put operations show.
inline void scribble_screen() {
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++)
            framebuffer.pixels[y][x] = (unsigned char)(x * 7 + y * 13);
}
