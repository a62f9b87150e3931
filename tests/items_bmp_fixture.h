// Small 4-bit .bmp files built in the tests: pixel (x, y), counted from the
// top-left, has colour (x + 3y) mod 16, and palette entry i is
// (16i, 255 - 16i, 8i + 3) in red, green, blue.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline int fixture_colour(int x, int y) { return (x + 3 * y) % 16; }

inline void put_u16(std::vector<unsigned char>& b, int at, unsigned v) {
    b[at] = v & 0xff;
    b[at + 1] = (v >> 8) & 0xff;
}

inline void put_u32(std::vector<unsigned char>& b, int at, unsigned long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (v >> (8 * i)) & 0xff;
}

inline std::vector<unsigned char> make_bmp(int w, int h) {
    int row_bytes = (w + 7) / 8 * 4;
    std::vector<unsigned char> b(118 + (size_t)row_bytes * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    put_u32(b, 2, b.size());
    put_u32(b, 10, 118);
    put_u32(b, 14, 40);
    put_u32(b, 18, w);
    put_u32(b, 22, h);
    put_u16(b, 26, 1);
    put_u16(b, 28, 4);
    put_u32(b, 30, 0);
    put_u32(b, 34, (unsigned long)row_bytes * h);
    put_u32(b, 46, 16);
    for (int i = 0; i < 16; i++) {
        b[54 + 4 * i] = 8 * i + 3;         // blue
        b[54 + 4 * i + 1] = 255 - 16 * i;  // green
        b[54 + 4 * i + 2] = 16 * i;        // red
    }
    // Rows bottom-up, the high nibble the left pixel.
    for (int k = 0; k < h; k++) {
        int y = h - 1 - k;
        for (int x = 0; x < w; x++) {
            unsigned char& pair = b[118 + (size_t)k * row_bytes + x / 2];
            pair |= x % 2 ? fixture_colour(x, y) : fixture_colour(x, y) << 4;
        }
    }
    return b;
}

inline bool write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
