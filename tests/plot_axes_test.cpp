// The grid, axes and labels the three plots share, and scale_clamp, drawn
// into a canvas-sized viewport and read back from the framebuffer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/base/plot_axes.h"
#include "app/base/windows.h"
#include "platform/framebuffer.h"
#include "platform/graphics.h"
#include "tests/screen_fixture.h"

namespace {

// The Waveform canvas's interior at start-up: 628 by 211 pixels.
enum { VIEW_X = 6, VIEW_Y = 23, VIEW_W = 628, VIEW_H = 211 };

// Takes coordinates of the plot's view, as draw_axes does, and adds the view's origin to reach the
// screen. The framebuffer is indexed row first.
int at(int x, int y) { return framebuffer.pixels[VIEW_Y + y][VIEW_X + x]; }

// The exact text, blanks included: y_max, y_min and x_max are padded on the left to 8 characters,
// while x_min starts right after the vertical axis without padding.
struct Labels {
    const char* y_max;
    const char* y_min;
    const char* x_min;
    const char* x_max;
};

// One call of draw_axes and what it must leave on the screen. Grid lines are given as data values,
// which expected_row and expected_column turn into pixels; positions such as left and file_name_x
// are pixels within the view.
struct AxesCase {
    const char* what;
    double x_min, x_max, y_min, y_max;
    short left, right, top, bottom, grid, scale;
    bool grid_checked;  // false: only that the call ends and draws the axes
    std::vector<double> grey_rows, yellow_rows, grid_columns;  // data values
    Labels labels;
    const char* file_name;
    const char* file_name_shown;  // and where it starts
    int file_name_x;
};

// Doubles of this size are 2 apart, so BIG + 2 is the very next one and BIG + 1 rounds back to
// BIG. A loop that adds a smaller step to its value would stay where it is.
const double BIG = 1e16;
// Where grid_checked is true, an empty list demands that no such line is drawn; where it is false,
// the lists are not looked at.
const std::vector<double> NONE = {};

// Rows of the horizontal grid lines and columns of the vertical ones: the
// rows and columns that are mostly of the colour inside the plot area.
std::vector<int> rows_of(int colour, const AxesCase& c) {
    std::vector<int> rows;
    for (int y = 0; y < VIEW_H; y++) {
        int n = 0;
        // Starts one pixel right of the vertical axis, so the axis itself is not counted.
        for (int x = c.left + 1; x <= c.right; x++) n += at(x, y) == colour;
        // A quarter is enough for a broken line, which colours only part of its pixels, and too
        // much for crossings. With left 65 and right 624 a row needs 140 pixels, while the nine
        // vertical lines of the fullest case give it 9.
        if (n > (c.right - c.left) / 4) rows.push_back(y);
    }
    return rows;
}

std::vector<int> columns_of(int colour, const AxesCase& c) {
    std::vector<int> columns;
    for (int x = 0; x < VIEW_W; x++) {
        int n = 0;
        // Stops above the horizontal axis. With top 3 and bottom 201 a column needs 50 pixels,
        // more than the 24 grey rows of the log case can give by crossing it.
        for (int y = c.top; y < c.bottom; y++) n += at(x, y) == colour;
        if (n > (c.bottom - c.top) / 4) columns.push_back(x);
    }
    return columns;
}

// Where a value's grid line belongs, worked out from the fraction of the
// range it lies at.
int expected_row(const AxesCase& c, double v) {
    // On the log scale 10 lies a third of the way from 1 to 1000, since ln 10 / ln 1000 is 1/3.
    // The log case that starts at 0 expects no rows, so y_min is never 0 in this division.
    double fraction = c.scale == SCALE_LOG    ? std::log(v / c.y_min) / std::log(c.y_max / c.y_min)
                      : c.scale == SCALE_SQRT ? (std::sqrt(v) - std::sqrt(c.y_min)) /
                                                    (std::sqrt(c.y_max) - std::sqrt(c.y_min))
                                              : (v - c.y_min) / (c.y_max - c.y_min);
    // Rows count downward while values grow upward, hence bottom minus the distance; adding 0.5
    // before floor rounds to the nearest row. For the 16-bit waveform 0 lies at 32768 / 65535 of
    // the range: 201 - 99.0 + 0.5 gives row 102.
    return (int)std::floor(c.bottom - fraction * (c.bottom - c.top) + 0.5);
}

int expected_column(const AxesCase& c, double v) {
    // For the start-up waveform 10000 lies at 9999 / 35279 of the range, 158.4 of the 559 pixels,
    // so its line is in column 65 + 158 = 223.
    return (int)std::floor(c.left + (v - c.x_min) / (c.x_max - c.x_min) * (c.right - c.left) + 0.5);
}

// Whether the screen shows the text at (x, y) of the plot's view.
bool shows_text(int x, int y, const std::string& text) {
    // Static because a whole screen of pixels is a lot for the stack. It is copied afresh on each
    // call, so it never holds the drawing of an earlier case.
    static Framebuffer screen;
    screen = framebuffer;
    return shows_text_on(&screen.pixels[0][0], VIEW_X + x, VIEW_Y + y, text);
}

// Sets up graphics mode and lends the plots a file name field of its own. draw_axes takes the name
// it shows from there, so a case chooses the name by writing to file_name_field.text.
struct PlotAxesTest : ::testing::Test {
    Widget file_name_field{};
    void SetUp() override {
        int driver = DETECT, mode = 0;
        initgraph(&driver, &mode, "");
        ASSERT_EQ(grOk, graphresult());
        files_file_name = &file_name_field;
    }
    // The field goes away with the fixture, so the global pointer must not outlive it.
    void TearDown() override { files_file_name = nullptr; }
};

TEST_F(PlotAxesTest, GridAxesAndLabels) {
    // A grid loop that never ends fails the test instead of hanging it.
    alarm(20);
    // The file name is centred: "x.wav" is 40 pixels wide and starts at 324, so its middle, 344,
    // is that of the plot area from 65 to 624. The 35-character name would need 280 pixels where
    // the area has 239, so its last 19 characters follow three dots, 176 pixels from 85 to 261,
    // between the "0" that ends at 75 and the "8000" that starts at 272.
    const AxesCase cases[] = {
        {"16-bit waveform at start-up",
         1,
         35280,
         -32768,
         32767,
         65,
         624,
         3,
         201,
         1,
         SCALE_LINEAR,
         true,
         {-30000, -20000, -10000, 0, 10000, 20000, 30000},
         NONE,
         {10000, 20000, 30000},
         {"   32767", "  -32768", "1", "   35280"},
         "x.wav",
         "x.wav",
         324},
        {"8-bit waveform: a span of 255 gets a step of 100",
         1,
         35280,
         -128,
         127,
         65,
         624,
         3,
         201,
         1,
         SCALE_LINEAR,
         true,
         {-100, 0, 100},
         NONE,
         {10000, 20000, 30000},
         {"     127", "    -128", "1", "   35280"},
         "x.wav",
         "x.wav",
         324},
        // Vertical lines take no margin: ln 1000 / ln 10 falls just short
        // of 3, so the step is 100.
        {"a span of exactly 1000: horizontal step 1000, vertical step 100",
         0,
         1000,
         0,
         1000,
         65,
         624,
         3,
         201,
         1,
         SCALE_LINEAR,
         true,
         NONE,
         NONE,
         {100, 200, 300, 400, 500, 600, 700, 800, 900},
         {"    1000", "       0", "0", "    1000"},
         "",
         "",
         0},
        {"equal vertical limits: no grid",
         1,
         35280,
         5,
         5,
         65,
         624,
         3,
         201,
         1,
         SCALE_LINEAR,
         true,
         NONE,
         NONE,
         NONE,
         {"       5", "       5", "1", "   35280"},
         "x.wav",
         "x.wav",
         324},
        {"equal horizontal limits: no grid",
         7,
         7,
         -1,
         1,
         65,
         624,
         3,
         201,
         1,
         SCALE_LINEAR,
         true,
         NONE,
         NONE,
         NONE,
         {"       1", "      -1", "7", "       7"},
         "x.wav",
         "x.wav",
         324},
        {"grid switched off",
         1,
         35280,
         -32768,
         32767,
         65,
         624,
         3,
         201,
         0,
         SCALE_LINEAR,
         true,
         NONE,
         NONE,
         NONE,
         {"   32767", "  -32768", "1", "   35280"},
         "x.wav",
         "x.wav",
         324},
        {"log scale 1 to 1000: yellow decades",
         0,
         8000,
         1,
         1000,
         65,
         624,
         3,
         201,
         1,
         SCALE_LOG,
         true,
         {2,  3,  4,  5,  6,   7,   8,   9,   20,  30,  40,  50,
          60, 70, 80, 90, 200, 300, 400, 500, 600, 700, 800, 900},
         {10, 100},
         {1000, 2000, 3000, 4000, 5000, 6000, 7000},
         {"    1000", "       1", "0", "    8000"},
         "x.wav",
         "x.wav",
         324},
        {"log scale from 0: no horizontal lines",
         0,
         8000,
         0,
         1000,
         65,
         624,
         3,
         201,
         1,
         SCALE_LOG,
         true,
         NONE,
         NONE,
         {1000, 2000, 3000, 4000, 5000, 6000, 7000},
         {"    1000", "       0", "0", "    8000"},
         "x.wav",
         "x.wav",
         324},
        {"square-root scale",
         0,
         9.5,
         0,
         50,
         65,
         624,
         3,
         201,
         1,
         SCALE_SQRT,
         true,
         {10, 20, 30, 40},
         NONE,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"      50", "       0", "0", "     9.5"},
         "",
         "",
         0},
        {"limits a step cannot tell apart: the loops end",
         BIG,
         BIG + 2,
         BIG,
         BIG + 2,
         65,
         624,
         3,
         201,
         1,
         SCALE_LINEAR,
         false,
         NONE,
         NONE,
         NONE,
         {"   1e+16", "   1e+16", "1e+16", "   1e+16"},
         "",
         "",
         0},
        {"a name wider than the plot area: its end, between the labels",
         0,
         8000,
         0,
         40000,
         65,
         304,
         3,
         201,
         0,
         SCALE_LINEAR,
         true,
         NONE,
         NONE,
         NONE,
         {"   40000", "       0", "0", "    8000"},
         "recordings_of_the_night/concert.wav",
         "...e_night/concert.wav",
         85},
        // 158,760,000 samples: every digit of the sample numbers, and the
        // 9- and 10-character x_max labels end where an 8-character one
        // would, at the plot area's right edge and inside the canvas.
        {"a 158,760,000-sample file",
         1,
         158760000,
         -32768,
         32767,
         65,
         624,
         3,
         201,
         0,
         SCALE_LINEAR,
         false,
         NONE,
         NONE,
         NONE,
         {"   32767", "  -32768", "1", "158760000"},
         "long.wav",
         "long.wav",
         312},
        {"its last thousand samples, and 24-bit limits",
         158759000,
         1158760000,
         -8388608,
         8388607,
         65,
         624,
         3,
         201,
         0,
         SCALE_LINEAR,
         false,
         NONE,
         NONE,
         NONE,
         {" 8388607", "-8388608", "158759000", "1158760000"},
         "long.wav",
         "long.wav",
         312},
    };
    for (const AxesCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(file_name_field.text, c.file_name);
        // The whole screen is cleared before the small viewport is set again, because the cases
        // read the same pixels and a line left from the case before would be counted.
        setviewport(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 1);
        cleardevice();
        setviewport(VIEW_X, VIEW_Y, VIEW_X + VIEW_W - 1, VIEW_Y + VIEW_H - 1, 1);
        // Red and dashed are chosen to differ from what is expected afterwards, so the checks for
        // white and a solid line show that draw_axes sets both itself.
        setcolor(RED);
        setlinestyle(DASHED_LINE, 0, NORM_WIDTH);
        draw_axes(c.x_min, c.x_max, c.y_min, c.y_max, c.left, c.right, c.top, c.bottom, c.grid,
                  c.scale);

        linesettingstype line_style;
        getlinesettings(&line_style);
        EXPECT_EQ(SOLID_LINE, line_style.linestyle);
        EXPECT_EQ(WHITE, getcolor());
        if (c.grid_checked) {
            std::vector<int> grey, yellow, columns;
            for (double v : c.grey_rows) grey.push_back(expected_row(c, v));
            for (double v : c.yellow_rows) yellow.push_back(expected_row(c, v));
            for (double v : c.grid_columns) columns.push_back(expected_column(c, v));
            std::vector<int> grey_found = rows_of(LIGHTGRAY, c);
            // Rising values give falling rows, so the expected rows are sorted to match rows_of,
            // which scans from the top. Columns rise with their values and already have the order
            // of columns_of.
            std::sort(grey.begin(), grey.end());
            EXPECT_EQ(grey, grey_found);
            std::vector<int> yellow_found = rows_of(YELLOW, c);
            std::sort(yellow.begin(), yellow.end());
            EXPECT_EQ(yellow, yellow_found);
            EXPECT_EQ(columns, columns_of(LIGHTGRAY, c));
        }
        // The horizontal axis from the canvas's left edge, the vertical one
        // down to the canvas's bottom edge.
        for (int x = 0; x <= c.right; x++) ASSERT_EQ(WHITE, at(x, c.bottom)) << "x " << x;
        // The axis must end exactly at right; the view goes on for a few pixels, so the next one
        // can be read.
        EXPECT_NE(WHITE, at(c.right + 1, c.bottom));
        for (int y = c.top; y < VIEW_H; y++) ASSERT_EQ(WHITE, at(c.left, y)) << "y " << y;
        EXPECT_NE(WHITE, at(c.left, c.top - 1));

        EXPECT_TRUE(shows_text(0, c.top, c.labels.y_max)) << c.labels.y_max;
        // Characters are 8 pixels high, so this label ends on the row just above the axis. Eight
        // of them take 64 pixels, which fits left of the vertical axis at 65.
        EXPECT_TRUE(shows_text(0, c.bottom - 8, c.labels.y_min)) << c.labels.y_min;
        EXPECT_TRUE(shows_text(c.left + 2, c.bottom + 2, c.labels.x_min)) << c.labels.x_min;
        // x_max in an 8-character field ending at right; a longer label
        // ends there too.
        int x_max_length = (int)std::strlen(c.labels.x_max);
        // With right at 624, a label of up to 8 characters starts at 560, one of 9 at 552 and one
        // of 10 at 544. Starting them all at 560 would push the longest to 640, past the canvas's
        // 628 pixels.
        int x_max_x = c.right - 8 * std::max(8, x_max_length);
        EXPECT_TRUE(shows_text(x_max_x, c.bottom + 2, c.labels.x_max)) << c.labels.x_max;
        EXPECT_TRUE(shows_text(c.file_name_x, c.bottom + 2, c.file_name_shown));
        // Nothing of the name beyond its own box in the label row.
        int name_end = c.file_name_x + 8 * (int)std::strlen(c.file_name_shown);
        int x_min_end = c.left + 2 + 8 * (int)std::strlen(c.labels.x_min);
        // Leading blanks draw nothing, so the gap to check reaches the first digit: "    8000"
        // starts at 560, but its digits start 32 pixels later, at 592.
        int x_max_start = x_max_x + 8 * (int)std::strspn(c.labels.x_max, " ");
        // The 8 rows of the label line. White pixels between the labels and the name would be
        // parts of a name that was not cut or not placed as expected.
        for (int y = c.bottom + 2; y < c.bottom + 10; y++) {
            for (int x = x_min_end; x < c.file_name_x; x++) ASSERT_NE(WHITE, at(x, y)) << x;
            // With an empty name file_name_x is 0 and so is name_end; the scan then starts after
            // the x_min label, whose own white pixels must not be counted.
            for (int x = name_end > x_min_end ? name_end : x_min_end; x < x_max_start; x++)
                ASSERT_NE(WHITE, at(x, y)) << x;
        }
    }
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
}

