// Viewport offsets and clipping: to the viewport when its clip flag is on,
// always to the screen.
#include "tests/graphics_fixture.h"

using ClipTest = GraphicsTest;

TEST_F(ClipTest, InitialStateIsFullScreen) {
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
    EXPECT_EQ(getmaxcolor(), 255);
    viewporttype v;
    getviewsettings(&v);
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 479);
    EXPECT_EQ(v.clip, 1);
    EXPECT_EQ(getcolor(), WHITE);
    // The whole screen starts in colour 0, which the later pixel counts rely on.
    EXPECT_EQ(count_colour(0), SCREEN_WIDTH * SCREEN_HEIGHT);
}

TEST_F(ClipTest, BarInViewportIsOffsetAndClipped) {
    struct Case {
        int clip;
        // Corners are inclusive: -20..20 is 41 pixels, landing on 80..120. Clipping leaves
        // 100..120, which is 21 a side.
        int expected;  // pixels of the 41x41 bar that land
    } cases[] = {
        {1, 21 * 21},  // cut to the viewport's 100..120 square
        {0, 41 * 41},  // drawn whole, offset by the viewport origin
    };
    for (const Case& c : cases) {
        cleardevice();
        setviewport(100, 100, 120, 120, c.clip);
        setfillstyle(SOLID_FILL, RED);
        bar(-20, -20, 20, 20);
        EXPECT_EQ(count_colour(RED), c.expected) << "clip " << c.clip;
        EXPECT_EQ(pixel(100, 100), RED);
        // (80, 80) is the bar's own top-left corner on the screen, outside the viewport, so it
        // shows whether the clip flag was obeyed.
        EXPECT_EQ(pixel(80, 80), c.clip ? 0 : RED);
    }
}

TEST_F(ClipTest, ClipOffStillCutsToTheScreen) {
    setviewport(600, 440, 639, 479, 0);
    setfillstyle(SOLID_FILL, GREEN);
    bar(0, 0, 1000, 1000);
    setcolor(YELLOW);
    line(-700, 20, 900, 20);
    putpixel(100, 100, CYAN);
    // The visible part is 40x40; the yellow line at viewport row 20, screen row 460, then takes 40
    // of those pixels.
    EXPECT_EQ(count_colour(GREEN), 40 * 40 - 40);
    EXPECT_EQ(count_colour(YELLOW), 640);  // the whole screen row
    // The point maps to (700, 540), beyond both screen limits.
    EXPECT_EQ(count_colour(CYAN), 0);
}

TEST_F(ClipTest, EveryPrimitiveStaysInsideAClippingViewport) {
    setviewport(200, 150, 299, 249, 1);
    setcolor(WHITE);
    setfillstyle(XHATCH_FILL, WHITE);
    // The shapes and texts here each have points outside the 100x100 viewport or reach towards its
    // edge, so a routine with its own pixel path that skips clipping would widen the ink box
    // checked below.
    line(-50, -50, 400, 300);
    rectangle(-10, -10, 110, 50);
    bar3d(50, 50, 150, 150, 20, 1);
    int poly[] = {-30, 10, 130, 40, 20, 160};
    fillpoly(3, poly);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
    outtextxy(80, 90, "clipped text");
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    outtextxy(-20, 5, "clipped text");
    for (int x = -20; x < 120; x++) putpixel(x, x, WHITE);
    Box box;
    // Fails if there is no ink, because an empty screen would prove nothing about the bounds.
    ASSERT_TRUE(ink_box(&box));
    EXPECT_GE(box.x0, 200);
    EXPECT_GE(box.y0, 150);
    EXPECT_LE(box.x1, 299);
    EXPECT_LE(box.y1, 249);
}

TEST_F(ClipTest, SetviewportMovesTheCurrentPosition) {
    moveto(30, 40);
    setviewport(10, 10, 100, 100, 1);
    EXPECT_EQ(getx(), 0);
    EXPECT_EQ(gety(), 0);
    lineto(5, 0);
    // The position is now the viewport origin, screen (10, 10), so the line covers columns 10 to
    // 15: six pixels. The earlier moveto has no effect on it.
    EXPECT_EQ(count_colour(WHITE, 10, 10, 15, 10), 6);
}

TEST_F(ClipTest, ReversedViewportIsRefused) {
    setviewport(10, 100, 700, 10, 1);
    EXPECT_EQ(graphresult(), grError);
    // Reading the result also resets it, so the second call reports grOk.
    EXPECT_EQ(graphresult(), grOk);
    viewporttype v;
    getviewsettings(&v);
    // The refused call leaves the previous viewport in force.
    EXPECT_EQ(v.bottom, 479);
}

// A frame dragged past the screen edge keeps its offset; only the screen
// cuts its output.
TEST_F(ClipTest, ViewportPastTheScreenEdge) {
    // The counts are the visible part with inclusive edges: columns 600..639 by rows 10..50 are 40
    // * 41, and columns and rows 0..20 are 21 * 21. The last viewport lies wholly off the screen,
    // which is accepted but shows nothing.
    struct Case {
        int left, top, right, bottom, pixels;
    } cases[] = {{600, 10, 700, 50, 40 * 41}, {-30, -20, 20, 20, 21 * 21}, {700, 500, 800, 600, 0}};
    for (const Case& c : cases) {
        cleardevice();
        setviewport(c.left, c.top, c.right, c.bottom, 1);
        EXPECT_EQ(graphresult(), grOk);
        setfillstyle(SOLID_FILL, RED);
        bar(0, 0, 1000, 1000);
        // The bar has already filled the visible part, so these further calls in the same colour
        // change the count only if one writes outside it.
        setcolor(RED);
        line(0, 0, 1000, 1000);
        outtextxy(30, 30, "text");
        putpixel(40, 40, RED);
        // There is no white border on the screen, so the viewport and the screen edge are what
        // stop this fill.
        floodfill(1, 0, WHITE);
        EXPECT_EQ(count_colour(RED), c.pixels) << c.left << "," << c.top;
        EXPECT_EQ(pixel(c.left < 0 ? 0 : 639, 10), c.pixels ? RED : 0);
    }
}

TEST_F(ClipTest, GetpixelIsViewportRelativeAndZeroOffScreen) {
    putpixel(5, 6, MAGENTA);
    // Moves the origin onto the pixel just written, so it is now read as (0, 0).
    setviewport(5, 6, 50, 50, 1);
    EXPECT_EQ(getpixel(0, 0), (unsigned)MAGENTA);
    EXPECT_EQ(getpixel(-100, 0), 0u);
    EXPECT_EQ(getpixel(0, 1000), 0u);
}

TEST_F(ClipTest, WritesMarkTheFramebufferChanged) {
    framebuffer.changed = false;
    putpixel(1, 1, 3);
    EXPECT_TRUE(framebuffer.changed);
    framebuffer.changed = false;
    // A palette change alters what is shown without touching a pixel, so it has to set the flag as
    // well.
    setrgbpalette(3, 1, 2, 3);
    EXPECT_TRUE(framebuffer.changed);
}
