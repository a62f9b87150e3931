// The 44-byte header of the WAV files we write.
#include "app/wav/wav_writer.h"

#include <cstring>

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

void make_wav_header(unsigned char header[WAV_HEADER_SIZE], unsigned long samples, int width,
                     double rate, int channels) {
    unsigned long frame = (unsigned long)width * (unsigned long)channels;
    unsigned long data = (samples * frame) & 0xFFFFFFFFUL;
    unsigned long riff = (36 + data + (data & 1)) & 0xFFFFFFFFUL;
    // The rate comes from a 32-bit header field; anything else is pinned to
    // that range so the conversion stays defined.
    unsigned long whole = 0;
    if (rate >= 4294967295.0)
        whole = 0xFFFFFFFFUL;
    else if (rate >= 1.0)
        whole = (unsigned long)rate;

    std::memcpy(header, "RIFF", 4);
    put_u32(header + 4, riff);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    put_u32(header + 16, 16);
    put_u16(header + 20, 1);
    put_u16(header + 22, (unsigned)channels);
    put_u32(header + 24, whole);
    put_u32(header + 28, (whole * frame) & 0xFFFFFFFFUL);
    put_u16(header + 32, (unsigned)frame);
    put_u16(header + 34, 8u * (unsigned)width);
    std::memcpy(header + 36, "data", 4);
    put_u32(header + 40, data);
}
