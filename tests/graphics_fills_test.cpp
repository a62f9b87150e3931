// Bars, fill patterns, polygons and flood fill.
#include "tests/graphics_fixture.h"

using FillsTest = GraphicsTest;

TEST_F(FillsTest, BarFillsWithoutOutlineAndBar3dAddsIt) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, BLUE);
    bar(10, 10, 20, 20);
    EXPECT_EQ(count_colour(BLUE), 11 * 11);
    EXPECT_EQ(count_colour(WHITE), 0);
    cleardevice();
    bar3d(10, 10, 20, 20, 0, 0);
    // An 11x11 square has an outline of 4 * 10 = 40 pixels, which leaves 9 * 9 inside; together
    // they make the 121 that bar fills.
    EXPECT_EQ(count_colour(WHITE), 40);
    EXPECT_EQ(count_colour(BLUE), 9 * 9);
    EXPECT_EQ(count_colour(BLUE, 11, 11, 19, 19), 9 * 9);
}

TEST_F(FillsTest, Bar3dDepthAndTop) {
    struct Case {
        int topflag;
        int top_edge;  // colour expected on the receding top edge
    } cases[] = {{1, WHITE}, {0, 0}};
    for (const Case& c : cases) {
        cleardevice();
        setfillstyle(SOLID_FILL, BLUE);
        bar3d(10, 20, 30, 40, 5, c.topflag);
        // The back face is the front one shifted by the depth, right and up: (30, 40) goes to (35,
        // 35) and (30, 20) to (35, 15). With topflag 0 the right side is still drawn.
        EXPECT_EQ(pixel(35, 35), WHITE);  // end of the lower receding edge
        EXPECT_EQ(pixel(35, 20), WHITE);  // back vertical edge
        EXPECT_EQ(pixel(35, 15), WHITE);
        EXPECT_EQ(pixel(20, 15), c.top_edge);  // back top edge
        // On the diagonal from (10, 20) to (15, 15), which exists only with a top.
        EXPECT_EQ(pixel(12, 18), c.top_edge);  // front-left receding edge
    }
}

