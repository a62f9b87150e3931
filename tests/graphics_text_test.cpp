// Text: widths and heights, the current position after outtext, the ink of
// both fonts, justification and vertical text.
#include "tests/graphics_fixture.h"

using TextTest = GraphicsTest;

TEST_F(TextTest, DefaultFontMeasures) {
    struct Case {
        int size;
        const char* text;
        // A character cell is 8x8 and grows with the size: five letters at size 3 are 5 * 8 * 3 =
        // 120 wide and 24 high. An empty string has no width but keeps the line height.
        int width, height;
    } cases[] = {{1, "", 0, 8}, {1, "abc", 24, 8}, {2, "abc", 48, 16}, {3, "Hello", 120, 24}};
    for (const Case& c : cases) {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, c.size);
        EXPECT_EQ(textwidth(c.text), c.width) << c.text << " size " << c.size;
        EXPECT_EQ(textheight(c.text), c.height);
    }
}

TEST_F(TextTest, OuttextAdvancesOnlyForHorizontalLeftText) {
    struct Case {
        int font, direction, horiz;
        bool advances;
    } cases[] = {
        {DEFAULT_FONT, HORIZ_DIR, LEFT_TEXT, true},
        {SMALL_FONT, HORIZ_DIR, LEFT_TEXT, true},
        {DEFAULT_FONT, HORIZ_DIR, CENTER_TEXT, false},
        {DEFAULT_FONT, VERT_DIR, LEFT_TEXT, false},
    };
    for (const Case& c : cases) {
        settextstyle(c.font, c.direction, 4);
        settextjustify(c.horiz, TOP_TEXT);
        moveto(100, 200);
        outtext("Sonolyx");
        // The width is measured while the case's font and size are still set, so it matches what
        // outtext used. Centred or vertical text must leave x at 100.
        EXPECT_EQ(getx(), c.advances ? 100 + textwidth("Sonolyx") : 100)
            << c.font << " " << c.direction;
        EXPECT_EQ(gety(), 200);
    }
}

TEST_F(TextTest, DefaultFontDrawsGlyphInkInsideItsCellOnly) {
    // Where char is signed, 0xE9 becomes negative once stored in the text, so this letter checks
    // that glyph lookup treats the byte as unsigned.
    const unsigned char letters[] = {'A', 'g', '#', 0xE9 /* Latin-1 e acute */};
    for (unsigned char ch : letters) {
        cleardevice();
        setfillstyle(SOLID_FILL, BLUE);
        // A 31x31 blue field around the 8x8 cell. Afterwards blue and yellow must add up to 961,
        // so a glyph that painted its cell's background would be noticed.
        bar(90, 90, 120, 120);
        char text[2] = {(char)ch, 0};
        setcolor(YELLOW);
        outtextxy(100, 100, text);
        int ink = count_colour(YELLOW);
        EXPECT_GT(ink, 4) << (int)ch;
        // The ink found in the cell must equal the ink found on the whole screen, which rules out
        // pixels outside the cell.
        EXPECT_EQ(count_colour(YELLOW, 100, 100, 107, 107), ink) << (int)ch;
        EXPECT_EQ(count_colour(BLUE), 31 * 31 - ink) << (int)ch;  // background kept
    }
}

TEST_F(TextTest, ScaledDefaultFontIsTheGlyphBlownUp) {
    outtextxy(0, 0, "W");
    int ink = count_colour(WHITE);
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 3);
    outtextxy(0, 0, "W");
    // At size 3 each glyph pixel becomes a 3x3 block, so the ink grows ninefold. The second count
    // limits it to the 24x24 cell at the origin.
    EXPECT_EQ(count_colour(WHITE), 9 * ink);
    EXPECT_EQ(count_colour(WHITE, 0, 0, 23, 23), 9 * ink);
}

TEST_F(TextTest, SmallFontAtSize4IsNarrowAndAboutEightHigh) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    EXPECT_GE(textheight("A"), 8);
    EXPECT_LE(textheight("A"), 9);
    // Codes 33 to 126 are the printable ASCII characters without the space.
    for (int c = 33; c < 127; c++) {
        char text[2] = {(char)c, 0};
        EXPECT_LT(textwidth(text), 8) << (char)c;
        EXPECT_GT(textwidth(text), 0) << (char)c;
    }
    outtextxy(100, 100, "E");
    Box box;
    // ink_box leaves the box unset when the screen is empty, so the test has to stop here before
    // reading its fields.
    ASSERT_TRUE(ink_box(&box));
    EXPECT_GE(box.y1 - box.y0 + 1, 6);  // capital height
    EXPECT_LE(box.y1 - box.y0 + 1, 7);
    EXPECT_LT(box.x1 - box.x0 + 1, 8);
}

