// Lines and rectangles: inclusive end points, Bresenham pixels whatever the
// clipping, line styles, thickness and XOR.
#include <vector>

#include "tests/graphics_fixture.h"

using LinesTest = GraphicsTest;

// Copies the framebuffer row by row into one flat vector, so pixel (x, y) is found at y *
// SCREEN_WIDTH + x. The copy stays valid after cleardevice, which lets a test compare two
// drawings.
static std::vector<unsigned char> snapshot() {
    const unsigned char* p = &framebuffer.pixels[0][0];
    return std::vector<unsigned char>(p, p + sizeof framebuffer.pixels);
}

TEST_F(LinesTest, EndPointsAreInclusive) {
    struct Case {
        // The expected count is the longer of the two axis distances plus one, because both ends
        // are drawn. From (20, 0) to (0, 7) the distances are 20 and 7, which gives 21 pixels.
        int x1, y1, x2, y2, pixels;
    } cases[] = {
        {0, 0, 9, 0, 10},  {9, 0, 0, 0, 10}, {5, 5, 5, 5, 1},
        {3, 10, 3, 1, 10}, {0, 0, 9, 9, 10}, {20, 0, 0, 7, 21},
    };
    for (const Case& c : cases) {
        cleardevice();
        line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(count_colour(WHITE), c.pixels)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(pixel(c.x1, c.y1), WHITE);
        EXPECT_EQ(pixel(c.x2, c.y2), WHITE);
    }
}

// A line partly off the screen draws exactly the on-screen pixels of the
// same line moved fully on screen, in the same pattern phase: clipping does
// not bend the line or shift its dots.
TEST_F(LinesTest, ClippedLinesKeepTheirPixelsAndPattern) {
    struct Case {
        int x1, y1, x2, y2;  // on screen
        int dx, dy;          // shift that pushes part of it off
    } cases[] = {
        {10, 20, 600, 300, -300, 0},  {10, 20, 600, 300, 200, 150},
        {600, 5, 30, 470, 100, -200}, {320, 10, 330, 470, 0, -300},
        {50, 400, 590, 380, -80, 90}, {100, 100, 537, 101, -350, -100},
    };
    // A broken pattern is needed here: with a solid line, dots that start at the wrong phase after
    // clipping would go unnoticed.
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    for (const Case& c : cases) {
        cleardevice();
        line(c.x1, c.y1, c.x2, c.y2);
        std::vector<unsigned char> reference = snapshot();
        cleardevice();
        line(c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy);
        int mismatches = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                // Maps a screen pixel back to its place in the unshifted drawing. With dx = -300,
                // screen column 0 corresponds to reference column 300, while column 340 maps to
                // 640, which is off the screen. Such pixels must be 0, because the reference line
                // lies wholly on the screen.
                int rx = x - c.dx, ry = y - c.dy;
                bool on = rx >= 0 && rx < SCREEN_WIDTH && ry >= 0 && ry < SCREEN_HEIGHT;
                int expected = on ? reference[ry * SCREEN_WIDTH + rx] : 0;
                mismatches += pixel(x, y) != expected;
            }
        EXPECT_EQ(mismatches, 0) << "line " << c.x1 << "," << c.y1 << " shifted " << c.dx << ","
                                 << c.dy;
    }
}

// The same holds for a small clipping viewport inside the screen.
TEST_F(LinesTest, ViewportClipMatchesUnclippedLine) {
    const int lines[][4] = {
        {0, 0, 639, 479}, {639, 0, 0, 300}, {100, 479, 140, 0}, {0, 250, 639, 260}};
    setlinestyle(CENTER_LINE, 0, NORM_WIDTH);
    for (const auto& l : lines) {
        cleardevice();
        line(l[0], l[1], l[2], l[3]);
        std::vector<unsigned char> reference = snapshot();
        cleardevice();
        // Drawing coordinates are relative to the viewport, so its corner (200, 150) is subtracted
        // from both end points. The line then covers the same absolute pixels as the reference,
        // cut to the viewport.
        setviewport(200, 150, 420, 330, 1);
        line(l[0] - 200, l[1] - 150, l[2] - 200, l[3] - 150);
        // Back to the full screen, or the next case's reference line would itself be offset and
        // clipped.
        setviewport(0, 0, 639, 479, 1);
        int mismatches = 0;
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            for (int x = 0; x < SCREEN_WIDTH; x++) {
                // The viewport's right and bottom edges belong to it, hence the <= comparisons.
                // Outside it the screen must still be clear.
                bool inside = x >= 200 && x <= 420 && y >= 150 && y <= 330;
                mismatches += pixel(x, y) != (inside ? reference[y * SCREEN_WIDTH + x] : 0);
            }
        EXPECT_EQ(mismatches, 0) << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
    }
}

