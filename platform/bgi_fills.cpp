// Pattern fills: bars, polygons, flood fill, and single pixels.
#include <cstring>
#include <utility>
#include <vector>

#include "platform/bgi_internal.h"
#include "platform/graphics.h"
#include "platform/held_drawing.h"

// Where the pattern bit is 0 the pixel gets colour 0: the background of a
// pattern is opaque black.
void fill_row(int y, int x0, int x1) {
    settle_held_drawing();
    unsigned char* row = framebuffer.pixels[y];
    unsigned bits = bgi.fill_pattern[y & 7];
    if (bits == 0xFF || bits == 0) {
        std::memset(row + x0, bits ? bgi.fill_color : 0, x1 - x0 + 1);
        return;
    }
    unsigned char colours[8];
    for (int i = 0; i < 8; i++)
        colours[i] = (bits & (0x80 >> i)) ? (unsigned char)bgi.fill_color : 0;
    for (int x = x0; x <= x1; x++) row[x] = colours[x & 7];
}

// Narrow bars (the columns of a plot) are stored byte by byte: a call to
// memset per row would cost more than the pixels.
void fill_clipped(const Span& area) {
    settle_held_drawing();
    framebuffer.changed = true;
    int width = area.x1 - area.x0 + 1;
    if (width > 8) {
        for (int y = area.y0; y <= area.y1; y++) fill_row(y, area.x0, area.x1);
        return;
    }
    unsigned char colour = (unsigned char)bgi.fill_color;
    unsigned char* p = &framebuffer.pixels[area.y0][area.x0];
    if (bgi.fill_style == SOLID_FILL || bgi.fill_style == EMPTY_FILL) {
        if (bgi.fill_style == EMPTY_FILL) colour = 0;
        for (int y = area.y0; y <= area.y1; y++, p += SCREEN_WIDTH)
            for (int i = 0; i < width; i++) p[i] = colour;
        return;
    }
    for (int y = area.y0; y <= area.y1; y++, p += SCREEN_WIDTH) {
        unsigned bits = bgi.fill_pattern[y & 7];
        for (int i = 0; i < width; i++) p[i] = (bits & (0x80 >> ((area.x0 + i) & 7))) ? colour : 0;
    }
}

void bar(int left, int top, int right, int bottom) {
    Span s;
    if (!clip_to_view(left + bgi.view_left, top + bgi.view_top, right + bgi.view_left,
                      bottom + bgi.view_top, &s))
        return;
    fill_clipped(s);
}

// The face is filled and outlined; a depth adds the right side going up and
// to the right at 45 degrees, and topflag the top joining it.
void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
    if (depth <= 0) return;
    line(right, bottom, right + depth, bottom - depth);
    line(right + depth, bottom - depth, right + depth, top - depth);
    if (topflag) {
        line(right, top, right + depth, top - depth);
        line(left, top, left + depth, top - depth);
        line(left + depth, top - depth, right + depth, top - depth);
    }
}

void putpixel(int x, int y, int color) {
    settle_held_drawing();
    x += bgi.view_left;
    y += bgi.view_top;
    if (x < bgi.clip_left || x > bgi.clip_right || y < bgi.clip_top || y > bgi.clip_bottom) return;
    framebuffer.pixels[y][x] = (unsigned char)color;
    framebuffer.changed = true;
}

unsigned getpixel(int x, int y) {
    settle_held_drawing();
    x += bgi.view_left;
    y += bgi.view_top;
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT) return 0;
    return framebuffer.pixels[y][x];
}