TEST_F(FillsTest, PatternsAreAlignedToTheScreenWithBlackBackground) {
    const unsigned char xhatch[8] = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
    // Leaves old content under the bar, so black pixels must have been written by the fill and not
    // merely left over.
    scribble_screen();
    setviewport(3, 5, 639, 479, 1);  // the viewport offset must not move the pattern
    setfillstyle(XHATCH_FILL, LIGHTRED);
    bar(0, 0, 20, 20);
    setviewport(0, 0, 639, 479, 1);
    int wrong = 0;
    for (int y = 5; y <= 25; y++)
        for (int x = 3; x <= 23; x++) {
            // The pattern is indexed by screen coordinates, with the top bit leftmost. At (3, 5),
            // row 5 is 0x24 and the mask is 0x10, so the pixel must be black; at (5, 5) the mask
            // 0x04 hits and it must be ink.
            bool ink = xhatch[y & 7] & (0x80 >> (x & 7));
            wrong += pixel(x, y) != (ink ? LIGHTRED : 0);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FillsTest, EmptySolidAndUserFills) {
    // Four bits in the first row and one in the last give 5 coloured and 59 black pixels. The bar
    // starts at a multiple of 8, so the pattern's first row is the bar's top row.
    const char user[8] = {(char)0xF0, 0, 0, 0, 0, 0, 0, 0x01};
    struct Case {
        int style, colour;
        int pixels_of_colour, pixels_black;  // in an 8x8 bar at (8, 8)
    } cases[] = {
        {EMPTY_FILL, RED, 0, 64},
        {SOLID_FILL, RED, 64, 0},
        {USER_FILL, RED, 5, 59},
    };
    for (const Case& c : cases) {
        scribble_screen();
        if (c.style == USER_FILL)
            setfillpattern(user, c.colour);
        else
            setfillstyle(c.style, c.colour);
        bar(8, 8, 15, 15);
        EXPECT_EQ(count_colour(c.colour, 8, 8, 15, 15), c.pixels_of_colour) << c.style;
        EXPECT_EQ(count_colour(0, 8, 8, 15, 15), c.pixels_black) << c.style;
    }
    // Reads the bar left by the last case, the user pattern.
    EXPECT_EQ(pixel(8, 8), RED);    // row 0, bit 7: leftmost
    EXPECT_EQ(pixel(15, 15), RED);  // row 7, bit 0: rightmost
    fillsettingstype info;
    getfillsettings(&info);
    // setfillpattern selects USER_FILL by itself, without a call to setfillstyle.
    EXPECT_EQ(info.pattern, USER_FILL);
    EXPECT_EQ(info.color, RED);
}

TEST_F(FillsTest, BarIgnoresTheWriteMode) {
    setwritemode(XOR_PUT);
    setfillstyle(SOLID_FILL, GREEN);
    bar(0, 0, 4, 4);
    // Under XOR the second bar would cancel the first and leave 0.
    bar(0, 0, 4, 4);
    EXPECT_EQ(count_colour(GREEN), 25);
}

TEST_F(FillsTest, FillpolyFillsInsideAndOutlines) {
    setcolor(WHITE);
    setfillstyle(SOLID_FILL, GREEN);
    // A "U": the notch between the arms must stay empty (even-odd rule on a
    // concave outline).
    int u[] = {100, 100, 120, 100, 120, 150, 140, 150, 140, 100, 160, 100, 160, 170, 100, 170};
    fillpoly(8, u);
    EXPECT_EQ(pixel(110, 130), GREEN);
    EXPECT_EQ(pixel(150, 130), GREEN);
    EXPECT_EQ(pixel(130, 160), GREEN);
    EXPECT_EQ(pixel(130, 120), 0);  // the notch
    EXPECT_EQ(pixel(100, 100), WHITE);
    EXPECT_EQ(pixel(160, 170), WHITE);
    EXPECT_EQ(pixel(130, 150), WHITE);
    EXPECT_EQ(pixel(99, 130), 0);
    EXPECT_EQ(count_colour(GREEN, 0, 0, 639, 99) + count_colour(GREEN, 0, 171, 639, 479), 0);
}

TEST_F(FillsTest, FillpolyClippedAtTheScreenEdge) {
    // The pointer arrow near the bottom right corner, clipped by a viewport
    // that reaches to the screen edge.
    setviewport(635, 475, 639, 479, 1);
    // Filling in black leaves the white outline as the only visible ink.
    setfillstyle(SOLID_FILL, 0);
    int arrow[] = {0, 0, 0, 9, 3, 6, 6, 12, 8, 11, 5, 5, 9, 5};
    fillpoly(7, arrow);
    EXPECT_EQ(pixel(635, 475), WHITE);
    // Rows and columns of the arrow beyond the 5x5 viewport must not wrap round or spill to the
    // left of it.
    EXPECT_EQ(count_colour(WHITE, 0, 0, 634, 479), 0);
}

TEST_F(FillsTest, FloodfillStopsAtTheBorder) {
    struct Case {
        // inside_before is painted over the whole screen. When it equals the fill colour, or when
        // the fill colour is the border's, the fill must still end and cover the inside; it cannot
        // tell visited pixels by their colour alone.
        const char* what;
        int style, colour, border, inside_before;
    } cases[] = {
        {"plain", SOLID_FILL, GREEN, WHITE, 0},
        {"fill colour already there", SOLID_FILL, GREEN, WHITE, GREEN},
        {"fill colour is the border", SOLID_FILL, WHITE, WHITE, 0},
        {"pattern", XHATCH_FILL, WHITE, WHITE, 0},
    };
    for (const Case& c : cases) {
        cleardevice();
        setfillstyle(SOLID_FILL, c.inside_before);
        bar(0, 0, 639, 479);
        setcolor(c.border);
        rectangle(50, 50, 100, 80);
        setfillstyle(c.style, c.colour);
        floodfill(70, 60, c.border);
        EXPECT_EQ(pixel(30, 30), c.inside_before) << c.what;  // outside untouched
        EXPECT_EQ(pixel(101, 60), c.inside_before) << c.what;
        // A pattern inks only part of the pixels, so this count applies to solid fills alone.
        if (c.style == SOLID_FILL) {
            // Inside the outline lie columns 51..99 and rows 51..79, 49 by 29 pixels.
            EXPECT_EQ(count_colour(c.colour, 51, 51, 99, 79), 49 * 29) << c.what;
        }
    }
}

TEST_F(FillsTest, FloodfillIsBoundedByTheViewportAndFourConnected) {
    setcolor(WHITE);
    line(10, 0, 0, 10);  // a diagonal wall: 4-connected fill cannot pass it
    setviewport(0, 0, 99, 99, 1);
    setfillstyle(SOLID_FILL, RED);
    floodfill(50, 50, WHITE);
    setviewport(0, 0, 639, 479, 1);
    EXPECT_EQ(pixel(2, 2), 0);
    EXPECT_EQ(pixel(99, 99), RED);
    EXPECT_EQ(pixel(100, 50), 0);
    // The wall has 11 pixels, and the corner behind it has 10 + 9 + ... + 1 = 55, so 9934 of the
    // viewport's 10000 turn red.
    EXPECT_EQ(count_colour(RED), 100 * 100 - 11 - 55);  // wall and the corner behind it
}

TEST_F(FillsTest, PutpixelIgnoresTheWriteModeAndMasksTheColour) {
    setwritemode(XOR_PUT);
    putpixel(3, 3, 7);
    // Under XOR the second write would turn the pixel back to 0.
    putpixel(3, 3, 7);
    EXPECT_EQ(pixel(3, 3), 7);
    // Only the low eight bits are kept, as a pixel is one byte.
    putpixel(4, 4, 0x1FF);
    EXPECT_EQ(pixel(4, 4), 0xFF);
}
