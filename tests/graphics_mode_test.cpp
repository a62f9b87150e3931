// Graphics mode, error codes and the palette.
#include "tests/graphics_fixture.h"

using ModeTest = GraphicsTest;

// Moves colours, styles, text settings, viewport and palette away from their defaults, then calls
// initgraph a second time. The checks after that call would fail for a setting that survived it.
TEST_F(ModeTest, InitgraphResetsTheDrawingState) {
    setcolor(3);
    setfillstyle(HATCH_FILL, 4);
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    setwritemode(XOR_PUT);
    settextstyle(SMALL_FONT, VERT_DIR, 7);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    setviewport(10, 10, 20, 20, 0);
    setrgbpalette(15, 1, 2, 3);
    // Leaves one non-zero pixel behind, so the later count of zeros can show that initgraph clears
    // the screen.
    putpixel(0, 0, 9);
    int driver = DETECT, mode = 0;
    // The driver directory does not exist, yet grOk is expected: initialisation must not depend on
    // driver files at that path.
    initgraph(&driver, &mode, "/no/such/dir");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(getcolor(), WHITE);
    fillsettingstype fill;
    getfillsettings(&fill);
    EXPECT_EQ(fill.pattern, SOLID_FILL);
    EXPECT_EQ(fill.color, WHITE);
    linesettingstype lines;
    getlinesettings(&lines);
    EXPECT_EQ(lines.linestyle, SOLID_LINE);
    EXPECT_EQ(lines.thickness, NORM_WIDTH);
    textsettingstype text;
    gettextsettings(&text);
    EXPECT_EQ(text.font, DEFAULT_FONT);
    EXPECT_EQ(text.direction, HORIZ_DIR);
    EXPECT_EQ(text.charsize, 1);
    EXPECT_EQ(text.horiz, LEFT_TEXT);
    EXPECT_EQ(text.vert, TOP_TEXT);
    viewporttype view;
    getviewsettings(&view);
    EXPECT_EQ(view.right, 639);
    EXPECT_EQ(view.clip, 1);
    EXPECT_EQ(framebuffer.palette[15][0], 63);
    EXPECT_EQ(count_colour(0), SCREEN_WIDTH * SCREEN_HEIGHT);
    // XOR mode was reset: a line drawn twice stays.
    line(0, 0, 5, 0);
    // Under XOR this second line would erase the first and leave no white pixels. The six expected
    // are columns 0 to 5, both ends included.
    line(0, 0, 5, 0);
    EXPECT_EQ(count_colour(WHITE), 6);
}

TEST_F(ModeTest, ErrorCodesAndMessages) {
    EXPECT_EQ(graphresult(), grOk);
    // An unknown line style records an error for the next graphresult call, which returns it and
    // clears it.
    setlinestyle(99, 0, NORM_WIDTH);
    EXPECT_EQ(graphresult(), grError);
    EXPECT_EQ(graphresult(), grOk);  // reading resets it
    EXPECT_STREQ(grapherrormsg(grOk), "No error");
    EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
    // An unknown code must still yield some text, not an empty string.
    EXPECT_STRNE(grapherrormsg(12345), "");
}

TEST_F(ModeTest, StandardColours) {
    struct Case {
        int index, r, g, b;
    } cases[] = {{BLACK, 0, 0, 0},        {BLUE, 0, 0, 42},       {BROWN, 42, 21, 0},
                 {LIGHTGRAY, 42, 42, 42}, {DARKGRAY, 21, 21, 21}, {LIGHTRED, 63, 21, 21},
                 {YELLOW, 63, 63, 21},    {WHITE, 63, 63, 63},    {16, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(framebuffer.palette[c.index][0], c.r) << c.index;
        EXPECT_EQ(framebuffer.palette[c.index][1], c.g) << c.index;
        EXPECT_EQ(framebuffer.palette[c.index][2], c.b) << c.index;
    }
}

TEST_F(ModeTest, PaletteChangeKeepsTheIndices) {
    // The framebuffer stores palette indices, so the bar's 100 pixels hold 200 before and after
    // the palette change; only the entry's components differ.
    setfillstyle(SOLID_FILL, 200);
    bar(0, 0, 9, 9);
    setrgbpalette(200, 10, 20, 70);  // components are 6-bit
    EXPECT_EQ(count_colour(200), 100);
    EXPECT_EQ(framebuffer.palette[200][0], 10);
    EXPECT_EQ(framebuffer.palette[200][1], 20);
    // Only the low six bits are kept: 70 & 63 is 6.
    EXPECT_EQ(framebuffer.palette[200][2], 70 & 63);
}

TEST_F(ModeTest, SetpaletteTakesEgaColourNumbers) {
    struct Case {
        // In an EGA colour number bits 0 to 2 add 42 to blue, green and red, and bits 3 to 5 add
        // 21 in the same order. So 20, binary 010100, has 42 in red and 21 in green, and 56 has 21
        // in all three.
        int ega, r, g, b;
    } cases[] = {{0, 0, 0, 0},    {1, 0, 0, 42},    {20, 42, 21, 0},
                 {7, 42, 42, 42}, {56, 21, 21, 21}, {63, 63, 63, 63}};
    for (const Case& c : cases) {
        setpalette(3, c.ega);
        EXPECT_EQ(framebuffer.palette[3][0], c.r) << c.ega;
        EXPECT_EQ(framebuffer.palette[3][1], c.g) << c.ega;
        EXPECT_EQ(framebuffer.palette[3][2], c.b) << c.ega;
    }
}
