// Reading screens back in tests: a PNG that a shot wrote, as RGB pixels,
// as the colour numbers of the standard palette or as the indexed picture
// itself, and whether a text shows at a place of a screen.
#pragma once

#include <SDL2/SDL_image.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/graphics.h"

// A picture as rows of red, green and blue bytes; empty when it could not be
// read.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    bool load(const std::string& path) {
        width = height = 0;
        rgb.clear();
        SDL_Surface* image = IMG_Load(path.c_str());
        if (!image) return false;
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGB24, 0);
        SDL_FreeSurface(image);
        if (!converted) return false;
        width = converted->w;
        height = converted->h;
        for (int y = 0; y < height; y++) {
            const unsigned char* row =
                static_cast<const unsigned char*>(converted->pixels) + y * converted->pitch;
            rgb.insert(rgb.end(), row, row + 3 * width);
        }
        SDL_FreeSurface(converted);
        return true;
    }
    const unsigned char* at(int x, int y) const { return &rgb[3 * ((size_t)y * width + x)]; }
    // The colour 0 to 15 whose entry of the framebuffer's palette, scaled to
    // 8 bits as the shots scale it, the pixel has; -1 for none.
    int colour(int x, int y) const {
        const unsigned char* p = at(x, y);
        for (int c = 0; c < 16; c++) {
            const unsigned char* e = framebuffer.palette[c];
            if (p[0] == e[0] * 255 / 63 && p[1] == e[1] * 255 / 63 && p[2] == e[2] * 255 / 63)
                return c;
        }
        return -1;
    }
};

// The colour numbers of a shot of the whole screen, as it was written (one
// byte a pixel); false when the file is not such a picture.
inline bool load_indexed_shot(const std::string& path, std::vector<unsigned char>* pixels) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) return false;
    bool indexed = surface->format->BitsPerPixel == 8 && surface->w == SCREEN_WIDTH &&
                   surface->h == SCREEN_HEIGHT;
    if (indexed) {
        pixels->resize(SCREEN_WIDTH * SCREEN_HEIGHT);
        for (int y = 0; y < SCREEN_HEIGHT; y++)
            std::memcpy(&(*pixels)[y * SCREEN_WIDTH],
                        static_cast<unsigned char*>(surface->pixels) + y * surface->pitch,
                        SCREEN_WIDTH);
    }
    SDL_FreeSurface(surface);
    return indexed;
}

// Whether `screen` (SCREEN_WIDTH x SCREEN_HEIGHT colour numbers) shows the
// text at the screen place (x, y): the white pixels of the text as the
// default font draws it alone against the white pixels in its box, from its
// first non-blank character (the blanks of a label's field may hold other
// text). Cells off the screen are not compared. The framebuffer is left as
// it was.
inline bool shows_text_on(const unsigned char* screen, int x, int y, std::string text) {
    size_t blanks = text.find_first_not_of(' ');
    if (blanks == std::string::npos) blanks = text.size();
    x += 8 * (int)blanks;
    text.erase(0, blanks);
    static Framebuffer saved;
    saved = framebuffer;
    setviewport(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, 1);
    setfillstyle(SOLID_FILL, BLACK);
    bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    setcolor(WHITE);
    outtextxy(x, y, text.c_str());
    bool same = true;
    for (int dy = 0; dy < 8; dy++)
        for (int dx = 0; dx < 8 * (int)text.size(); dx++) {
            int sx = x + dx, sy = y + dy;
            if (sx < 0 || sx >= SCREEN_WIDTH || sy < 0 || sy >= SCREEN_HEIGHT) continue;
            same = same && (framebuffer.pixels[sy][sx] == WHITE) ==
                               (screen[sy * SCREEN_WIDTH + sx] == WHITE);
        }
    framebuffer = saved;
    return same;
}
