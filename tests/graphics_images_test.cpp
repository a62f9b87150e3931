// getimage, putimage and imagesize: the put operations and clipping at the
// screen edges (run under the sanitizer build to catch stray writes).
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/graphics_fixture.h"

using ImagesTest = GraphicsTest;

// Reads the two 32-bit integers at the start of a getimage buffer: width first, then height.
// memcpy avoids assuming that the byte vector is aligned for int32_t. The buffer must hold at
// least eight bytes, even for an image without pixels.
static void image_size(const std::vector<unsigned char>& image, int* w, int* h) {
    int32_t size[2];
    std::memcpy(size, image.data(), sizeof size);
    *w = size[0];
    *h = size[1];
}

TEST_F(ImagesTest, RoundTripThroughABuffer) {
    scribble_screen();
    // Both corners are inclusive, so the area is 29 - 10 + 1 = 20 wide and 34 - 20 + 1 = 15 high.
    // With the 8-byte header and one byte per pixel that makes 308 bytes.
    std::vector<unsigned char> image(imagesize(10, 20, 29, 34));
    EXPECT_EQ(image.size(), 8u + 20 * 15);
    getimage(10, 20, 29, 34, image.data());
    int w, h;
    image_size(image, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 15);
    cleardevice();
    putimage(100, 200, image.data(), COPY_PUT);
    int wrong = 0;
    // Each pixel is compared with the scribble value of its source position. The cast repeats the
    // wrap to one byte: source (29, 34) gives 203 + 442 = 645, stored as 133.
    for (int y = 0; y < 15; y++)
        for (int x = 0; x < 20; x++)
            wrong += pixel(100 + x, 200 + y) != (unsigned char)((10 + x) * 7 + (20 + y) * 13);
    EXPECT_EQ(wrong, 0);
    // The copied pattern can hold zeros itself, as at source (23, 27), where 161 + 351 = 512 wraps
    // to 0. The block's own zeros are therefore added to those of the 300-pixel-smaller rest of
    // the screen.
    EXPECT_EQ(count_colour(0),
              SCREEN_WIDTH * SCREEN_HEIGHT - 300 + count_colour(0, 100, 200, 119, 214));
}

TEST_F(ImagesTest, PutOperations) {
    struct Case {
        // With screen 0x3C and image 0xA5, XOR gives 0x99, OR 0xBD and AND 0x24. NOT_PUT inverts
        // the image alone, so the screen value plays no part: ~0xA5 is 0x5A in one byte.
        int op, screen, image, result;
    } cases[] = {
        {COPY_PUT, 0x3C, 0xA5, 0xA5}, {XOR_PUT, 0x3C, 0xA5, 0x99}, {OR_PUT, 0x3C, 0xA5, 0xBD},
        {AND_PUT, 0x3C, 0xA5, 0x24},  {NOT_PUT, 0x3C, 0xA5, 0x5A},
    };
    for (const Case& c : cases) {
        putpixel(0, 0, c.image);
        std::vector<unsigned char> image(imagesize(0, 0, 0, 0));
        getimage(0, 0, 0, 0, image.data());
        putpixel(5, 5, c.screen);
        putimage(5, 5, image.data(), c.op);
        EXPECT_EQ(pixel(5, 5), c.result) << "op " << c.op;
    }
}

TEST_F(ImagesTest, PutimageIgnoresTheWriteModeAndTheViewportClip) {
    setfillstyle(SOLID_FILL, RED);
    bar(0, 0, 9, 9);
    std::vector<unsigned char> image(imagesize(0, 0, 9, 9));
    getimage(0, 0, 9, 9, image.data());
    setwritemode(XOR_PUT);
    // The viewport moves the origin to (100, 100) and is only 5x5. Clipping to it would leave 25
    // red pixels, so the expected 100 shows that the whole 10x10 image was written.
    setviewport(100, 100, 104, 104, 1);
    putimage(0, 0, image.data(), COPY_PUT);  // viewport-relative, screen-clipped
    EXPECT_EQ(count_colour(RED, 100, 100, 109, 109), 100);
}

// The 10x10 pointer save under near the screen edges: the image keeps the
// on-screen part, and putting it back writes only on-screen pixels. An image
// cut at the top or left goes back at the clipped corner.
TEST_F(ImagesTest, ClippedAtTheScreenEdges) {
    struct Case {
        int x, y;
        // The part of the 10x10 request that lies on the screen. At x = 635 the columns 635 to 639
        // remain, so 5; at (-3, -4) columns 0 to 6 and rows 0 to 5 remain, so 7x6.
        int stored_w, stored_h;
    } cases[] = {
        {635, 470, 5, 10}, {630, 475, 10, 5}, {636, 477, 4, 3}, {700, 100, 0, 0}, {-3, -4, 7, 6}};
    for (const Case& c : cases) {
        scribble_screen();
        std::vector<unsigned char> image(imagesize(c.x, c.y, c.x + 9, c.y + 9));
        getimage(c.x, c.y, c.x + 9, c.y + 9, image.data());
        int w, h;
        image_size(image, &w, &h);
        EXPECT_EQ(w, c.stored_w) << c.x << "," << c.y;
        EXPECT_EQ(h, c.stored_h) << c.x << "," << c.y;
        int x0 = c.x < 0 ? 0 : c.x, y0 = c.y < 0 ? 0 : c.y;
        putimage(x0, y0, image.data(), XOR_PUT);  // the image on itself: zeros
        int wrong = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                // For an empty image w and h are 0, so no pixel counts as inside and the whole
                // scribble must survive the put.
                bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                wrong += pixel(x, y) != (inside ? 0 : (unsigned char)(x * 7 + y * 13));
            }
        EXPECT_EQ(wrong, 0) << c.x << "," << c.y;
    }
}

TEST_F(ImagesTest, BigImagePutPastEveryEdge) {
    setfillstyle(SOLID_FILL, CYAN);
    bar(0, 0, 99, 99);
    std::vector<unsigned char> image(imagesize(0, 0, 99, 99));
    getimage(0, 0, 99, 99, image.data());
    cleardevice();
    // The first two positions leave 50x50 pixels each, (-99, 470) leaves one column of 10 rows and
    // (639, -99) a single pixel. The last three miss the screen by exactly one pixel and add
    // nothing. The visible pieces do not overlap, so their areas can be summed.
    const int positions[][2] = {{-50, -50}, {590, 430}, {-99, 470}, {639, -99},
                                {640, 0},   {0, 480},   {-100, 0}};
    for (const auto& p : positions) putimage(p[0], p[1], image.data(), COPY_PUT);
    EXPECT_EQ(count_colour(CYAN), 50 * 50 * 2 + 1 * 10 + 1 * 1);
}

TEST_F(ImagesTest, MalformedHeaderIsIgnored) {
    // The array holds a header and no pixel data, so a put that trusted these sizes would read
    // past its end.
    int32_t bad[2] = {-5, 100000};
    putimage(0, 0, bad, COPY_PUT);
    putimage(0, 0, nullptr, COPY_PUT);
    EXPECT_EQ(count_colour(0), SCREEN_WIDTH * SCREEN_HEIGHT);
}