TEST_F(LinesTest, StylePatternsRunFromBit15AndRestartPerLine) {
    struct Case {
        int style;
        // Only the USERBIT_LINE case passes a pattern of its own here; the named styles pass 0 and
        // must still produce their fixed bits.
        unsigned user;
        unsigned bits;
    } cases[] = {
        {DOTTED_LINE, 0, 0xCCCC},
        {CENTER_LINE, 0, 0xFC78},
        {DASHED_LINE, 0, 0xF8F8},
        {USERBIT_LINE, 0x8001, 0x8001},
    };
    for (const Case& c : cases) {
        cleardevice();
        setlinestyle(c.style, c.user, NORM_WIDTH);
        line(0, 0, 31, 0);
        line(40, 3, 40, 34);  // vertical, a new line: the pattern starts again
        for (int i = 0; i < 32; i++) {
            // Pixel 0 takes bit 15, pixel 15 takes bit 0, and pixel 16 starts again at bit 15.
            // With 0x8001 the lit pixels are therefore 0, 15, 16 and 31. The 32 pixels cover two
            // full periods.
            int on = (c.bits >> (15 - (i & 15))) & 1;
            EXPECT_EQ(pixel(i, 0), on ? WHITE : 0) << "style " << c.style << " pixel " << i;
            EXPECT_EQ(pixel(40, 3 + i), on ? WHITE : 0) << "style " << c.style << " pixel " << i;
        }
    }
}

TEST_F(LinesTest, ThickLinesAreThreePixelsAcrossTheMajorAxis) {
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(10, 10, 29, 10);
    // Twenty columns of three rows give 60. Finding the same 60 within rows 9 to 11 proves that
    // the thickness lies one pixel to each side of the given row and that the ends are not
    // extended.
    EXPECT_EQ(count_colour(WHITE), 60);
    EXPECT_EQ(count_colour(WHITE, 10, 9, 29, 11), 60);
    cleardevice();
    line(50, 10, 50, 29);
    EXPECT_EQ(count_colour(WHITE, 49, 10, 51, 29), 60);
    cleardevice();
    line(100, 100, 120, 110);  // x-major: three rows per column
    // Counts down the full screen height, so a pixel astray above or below the line would also
    // raise the count for its column.
    for (int x = 100; x <= 120; x++) EXPECT_EQ(count_colour(WHITE, x, 0, x, 479), 3) << x;
}

TEST_F(LinesTest, XorTwiceRestoresTheScreen) {
    struct Case {
        const char* what;
        int thickness, style;
    } cases[] = {
        {"thin solid", NORM_WIDTH, SOLID_LINE},
        {"thin dotted", NORM_WIDTH, DOTTED_LINE},
        {"thick solid", THICK_WIDTH, SOLID_LINE},
        {"thick dashed", THICK_WIDTH, DASHED_LINE},
    };
    for (const Case& c : cases) {
        // XOR has to restore arbitrary values, not just a clear screen. A pixel v becomes v ^ 0x5A
        // and then v again after the same drawing is repeated, so the two snapshots must be equal
        // byte for byte.
        scribble_screen();
        std::vector<unsigned char> before = snapshot();
        setwritemode(XOR_PUT);
        setlinestyle(c.style, 0, c.thickness);
        setcolor(0x5A);
        for (int pass = 0; pass < 2; pass++) {
            line(5, 5, 300, 200);
            line(600, 10, 610, 470);
            // Runs off the screen at both ends, so clipped drawing must also touch the same pixels
            // on each pass.
            line(-50, 300, 700, 300);
            rectangle(100, 100, 200, 150);
            rectangle(300, 300, 301, 301);  // tiny: corners shared by every side
            rectangle(400, 50, 400, 90);    // degenerate: one column
        }
        setwritemode(COPY_PUT);
        EXPECT_TRUE(snapshot() == before) << c.what;
    }
}

TEST_F(LinesTest, RectangleDrawsEachOutlinePixelOnce) {
    struct Case {
        // The thin 10x5 rectangle has two rows of 10 and two sides of 3 between them, 26 in all.
        // The thick 20x20 outline reaches one pixel outwards and inwards: a 22x22 block less a
        // 16x16 hole. For the 3x3 rectangle no hole is left, so all 5x5 pixels are set.
        int l, t, r, b, thickness, pixels;
    } cases[] = {
        {10, 10, 19, 14, NORM_WIDTH, 2 * 10 + 2 * 3},
        {10, 10, 10, 10, NORM_WIDTH, 1},
        {10, 10, 29, 29, THICK_WIDTH, 22 * 22 - 16 * 16},
        {10, 10, 12, 12, THICK_WIDTH, 5 * 5},
    };
    for (const Case& c : cases) {
        cleardevice();
        setlinestyle(SOLID_LINE, 0, c.thickness);
        // XOR with colour 1 on a clear screen exposes double drawing: a corner written by two
        // sides would flip back to 0 and lower the count.
        setwritemode(XOR_PUT);
        setcolor(1);
        rectangle(c.l, c.t, c.r, c.b);
        EXPECT_EQ(count_colour(1), c.pixels) << c.l << "," << c.t << " " << c.r << "," << c.b;
        EXPECT_EQ(count_colour(0) + c.pixels, SCREEN_WIDTH * SCREEN_HEIGHT);
    }
}

TEST_F(LinesTest, LinetoAndLinerelMoveTheCurrentPosition) {
    moveto(10, 10);
    lineto(20, 10);
    linerel(0, 5);
    EXPECT_EQ(getx(), 20);
    EXPECT_EQ(gety(), 15);
    moverel(-3, 1);
    EXPECT_EQ(getx(), 17);
    // The first line has 11 pixels. The second has 6 but starts on the first one's last pixel,
    // (20, 10), so it adds 5. moverel changes the position without drawing.
    EXPECT_EQ(count_colour(WHITE), 11 + 5);
}
