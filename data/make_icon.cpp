// make-icon SIZE FILE.png: draws the Sonolyx icon (the picture of
// sonolyx.svg: a white waveform over a spectrogram band in the program's
// colour ramp, on a dark tile with a cyan edge) as a SIZE x SIZE RGBA PNG.
// Each pixel is the average of 4 x 4 samples, so edges are smooth at every
// size.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

struct Colour {
    double r, g, b, a;  // 0..1
};

const double PI = 3.14159265358979323846;
const double VIEW = 64.0;  // the SVG's view box
const Colour TILE = {16 / 255.0, 20 / 255.0, 40 / 255.0, 1};
const Colour EDGE = {0, 170 / 255.0, 170 / 255.0, 1};
const Colour WHITE = {1, 1, 1, 1};
const Colour CLEAR = {0, 0, 0, 0};

// Distance from (x, y) outside the rounded rectangle; negative inside.
double rounded_rect_distance(double x, double y) {
    const double left = 3, top = 3, size = 58, radius = 10;
    double cx = left + size / 2, cy = top + size / 2, half = size / 2 - radius;
    double dx = std::fabs(x - cx) - half, dy = std::fabs(y - cy) - half;
    double ox = dx > 0 ? dx : 0, oy = dy > 0 ? dy : 0;
    double inside = dx > dy ? dx : dy;
    return std::sqrt(ox * ox + oy * oy) + (inside < 0 ? inside : 0) - radius;
}

// The colour ramp, bottom (0) to top (1), as the gradient stops of the SVG.
Colour ramp(double t) {
    static const double stops[][4] = {{0, 0, 0, 120},      {0.3, 110, 0, 160},  {0.55, 220, 20, 60},
                                      {0.75, 255, 140, 0}, {0.9, 255, 235, 50}, {1, 255, 255, 255}};
    int k = 0;
    while (k < 4 && stops[k + 1][0] < t) k++;
    double f = (t - stops[k][0]) / (stops[k + 1][0] - stops[k][0]);
    f = f < 0 ? 0 : f > 1 ? 1 : f;
    Colour c;
    c.r = (stops[k][1] + f * (stops[k + 1][1] - stops[k][1])) / 255;
    c.g = (stops[k][2] + f * (stops[k + 1][2] - stops[k][2])) / 255;
    c.b = (stops[k][3] + f * (stops[k + 1][3] - stops[k][3])) / 255;
    c.a = 1;
    return c;
}

// The bars' tops, left to right; each bar is 5 wide from x = 6 + 6 i, down
// to y = 58. The ramp runs over the band from y = 58 (0) to y = 34 (1).
const int BAR_TOPS[] = {44, 38, 41, 34, 39, 36, 43, 40, 46};

bool in_bar(double x, double y, double* level) {
    for (int i = 0; i < 9; i++) {
        double left = 6 + 6 * i;
        if (x >= left && x < left + 5 && y >= BAR_TOPS[i] && y < 58) {
            *level = (58 - y) / 24;
            return true;
        }
    }
    return false;
}

// The waveform: a tone whose loudness swells and falls, from x = 6 to 58.
double wave_y(double x) {
    double t = (x - 6) / 52;
    return 20 -
           11 * std::sin(PI * t) * std::sin(2 * PI * 4.5 * t) * (0.6 + 0.4 * std::cos(3 * PI * t));
}

bool on_wave(double x, double y) {
    if (x < 5 || x > 59) return false;
    // The nearest point of the curve, sought along x near the sample.
    double best = 1e9;
    for (double u = x - 3; u <= x + 3; u += 0.05) {
        if (u < 6 || u > 58) continue;
        double dx = u - x, dy = wave_y(u) - y;
        double d = dx * dx + dy * dy;
        if (d < best) best = d;
    }
    return best <= 1.5 * 1.5;
}

Colour sample(double x, double y) {
    double d = rounded_rect_distance(x, y);
    if (d > 1) return CLEAR;
    if (d > -1) return EDGE;
    if (on_wave(x, y)) return WHITE;
    double level;
    if (in_bar(x, y, &level)) return ramp(level);
    return TILE;
}

Uint32 pixel(SDL_PixelFormat* format, int px, int py, int size) {
    const int N = 4;
    Colour sum = {0, 0, 0, 0};
    for (int j = 0; j < N; j++)
        for (int i = 0; i < N; i++) {
            double x = (px + (i + 0.5) / N) * VIEW / size;
            double y = (py + (j + 0.5) / N) * VIEW / size;
            Colour c = sample(x, y);
            sum.r += c.r * c.a;
            sum.g += c.g * c.a;
            sum.b += c.b * c.a;
            sum.a += c.a;
        }
    double a = sum.a / (N * N);
    double r = sum.a > 0 ? sum.r / sum.a : 0, g = sum.a > 0 ? sum.g / sum.a : 0,
           b = sum.a > 0 ? sum.b / sum.a : 0;
    return SDL_MapRGBA(format, (Uint8)std::lround(r * 255), (Uint8)std::lround(g * 255),
                       (Uint8)std::lround(b * 255), (Uint8)std::lround(a * 255));
}

}  // namespace

int main(int argc, char** argv) {
    int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 8 || size > 1024) {
        std::fprintf(stderr, "usage: make-icon SIZE FILE.png (SIZE 8 to 1024)\n");
        return 2;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        std::fprintf(stderr, "make-icon: %s\n", SDL_GetError());
        return 1;
    }
    for (int y = 0; y < size; y++) {
        Uint32* row =
            reinterpret_cast<Uint32*>(static_cast<char*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < size; x++) row[x] = pixel(surface->format, x, y, size);
    }
    bool saved = IMG_SavePNG(surface, argv[2]) == 0;
    SDL_FreeSurface(surface);
    if (!saved) {
        std::fprintf(stderr, "make-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
