// The drawing calls that plots issue by the million: a 1x100 bar, a short
// line, an 8-character label.
#include <benchmark/benchmark.h>

#include "platform/display.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"

// Headless mode is chosen before initgraph brings up the graphics. Callers run this ahead of their
// timed loop, so the set-up isn't measured.
static void start_graphics() {
    display_set_headless(true);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
}

static void bm_bar_1x100(benchmark::State& state) {
    start_graphics();
    setfillstyle(SOLID_FILL, 3);
    int x = 0;
    for (auto _ : state) {
        bar(x, 100, x, 199);
        // The mask wraps 511 back to 0, so the bar sweeps columns 0 to 511.
        x = (x + 1) & 511;
    }
    // Pixels are indexed row first: row 150, column 5 lies in the bar drawn when x is 5.
    benchmark::DoNotOptimize(framebuffer.pixels[150][5]);
}
BENCHMARK(bm_bar_1x100);

static void bm_bar_1x100_pattern(benchmark::State& state) {
    start_graphics();
    setfillstyle(XHATCH_FILL, 3);
    int x = 0;
    for (auto _ : state) {
        bar(x, 100, x, 199);
        x = (x + 1) & 511;
    }
    benchmark::DoNotOptimize(framebuffer.pixels[150][5]);
}
BENCHMARK(bm_bar_1x100_pattern);

static void bm_line_10(benchmark::State& state) {
    start_graphics();
    setviewport(20, 20, 600, 400, 1);
    int x = 0;
    for (auto _ : state) {
        // x + 9 reaches at most 520, inside the 580-wide viewport, so no line is clipped.
        line(x, 50, x + 9, 53);
        x = (x + 1) & 511;
    }
    // The viewport starts at (20, 20), so this is its point (5, 52), on the path of the line from
    // (0, 50) to (9, 53).
    benchmark::DoNotOptimize(framebuffer.pixels[72][25]);
}
BENCHMARK(bm_line_10);

// Half of each line falls outside the viewport: the clipping path.
static void bm_line_10_clipped(benchmark::State& state) {
    start_graphics();
    setviewport(20, 20, 600, 400, 1);
    int y = 0;
    for (auto _ : state) {
        // Columns -5 to -1 lie left of the viewport; y + 3 stays at 258 or less, so only the left
        // edge clips.
        line(-5, y, 4, y + 3);
        y = (y + 1) & 255;
    }
    benchmark::DoNotOptimize(framebuffer.pixels[72][25]);
}
BENCHMARK(bm_line_10_clipped);

static void bm_line_10_dotted_xor(benchmark::State& state) {
    start_graphics();
    setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
    // In XOR mode a pixel drawn twice returns to its old colour, so overlapping lines toggle each
    // other's pixels.
    setwritemode(XOR_PUT);
    int x = 0;
    for (auto _ : state) {
        line(x, 50, x + 9, 53);
        x = (x + 1) & 511;
    }
    benchmark::DoNotOptimize(framebuffer.pixels[52][25]);
}
BENCHMARK(bm_line_10_dotted_xor);

static void bm_outtextxy_8(benchmark::State& state) {
    start_graphics();
    int y = 0;
    for (auto _ : state) {
        outtextxy(100, y, "-1234.56");
        y = (y + 1) & 255;
    }
    benchmark::DoNotOptimize(framebuffer.pixels[10][104]);
}
BENCHMARK(bm_outtextxy_8);

static void bm_outtextxy_8_small_font(benchmark::State& state) {
    start_graphics();
    // The string and positions match bm_outtextxy_8, so the two times compare the fonts.
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    int y = 0;
    for (auto _ : state) {
        outtextxy(100, y, "-1234.56");
        y = (y + 1) & 255;
    }
    benchmark::DoNotOptimize(framebuffer.pixels[10][104]);
}
BENCHMARK(bm_outtextxy_8_small_font);

static void bm_putpixel(benchmark::State& state) {
    start_graphics();
    int x = 0;
    for (auto _ : state) {
        putpixel(x, 200, 9);
        x = (x + 1) & 511;
    }
    benchmark::DoNotOptimize(framebuffer.pixels[200][5]);
}
BENCHMARK(bm_putpixel);

BENCHMARK_MAIN();
