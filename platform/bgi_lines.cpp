// Lines and rectangles: Bresenham with both end points, the line style's
// 16-bit pattern, NORM_WIDTH or THICK_WIDTH, COPY_PUT or XOR_PUT.
#include <cstdlib>
#include <cstring>

#include "platform/bgi_internal.h"
#include "platform/graphics.h"
#include "platform/held_drawing.h"

static long long floor_div(long long a, long long b) {  // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

static long long ceil_div(long long a, long long b) {  // b > 0
    return -floor_div(-a, b);
}

static bool pattern_bit(unsigned pattern, long long i) { return (pattern >> (15 - (i & 15))) & 1; }

// The stepping loop, compiled once per pattern/mode combination so the
// common solid copy line has nothing but the Bresenham step inside.
template <bool SOLID, bool XOR>
static void step_line(unsigned char* p, int count, int phase, int r, int two_dm, int two_dn,
                      long major_step, long minor_step, unsigned pattern, unsigned char colour) {
    for (int i = 0; i < count; i++) {
        if (i > 0) {
            r += two_dn;
            if (r >= two_dm) {
                r -= two_dm;
                p += minor_step;
            }
            p += major_step;
        }
        if (SOLID || pattern_bit(pattern, phase + i)) {
            if (XOR)
                *p ^= colour;
            else
                *p = colour;
        }
    }
}

// The line is stepped along its major axis; pixel i (0..dm) lies at major
// m0 + sm * i and minor n0 + sn * q(i), q(i) = floor((2 i dn + dm) / (2 dm)),
// which is Bresenham's choice. The visible range of i is worked out first,
// so the loop starts inside the clip rectangle with the error term and
// pattern phase it would have had from the start point.
void draw_thin_line(int x1, int y1, int x2, int y2, unsigned pattern, int mode, int color) {
    settle_held_drawing();
    long long adx = std::llabs((long long)x2 - x1), ady = std::llabs((long long)y2 - y1);
    int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    bool x_major = adx >= ady;
    long long dm = x_major ? adx : ady, dn = x_major ? ady : adx;
    int m0 = x_major ? x1 : y1, n0 = x_major ? y1 : x1;
    int sm = x_major ? sx : sy, sn = x_major ? sy : sx;
    int mlo = x_major ? bgi.clip_left : bgi.clip_top,
        mhi = x_major ? bgi.clip_right : bgi.clip_bottom;
    int nlo = x_major ? bgi.clip_top : bgi.clip_left,
        nhi = x_major ? bgi.clip_bottom : bgi.clip_right;
    framebuffer.changed = true;
    if (dm == 0) {
        if (x1 >= bgi.clip_left && x1 <= bgi.clip_right && y1 >= bgi.clip_top &&
            y1 <= bgi.clip_bottom && pattern_bit(pattern, 0))
            plot_mode(&framebuffer.pixels[y1][x1], mode, color);
        return;
    }
    long long i0 = 0, i1 = dm;
    bool inside = x1 >= bgi.clip_left && x2 >= bgi.clip_left && x1 <= bgi.clip_right &&
                  x2 <= bgi.clip_right && y1 >= bgi.clip_top && y2 >= bgi.clip_top &&
                  y1 <= bgi.clip_bottom && y2 <= bgi.clip_bottom;
    if (!inside) {
        // Major axis: m0 + sm * i within [mlo, mhi].
        long long lo = sm > 0 ? mlo - (long long)m0 : m0 - (long long)mhi;
        long long hi = sm > 0 ? mhi - (long long)m0 : m0 - (long long)mlo;
        if (lo > i0) i0 = lo;
        if (hi < i1) i1 = hi;
        // Minor axis: q(i) within [qlo, qhi]; q is non-decreasing in i.
        long long qlo = sn > 0 ? nlo - (long long)n0 : n0 - (long long)nhi;
        long long qhi = sn > 0 ? nhi - (long long)n0 : n0 - (long long)nlo;
        if (dn == 0) {
            if (qlo > 0 || qhi < 0) return;
        } else {
            long long first = ceil_div(2 * dm * qlo - dm, 2 * dn);
            long long last = floor_div(2 * dm * (qhi + 1) - dm - 1, 2 * dn);
            if (first > i0) i0 = first;
            if (last < i1) i1 = last;
        }
        if (i0 > i1) return;
    }
    long long q = 0, r = dm;
    if (i0 > 0) {
        long long num = 2 * i0 * dn + dm;
        q = num / (2 * dm);
        r = num % (2 * dm);
    }
    int m = m0 + sm * (int)i0, n = n0 + sn * (int)q;
    int x = x_major ? m : n, y = x_major ? n : m;
    unsigned char* p = &framebuffer.pixels[y][x];
    long major_step = x_major ? sx : (long)sy * SCREEN_WIDTH;
    long minor_step = x_major ? (long)sy * SCREEN_WIDTH : sx;
    // The error term stays below 2 * dm: int arithmetic unless the line is
    // absurdly long.
    int count = (int)(i1 - i0 + 1), phase = (int)(i0 & 15);
    unsigned char colour = (unsigned char)color;
    bool solid = (pattern & 0xFFFF) == 0xFFFF, xor_mode = mode == XOR_PUT;
    if (dm < (1 << 28)) {
        int ir = (int)r, tdm = (int)(2 * dm), tdn = (int)(2 * dn);
        if (solid && !xor_mode)
            step_line<true, false>(p, count, phase, ir, tdm, tdn, major_step, minor_step, pattern,
                                   colour);
        else if (solid)
            step_line<true, true>(p, count, phase, ir, tdm, tdn, major_step, minor_step, pattern,
                                  colour);
        else if (!xor_mode)
            step_line<false, false>(p, count, phase, ir, tdm, tdn, major_step, minor_step, pattern,
                                    colour);
        else
            step_line<false, true>(p, count, phase, ir, tdm, tdn, major_step, minor_step, pattern,
                                   colour);
        return;
    }
    for (long long i = i0; i <= i1; i++) {
        if (i > i0) {
            r += 2 * dn;
            if (r >= 2 * dm) {
                r -= 2 * dm;
                p += minor_step;
            }
            p += major_step;
        }
        if (solid || pattern_bit(pattern, i)) plot_mode(p, mode, color);
    }
}

// Solid horizontal run in copy mode: the common case of plots and frames.
static void solid_row(int y, int xa, int xb, int color) {
    settle_held_drawing();
    Span s;
    if (!clip_to_view(xa, y, xb, y, &s)) return;
    std::memset(&framebuffer.pixels[y][s.x0], color, s.x1 - s.x0 + 1);
    framebuffer.changed = true;
}

void draw_styled_line(int x1, int y1, int x2, int y2) {
    bool plain = bgi.write_mode == COPY_PUT && bgi.line_pattern == 0xFFFF;
    bool x_major = std::llabs((long long)x2 - x1) >= std::llabs((long long)y2 - y1);
    int half = bgi.thickness == THICK_WIDTH ? 1 : 0;
    for (int k = -half; k <= half; k++) {
        int ox = x_major ? 0 : k, oy = x_major ? k : 0;
        if (plain && y1 == y2)
            solid_row(y1 + oy, x1, x2, bgi.color);
        else
            draw_thin_line(x1 + ox, y1 + oy, x2 + ox, y2 + oy, bgi.line_pattern, bgi.write_mode,
                           bgi.color);
    }
}

void line(int x1, int y1, int x2, int y2) {
    draw_styled_line(x1 + bgi.view_left, y1 + bgi.view_top, x2 + bgi.view_left, y2 + bgi.view_top);
}

void lineto(int x, int y) {
    line(bgi.cur_x, bgi.cur_y, x, y);
    bgi.cur_x = x;
    bgi.cur_y = y;
}

void linerel(int dx, int dy) { lineto(bgi.cur_x + dx, bgi.cur_y + dy); }

// Every pixel of the outline is drawn once, so an XOR rectangle drawn twice
// leaves the screen as it was. Each side starts its own pattern.
void rectangle(int left, int top, int right, int bottom) {
    int l = (left < right ? left : right) + bgi.view_left,
        r = (left < right ? right : left) + bgi.view_left;
    int t = (top < bottom ? top : bottom) + bgi.view_top,
        b = (top < bottom ? bottom : top) + bgi.view_top;
    unsigned p = bgi.line_pattern;
    int mode = bgi.write_mode, c = bgi.color;
    if (bgi.thickness != THICK_WIDTH) {
        draw_thin_line(l, t, r, t, p, mode, c);
        if (b != t) draw_thin_line(l, b, r, b, p, mode, c);
        if (b - t >= 2) {
            draw_thin_line(l, t + 1, l, b - 1, p, mode, c);
            if (r != l) draw_thin_line(r, t + 1, r, b - 1, p, mode, c);
        }
        return;
    }
    // Three pixels wide, centred on the outline: bands along the top and
    // bottom, then the sides between them.
    for (int y = t - 1; y <= t + 1; y++) draw_thin_line(l - 1, y, r + 1, y, p, mode, c);
    for (int y = (b - 1 > t + 2 ? b - 1 : t + 2); y <= b + 1; y++)
        draw_thin_line(l - 1, y, r + 1, y, p, mode, c);
    if (b - 2 >= t + 2) {
        for (int x = l - 1; x <= l + 1; x++) draw_thin_line(x, t + 2, x, b - 2, p, mode, c);
        for (int x = (r - 1 > l + 2 ? r - 1 : l + 2); x <= r + 1; x++)
            draw_thin_line(x, t + 2, x, b - 2, p, mode, c);
    }
}
