// The WAV header and sample encoding.
#include "spectrum/wav_writer.h"

#include <cstring>

// The shift is unsigned because width 4 needs 1 << 31, which a signed 32-bit long cannot hold.
long wav_full_scale(int width) {
    return (long)((1UL << (8 * width - 1)) - 1);
}

// The 37 is the 36 header bytes counted by RIFF plus one possible pad byte; width 2 gives
// 2147483629.
unsigned long max_wav_samples(int width) {
    // RIFF size = 36 + data + pad must stay within 32 bits.
    return (0xFFFFFFFFUL - 37) / (unsigned long)width;
}

static void put_u32(unsigned char* p, unsigned long v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)((v >> 24) & 0xFF);
}

static void put_u16(unsigned char* p, unsigned v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
}

void make_wav_header(unsigned char header[WAV_HEADER_SIZE], unsigned long samples,
                     int width, double rate) {
    // unsigned long may be wider than 32 bits, so the mask reduces the size to what the field
    // stores.
    unsigned long data = (samples * (unsigned long)width) & 0xFFFFFFFFUL;
    // Three 8-bit samples give data 3 and riff 40, while the data field itself stays 3.
    unsigned long riff = (36 + data + (data & 1)) & 0xFFFFFFFFUL;
    // The rate comes from a 32-bit header field; anything else is pinned to
    // that range so the conversion stays defined.
    unsigned long whole = 0;
    // A NaN fails both comparisons and, like a rate below 1, leaves 0.
    if (rate >= 4294967295.0) whole = 0xFFFFFFFFUL;
    else if (rate >= 1.0) whole = (unsigned long)rate;

    std::memcpy(header, "RIFF", 4);
    put_u32(header + 4, riff);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    put_u32(header + 16, 16);
    put_u16(header + 20, 1);
    put_u16(header + 22, 1);
    put_u32(header + 24, whole);
    // With one channel a frame is one sample, so bytes per second is rate times width.
    put_u32(header + 28, (whole * (unsigned long)width) & 0xFFFFFFFFUL);
    put_u16(header + 32, (unsigned)width);
    put_u16(header + 34, 8u * (unsigned)width);
    std::memcpy(header + 36, "data", 4);
    put_u32(header + 40, data);
}

static inline double clamp(double x, double m) {
    if (x > m) return m;
    if (x < -m) return -m;
    return x == x ? x : 0.0;  // NaN fails the comparison
}

void encode_sample(double x, int width, unsigned char* out) {
    x = clamp(x, (double)wav_full_scale(width));
    if (width == 1) {
        // The sum lies in 1..255, so the cast rounds down: -0.5 becomes 127, 0.5 becomes 128.
        out[0] = (unsigned char)(int)(x + 128.0);
        return;
    }
    // Converting a negative double straight to unsigned is undefined, hence the step through long;
    // -2 in two bytes is FE FF.
    unsigned long v = (unsigned long)(long)x;  // two's complement bits
    for (int i = 0; i < width; i++) out[i] = (unsigned char)((v >> (8 * i)) & 0xFF);
}

void encode_samples(const double* x, int n, int width, unsigned char* out) {
    // Computed once for the loops of widths 1 and 2, whose bytes must stay identical to
    // encode_sample's.
    double m = (double)wav_full_scale(width);
    switch (width) {
    case 1:
        for (int i = 0; i < n; i++) out[i] = (unsigned char)(int)(clamp(x[i], m) + 128.0);
        break;
    case 2:
        for (int i = 0; i < n; i++) {
            unsigned v = (unsigned)(int)clamp(x[i], m);
            out[2 * i] = (unsigned char)(v & 0xFF);
            out[2 * i + 1] = (unsigned char)((v >> 8) & 0xFF);
        }
        break;
    default:
        for (int i = 0; i < n; i++) encode_sample(x[i], width, out + i * width);
        break;
    }
}
