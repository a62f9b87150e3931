// Screen images: a header of two 32-bit ints (width, height) followed by the
// pixels row by row. Positions are viewport-relative; both directions clip
// to the screen only.
#include <cstdint>
#include <cstring>

#include "platform/bgi_internal.h"
#include "platform/graphics.h"
#include "platform/held_drawing.h"

enum { IMAGE_HEADER = 2 * sizeof(int32_t), IMAGE_MAX_SIDE = 1 << 15 };

unsigned imagesize(int left, int top, int right, int bottom) {
    long long w = (long long)right - left, h = (long long)bottom - top;
    w = (w < 0 ? -w : w) + 1;
    h = (h < 0 ? -h : h) + 1;
    unsigned long long bytes = IMAGE_HEADER + (unsigned long long)w * (unsigned long long)h;
    return bytes > 0xFFFFFFFFull ? 0xFFFFFFFFu : (unsigned)bytes;
}

// Only the on-screen part of the rectangle is stored, and the header records
// that clipped size; a rectangle wholly off the screen gives a 0x0 image.
// Putting the image back at the rectangle's position is then exact when it
// was cut at the right or bottom edge.
void getimage(int left, int top, int right, int bottom, void* bitmap) {
    settle_held_drawing();
    if (!bitmap) return;
    unsigned char* out = (unsigned char*)bitmap;
    Span s;
    int32_t size[2] = {0, 0};
    if (clip_to_screen(left + bgi.view_left, top + bgi.view_top, right + bgi.view_left,
                       bottom + bgi.view_top, &s)) {
        size[0] = s.x1 - s.x0 + 1;
        size[1] = s.y1 - s.y0 + 1;
        for (int y = s.y0; y <= s.y1; y++)
            std::memcpy(out + IMAGE_HEADER + (size_t)(y - s.y0) * size[0],
                        &framebuffer.pixels[y][s.x0], size[0]);
    }
    std::memcpy(out, size, sizeof size);
}

static void put_row(unsigned char* dst, const unsigned char* src, int n, int op) {
    switch (op) {
    case XOR_PUT:
        for (int i = 0; i < n; i++) dst[i] ^= src[i];
        break;
    case OR_PUT:
        for (int i = 0; i < n; i++) dst[i] |= src[i];
        break;
    case AND_PUT:
        for (int i = 0; i < n; i++) dst[i] &= src[i];
        break;
    case NOT_PUT:
        for (int i = 0; i < n; i++) dst[i] = (unsigned char)~src[i];
        break;
    default: std::memcpy(dst, src, n); break;
    }
}

void putimage(int left, int top, const void* bitmap, int op) {
    settle_held_drawing();
    if (!bitmap) return;
    const unsigned char* in = (const unsigned char*)bitmap;
    int32_t size[2];
    std::memcpy(size, in, sizeof size);
    int w = size[0], h = size[1];
    if (w <= 0 || h <= 0 || w > IMAGE_MAX_SIDE || h > IMAGE_MAX_SIDE) return;
    long long x = (long long)left + bgi.view_left, y = (long long)top + bgi.view_top;
    if (x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT || x + w <= 0 || y + h <= 0) return;
    Span s;
    if (!clip_to_screen((int)x, (int)y, (int)(x + w - 1), (int)(y + h - 1), &s)) return;
    for (int row = s.y0; row <= s.y1; row++) {
        const unsigned char* src = in + IMAGE_HEADER + (size_t)(row - y) * w + (s.x0 - x);
        put_row(&framebuffer.pixels[row][s.x0], src, s.x1 - s.x0 + 1, op);
    }
    framebuffer.changed = true;
}
