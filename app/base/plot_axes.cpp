#include "app/base/plot_axes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/base/signal.h"
#include "app/base/windows.h"
#include "platform/graphics.h"
#include "toolkit/number_text.h"

short show_grid = 1;
char plot_text[PLOT_TEXT_SIZE];

// The characters of a range label's field.
enum { LABEL_FIELD = 8 };

short scale_clamp(double value, double scale, double offset, short lo, short hi) {
    double r = scale * value + offset;
    if (r > hi) {
        r = hi;
    } else if (r < lo) {
        r = lo;
    }
    if (std::isnan(r)) return 0;
    return static_cast<short>(static_cast<int>(r));
}

// The vertical transform of a scale code.
static double transform(double v, short y_scale) {
    if (y_scale == SCALE_SQRT) return std::sqrt(v);
    if (y_scale == SCALE_LOG) return std::log(v);
    return v;
}

// floor(v + 0.5) as a 16-bit pixel coordinate; values far outside the
// 16-bit range are held at its ends, so a huge mapped value cannot wrap onto
// the screen.
static short pixel(double v) {
    double p = std::floor(v + 0.5);
    if (!(p > -32768.0)) return -32768;
    if (p > 32767.0) return 32767;
    return static_cast<short>(p);
}

static void draw_horizontal_grid(double y_min, double y_max, short left, short right, short y_scale,
                                 double ys, double yo) {
    double span = y_max - y_min;
    if (y_scale == SCALE_LOG && y_max - y_min > y_min) span = y_min;
    double e = std::floor(std::log(span) / std::log(10.0) - 0.499999 + 0.5);
    double step = std::exp(e * std::log(10.0));
    double v = std::floor(y_min / step + 1) * step;
    // The loop ends when the step no longer moves the value (limits that
    // differ only in their last digits), as well as at y_max.
    while (v < y_max) {
        if (y_scale == SCALE_LOG && std::floor(v / step + 0.5) == 10) {
            step *= 10;
            setcolor(YELLOW);
        }
        double t = y_scale == SCALE_LOG ? std::log(v) : y_scale == SCALE_LINEAR ? v : std::sqrt(v);
        short row = pixel(t * ys + yo);
        line(left, row, right, row);
        double next = v + step;
        if (y_scale == SCALE_LOG) setcolor(LIGHTGRAY);
        if (!(next > v)) break;
        v = next;
    }
}

static void draw_vertical_grid(double x_min, double x_max, short top, short bottom, double xs,
                               double xo) {
    double s = x_max - x_min;
    double step = std::exp(std::floor(std::log(s) / std::log(10.0)) * std::log(10.0));
    double v = std::floor(x_min / step + 1) * step;
    while (v < x_max) {
        short column = pixel(v * xs + xo);
        line(column, top, column, bottom);
        double next = v + step;
        if (!(next > v)) break;
        v = next;
    }
}

// The file name centred under the plot area, followed by the channel
// choice unless the file is mono and read as it is. A name wider than the
// plot area keeps its last characters (the file's own name and the choice)
// behind "...", centred in the room between the x_min and x_max labels with
// a blank on either side, so it overlaps neither and stays inside the
// canvas; when that room holds fewer than four characters the name is left
// out.
static void draw_file_name(short left, short right, short bottom, int x_min_end, int x_max_start) {
    char suffix[32];
    channel_choice_suffix(suffix, sizeof suffix);
    char name[LABEL_SIZE + sizeof suffix];
    std::snprintf(name, sizeof name, "%s%s", files_file_name ? files_file_name->text : "", suffix);
    int length = static_cast<int>(std::strlen(name));
    if (8 * length <= right - left) {
        outtextxy((left + right - 8 * length) / 2, bottom + 2, name);
        return;
    }
    int from = x_min_end + 8, to = x_max_start - 8;
    int room = (to - from) / 8;
    if (room < 4) return;
    char shown[PLOT_TEXT_SIZE];
    std::snprintf(shown, sizeof shown, "...%s", name + length - (room - 3));
    outtextxy((from + to - 8 * room) / 2, bottom + 2, shown);
}

void draw_axes(double x_min, double x_max, double y_min, double y_max, short left, short right,
               short top, short bottom, short grid, short y_scale) {
    if (grid && x_max > x_min && y_max > y_min) {
        double ys = y_scale == SCALE_LOG
                        ? (bottom - top) / std::log(y_min / y_max)
                        : (bottom - top) / (transform(y_min, y_scale) - transform(y_max, y_scale));
        double yo = bottom - ys * transform(y_min, y_scale);
        double xs = (right - left) / (x_max - x_min);
        double xo = left - xs * x_min;
        setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
        setcolor(LIGHTGRAY);
        draw_horizontal_grid(y_min, y_max, left, right, y_scale, ys, yo);
        draw_vertical_grid(x_min, x_max, top, bottom, xs, xo);
    }

    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(WHITE);
    line(0, bottom, right, bottom);
    line(left, top, left, getmaxy());

    // The labels in 8-character fields. A longer one (every digit of a large
    // number) grows: x_max still ends at right, where its field ends; the
    // vertical ones start at the canvas's edge all the same, and x_min loses
    // its blanks as before.
    number_text(plot_text, sizeof plot_text, y_max, LABEL_FIELD);
    outtextxy(0, top, plot_text);
    number_text(plot_text, sizeof plot_text, y_min, LABEL_FIELD);
    outtextxy(0, bottom - 8, plot_text);
    number_text(plot_text, sizeof plot_text, x_min, LABEL_FIELD);
    const char* x_min_text = plot_text;
    while (*x_min_text == ' ') x_min_text++;
    outtextxy(left + 2, bottom + 2, x_min_text);
    int x_min_end = left + 2 + 8 * static_cast<int>(std::strlen(x_min_text));
    number_text(plot_text, sizeof plot_text, x_max, LABEL_FIELD);
    int x_max_length = static_cast<int>(std::strlen(plot_text));
    int x_max_x = right - 8 * (x_max_length > LABEL_FIELD ? x_max_length : LABEL_FIELD);
    outtextxy(x_max_x, bottom + 2, plot_text);
    int x_max_start = x_max_x + 8 * static_cast<int>(std::strspn(plot_text, " "));
    draw_file_name(left, right, bottom, x_min_end, x_max_start);
}

enum { TIME_UNIT_SECONDS = 2 };

double time_axis_value(double n) {
    return wf_time_unit->value == TIME_UNIT_SECONDS ? (n - 1) / sampling_rate : n;
}