TEST(ScaleClamp, HoldsToTheBoundsAndTruncatesTowardZero) {
    // Not-a-number compares false with both bounds, so clamping by comparison alone does not catch
    // it. The expected result is 0, even where 0 lies outside the bounds, as with 16 to 255.
    const double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    const double INF = std::numeric_limits<double>::infinity();
    // The value is scaled and shifted before it is held to the bounds: 2 * 3 + 1 gives 7. The
    // product 1e300 * 1e300 overflows to infinity and must end at the upper bound, 624. Converting
    // a double that does not fit a short is undefined in C++, so the bounds have to be applied
    // before the conversion.
    const struct {
        double value, scale, offset;
        short lo, hi, expected;
    } cases[] = {
        {300, 1, 0, 16, 255, 255},    // above the palette: its last entry
        {-300, 1, 0, 16, 255, 16},    // below: its first
        {-0.7, 1, 0, -5, 5, 0},       // truncated toward zero, not down
        {5, 1, 0, -5, 5, 5},          // exactly the upper bound
        {2, 3, 1, 0, 100, 7},         // scale times value plus offset
        {254.9, 1, 0, 16, 255, 254},  // truncated, not rounded
        {NOT_A_NUMBER, 1, 0, 16, 255, 0},
        {1, NOT_A_NUMBER, 0, -5, 5, 0},
        {INF, 1, 0, 3, 201, 201},
        {-INF, 1, 0, 3, 201, 3},
        {1e300, 1e300, 0, 65, 624, 624},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, scale_clamp(c.value, c.scale, c.offset, c.lo, c.hi))
            << c.value << " * " << c.scale << " + " << c.offset;
}

}  // namespace
