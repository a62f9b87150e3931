// The stroke font: scaled per text size, each glyph's strokes rasterised
// once into a bit mask (the same Bresenham pixels the lines would set),
// then stamped like the bitmap font.
#include <cstdint>
#include <vector>

#include "platform/bgi_internal.h"
#include "platform/fonts.h"

// Size factors for sizes 1 to 10 (size 4 is the font's own size), and the
// pixels per font unit at size 4: narrower than high, so characters stay
// under 8 pixels wide (the widest, 'm', is 30 units) with capitals 7 pixels
// high (21 units).
static const int SIZE_FACTORS[10][2] = {{1, 3}, {2, 3}, {3, 4}, {1, 1}, {4, 3},
                                        {5, 3}, {2, 1}, {5, 2}, {3, 1}, {4, 1}};
static const long long STROKE_X_NUM = 1, STROKE_X_DEN = 4;
static const long long STROKE_Y_NUM = 3, STROKE_Y_DEN = 10;
// The text cell in font units: from the capital height down past the
// baseline to the descenders.
static const int STROKE_CELL_TOP = -12;
static const int STROKE_CELL_HEIGHT = 28;
enum { MASK_WIDTH = 64 };

// Pixels per font unit across (x) or down (y) the characters, as a fraction.
struct Scale {
    long long num, den;
};

static Scale stroke_scale(int size, bool y) {
    const int* f = SIZE_FACTORS[size - 1];
    return {(y ? STROKE_Y_NUM : STROKE_X_NUM) * f[0], (y ? STROKE_Y_DEN : STROKE_X_DEN) * f[1]};
}

// Font units to whole pixels, rounded to the nearest.
static int scaled(int units, Scale s) {
    long long twice = 2 * units * s.num + s.den, twice_den = 2 * s.den;
    return (int)(twice >= 0 ? twice / twice_den : -((-twice + twice_den - 1) / twice_den));
}

static int glyph_index(unsigned char c) {
    return c >= STROKE_FIRST_CHAR && c < STROKE_FIRST_CHAR + STROKE_GLYPH_COUNT
               ? c - STROKE_FIRST_CHAR
               : 0;
}

// One glyph at one size: rows of 64-bit masks (bit 63 is column u0), the
// first row at v0, both relative to the character's cell origin.
struct GlyphMask {
    int advance;
    int u0, v0;
    int first_row, row_count;  // into SizeCache::rows
};

struct SizeCache {
    bool built;
    GlyphMask glyphs[STROKE_GLYPH_COUNT];
    std::vector<uint64_t> rows;
};

static SizeCache caches[10];

static void mask_plot(std::vector<uint64_t>& rows, const GlyphMask& g, int u, int v) {
    int column = u - g.u0;
    if (column >= 0 && column < MASK_WIDTH)
        rows[g.first_row + v - g.v0] |= 1ull << (MASK_WIDTH - 1 - column);
}

// Pixel i of the segment lies at m0 + sm * i on the major axis and
// n0 + sn * floor((2 i dn + dm) / (2 dm)) on the minor one, as lines are drawn.
static void mask_segment(std::vector<uint64_t>& rows, const GlyphMask& g, int u1, int v1, int u2,
                         int v2) {
    int du = u2 > u1 ? u2 - u1 : u1 - u2, dv = v2 > v1 ? v2 - v1 : v1 - v2;
    int su = u2 < u1 ? -1 : 1, sv = v2 < v1 ? -1 : 1;
    bool u_major = du >= dv;
    int dm = u_major ? du : dv, dn = u_major ? dv : du;
    for (int i = 0; i <= dm; i++) {
        int q = dm ? (2 * i * dn + dm) / (2 * dm) : 0;
        int u = u_major ? u1 + su * i : u1 + su * q;
        int v = u_major ? v1 + sv * q : v1 + sv * i;
        mask_plot(rows, g, u, v);
    }
}

static void build_cache(SizeCache* cache, int size) {
    Scale sx = stroke_scale(size, false), sy = stroke_scale(size, true);
    cache->rows.clear();
    for (int index = 0; index < STROKE_GLYPH_COUNT; index++) {
        const StrokeGlyph& s = stroke_font_glyphs[index];
        const signed char* points = stroke_font_points + 2 * s.first;
        GlyphMask& g = cache->glyphs[index];
        g.advance = (int)((s.right - s.left) * sx.num / sx.den);
        // The extent of the scaled points gives the mask's size.
        int umin = 0, umax = 0, vmin = 0, vmax = 0;
        bool any = false;
        for (int i = 0; i < s.count; i++) {
            if (points[2 * i] == STROKE_PEN_UP) continue;
            int u = scaled(points[2 * i] - s.left, sx),
                v = scaled(points[2 * i + 1] - STROKE_CELL_TOP, sy);
            if (!any || u < umin) umin = u;
            if (!any || u > umax) umax = u;
            if (!any || v < vmin) vmin = v;
            if (!any || v > vmax) vmax = v;
            any = true;
        }
        g.u0 = umin;
        g.v0 = vmin;
        g.first_row = (int)cache->rows.size();
        g.row_count = any ? vmax - vmin + 1 : 0;
        cache->rows.resize(cache->rows.size() + g.row_count, 0);
        bool pen_down = false;
        int last_u = 0, last_v = 0;
        for (int i = 0; i < s.count; i++) {
            if (points[2 * i] == STROKE_PEN_UP) {
                pen_down = false;
                continue;
            }
            int u = scaled(points[2 * i] - s.left, sx),
                v = scaled(points[2 * i + 1] - STROKE_CELL_TOP, sy);
            if (pen_down) mask_segment(cache->rows, g, last_u, last_v, u, v);
            last_u = u;
            last_v = v;
            pen_down = true;
        }
    }
    cache->built = true;
}

static const SizeCache& cache_for(int size) {
    SizeCache& cache = caches[size - 1];
    if (!cache.built) build_cache(&cache, size);
    return cache;
}

// Advances are truncated, so a run of characters never outgrows its width.
int stroke_text_width(const unsigned char* text) {
    const SizeCache& cache = cache_for(bgi.char_size);
    int width = 0;
    for (; *text; text++) width += cache.glyphs[glyph_index(*text)].advance;
    return width;
}

int stroke_text_height() {
    Scale s = stroke_scale(bgi.char_size, true);
    return (int)(STROKE_CELL_HEIGHT * s.num / s.den);
}

static inline void stroke_dot(int x, int y, unsigned char colour) {
    if (x >= bgi.clip_left && x <= bgi.clip_right && y >= bgi.clip_top && y <= bgi.clip_bottom)
        framebuffer.pixels[y][x] = colour;
}

void draw_stroke_text(int left, int top, int length, const unsigned char* text) {
    const SizeCache& cache = cache_for(bgi.char_size);
    bool vertical = bgi.direction == VERT_DIR;
    unsigned char colour = (unsigned char)bgi.color;
    int origin = 0;
    for (; *text; text++) {
        const GlyphMask& g = cache.glyphs[glyph_index(*text)];
        for (int r = 0; r < g.row_count; r++) {
            uint64_t bits = cache.rows[g.first_row + r];
            int v = g.v0 + r;
            for (int column = 0; bits; column++, bits <<= 1) {
                if (!(bits >> 63)) continue;
                int u = origin + g.u0 + column;
                if (vertical)
                    stroke_dot(left + v, top + length - 1 - u, colour);
                else
                    stroke_dot(left + u, top + v, colour);
            }
        }
        origin += g.advance;
    }
}