// Even-odd scanline fill: on each row the edges crossing it (upper end
// included, lower excluded) give crossing points, and the pixels between
// pairs of them are filled. The outline drawn afterwards covers the edges.
void fillpoly(int numpoints, const int* polypoints) {
    if (numpoints <= 0 || !polypoints) return;
    int ox = bgi.view_left, oy = bgi.view_top;
    int ymin = polypoints[1], ymax = polypoints[1];
    for (int i = 1; i < numpoints; i++) {
        int y = polypoints[2 * i + 1];
        if (y < ymin) ymin = y;
        if (y > ymax) ymax = y;
    }
    long long y_first = (long long)ymin + oy, y_last = (long long)ymax + oy;
    if (y_first < bgi.clip_top) y_first = bgi.clip_top;
    if (y_last > bgi.clip_bottom) y_last = bgi.clip_bottom;
    static std::vector<double> crossings;
    for (long long sy = y_first; sy <= y_last; sy++) {
        double y = (double)(sy - oy);
        crossings.clear();
        for (int i = 0; i < numpoints; i++) {
            int j = (i + 1) % numpoints;
            double xa = polypoints[2 * i], ya = polypoints[2 * i + 1];
            double xb = polypoints[2 * j], yb = polypoints[2 * j + 1];
            if (ya == yb) continue;
            if (ya > yb) {
                double t = xa;
                xa = xb;
                xb = t;
                t = ya;
                ya = yb;
                yb = t;
            }
            if (y < ya || y >= yb) continue;
            double x = xa + (y - ya) * (xb - xa) / (yb - ya);
            // Keep the list sorted as it grows; polygons here are small.
            size_t k = crossings.size();
            crossings.push_back(x);
            while (k > 0 && crossings[k - 1] > x) {
                crossings[k] = crossings[k - 1];
                k--;
            }
            crossings[k] = x;
        }
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            double xa = crossings[k] + ox, xb = crossings[k + 1] + ox;
            if (xa > bgi.clip_right || xb < bgi.clip_left) continue;
            if (xa < bgi.clip_left) xa = bgi.clip_left;
            if (xb > bgi.clip_right) xb = bgi.clip_right;
            int x0 = (int)xa, x1 = (int)xb;
            if (x0 < xa) x0++;  // the first pixel centre at or right of xa
            if (x1 > xb) x1--;
            if (x0 <= x1) fill_row((int)sy, x0, x1);
        }
    }
    framebuffer.changed = true;
    for (int i = 0; i < numpoints; i++) {
        int j = (i + 1) % numpoints;
        if (j == 0 && numpoints > 1 && polypoints[0] == polypoints[2 * i] &&
            polypoints[1] == polypoints[2 * i + 1])
            break;  // already closed by the caller
        draw_styled_line(polypoints[2 * i] + ox, polypoints[2 * i + 1] + oy, polypoints[2 * j] + ox,
                         polypoints[2 * j + 1] + oy);
    }
}

// 4-connected span fill. A visited mask, not the colour, tells which pixels
// are done, so the fill ends even when it paints colours already present.
void floodfill(int x, int y, int border) {
    settle_held_drawing();
    Span area;
    if (!clip_to_screen(bgi.view_left, bgi.view_top, bgi.view_right, bgi.view_bottom, &area))
        return;
    x += bgi.view_left;
    y += bgi.view_top;
    if (x < area.x0 || x > area.x1 || y < area.y0 || y > area.y1) return;
    unsigned char edge = (unsigned char)border;
    static unsigned char visited[SCREEN_HEIGHT][SCREEN_WIDTH];
    for (int row = area.y0; row <= area.y1; row++)
        std::memset(&visited[row][area.x0], 0, area.x1 - area.x0 + 1);
    static std::vector<int> stack;
    stack.clear();
    stack.push_back(x);
    stack.push_back(y);
    auto open = [&](int px, int py) {
        return !visited[py][px] && framebuffer.pixels[py][px] != edge;
    };
    while (!stack.empty()) {
        int py = stack.back();
        stack.pop_back();
        int px = stack.back();
        stack.pop_back();
        if (!open(px, py)) continue;
        int xl = px, xr = px;
        while (xl > area.x0 && open(xl - 1, py)) xl--;
        while (xr < area.x1 && open(xr + 1, py)) xr++;
        std::memset(&visited[py][xl], 1, xr - xl + 1);
        fill_row(py, xl, xr);
        for (int ny = py - 1; ny <= py + 1; ny += 2) {
            if (ny < area.y0 || ny > area.y1) continue;
            bool in_run = false;
            for (int nx = xl; nx <= xr; nx++) {
                bool o = open(nx, ny);
                if (o && !in_run) {
                    stack.push_back(nx);
                    stack.push_back(ny);
                }
                in_run = o;
            }
        }
    }
    framebuffer.changed = true;
}