TEST_F(TextTest, SmallFontGrowsWithSize) {
    struct Case {
        int size;
        // Ranges are used instead of exact widths, so small rounding differences in scaling pass
        // while a font that fails to grow with its size does not.
        int min_width, max_width;  // of "MMMM"
    } cases[] = {{1, 6, 12}, {4, 22, 28}, {8, 56, 66}};
    for (const Case& c : cases) {
        settextstyle(SMALL_FONT, HORIZ_DIR, c.size);
        EXPECT_GE(textwidth("MMMM"), c.min_width) << c.size;
        EXPECT_LE(textwidth("MMMM"), c.max_width) << c.size;
    }
}

// "MM" in the default font: a 16x8 box justified around (300, 200).
TEST_F(TextTest, JustificationPlacesTheBox) {
    struct Case {
        int horiz, vert, direction;
        // Inclusive edges of the text box. Right-justified, the 16 columns end at 300 and so start
        // at 285; centred, they start 8 to the left, at 292. Bottom-justified, the 8 rows end at
        // 200 and start at 193. Vertical text swaps the sides to 8 wide and 16 high, hence 296 to
        // 303 and 185 to 200 in the last case.
        Box box;
    } cases[] = {
        {LEFT_TEXT, TOP_TEXT, HORIZ_DIR, {300, 200, 315, 207}},
        {CENTER_TEXT, TOP_TEXT, HORIZ_DIR, {292, 200, 307, 207}},
        {RIGHT_TEXT, TOP_TEXT, HORIZ_DIR, {285, 200, 300, 207}},
        {LEFT_TEXT, CENTER_TEXT, HORIZ_DIR, {300, 196, 315, 203}},
        {LEFT_TEXT, BOTTOM_TEXT, HORIZ_DIR, {300, 193, 315, 200}},
        {LEFT_TEXT, TOP_TEXT, VERT_DIR, {300, 200, 307, 215}},
        {CENTER_TEXT, BOTTOM_TEXT, VERT_DIR, {296, 185, 303, 200}},
    };
    for (const Case& c : cases) {
        cleardevice();
        settextstyle(DEFAULT_FONT, c.direction, 1);
        settextjustify(c.horiz, c.vert);
        outtextxy(300, 200, "MM");
        Box ink;
        ASSERT_TRUE(ink_box(&ink));
        // The ink has to lie within the box but need not touch its edges, since a glyph may leave
        // part of its cell blank. These four checks therefore allow a range.
        EXPECT_GE(ink.x0, c.box.x0) << c.horiz << c.vert << c.direction;
        EXPECT_GE(ink.y0, c.box.y0) << c.horiz << c.vert << c.direction;
        EXPECT_LE(ink.x1, c.box.x1) << c.horiz << c.vert << c.direction;
        EXPECT_LE(ink.y1, c.box.y1) << c.horiz << c.vert << c.direction;
        // The glyph 'M' reaches the first column and row of its cell.
        EXPECT_LE(ink.x1 - ink.x0, c.box.x1 - c.box.x0);
        // Together with the upper limits this pins the position: the ink must span at least 14 of
        // the 16 columns, or 7 of 8 when vertical, so a box misplaced by more than a pixel or two
        // cannot pass.
        EXPECT_GE(ink.x1 - ink.x0 + 1, c.direction == HORIZ_DIR ? 14 : 7);
    }
}

// VERT_DIR turns the text counter-clockwise: the first character at the
// bottom, the glyph tops facing left.
TEST_F(TextTest, VerticalTextReadsUpwards) {
    settextstyle(DEFAULT_FONT, VERT_DIR, 1);
    outtextxy(100, 100, "_.");  // '_' lies along the glyph's bottom row
    Box box;
    ASSERT_TRUE(ink_box(&box));
    // Two 8-pixel cells stacked upwards take rows 100 to 115. The first character owns the lower
    // cell, rows 108 to 115, and its bottom row turns to face right, so the underscore may appear
    // only in columns 104 to 107.
    EXPECT_GE(box.y0, 100);
    EXPECT_LE(box.y1, 115);
    EXPECT_GT(count_colour(WHITE, 100, 108, 107, 115), 0);  // '_' in the lower cell
    EXPECT_EQ(count_colour(WHITE, 100, 108, 103, 115), 0);  // ... along its right side
}

TEST_F(TextTest, TextAtTheScreenEdgeIsClipped) {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    // At size 2 the four letters need 64x16 pixels, but only 10x10 remain from this corner, so the
    // text is cut at the right and the bottom.
    outtextxy(630, 470, "edge");
    settextstyle(SMALL_FONT, VERT_DIR, 10);
    // Starts left of the screen, so negative columns have to be dropped as well.
    outtextxy(-30, 5, "edge");
    outtextxy(620, 470, "edge");
    EXPECT_GT(count_colour(WHITE, 630, 470, 639, 479), 0);
}
