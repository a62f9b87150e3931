// The output file's header and sample encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "app/wav/wav_samples.h"
#include "app/wav/wav_writer.h"

namespace {

// Assembles four little-endian bytes. The top byte is cast before the shift because p[3] promotes
// to int, where a value of 0x80 or more moved up by 24 bits would not fit. The size fields of the
// largest ranges need that bit.
unsigned long u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned long)p[3] << 24);
}
unsigned u16(const unsigned char* p) { return p[0] | (p[1] << 8); }

}  // namespace

TEST(WavHeader, EvenAndOddRanges) {
    // The RIFF size is 36 + data + pad: 5 one-byte samples give 36 + 5 + 1 = 42, while 7 four-byte
    // samples give 36 + 28 = 64 with no pad.
    struct Case {
        unsigned long samples;
        int width;
        double rate;
        unsigned long riff, data, rate_field, byte_rate;
    };
    const Case cases[] = {
        {4, 1, 8000.0, 40, 4, 8000, 8000},
        {5, 1, 8000.9, 42, 5, 8000, 8000},  // pad byte counted in RIFF only
        {5, 2, 22050.0, 46, 10, 22050, 44100},
        {1, 3, 44100.0, 40, 3, 44100, 132300},
        {7, 4, 48000.0, 64, 28, 48000, 192000},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number, so 5 samples of width 2 show as 52 in a failure.
        SCOPED_TRACE(c.samples * 10 + c.width);
        unsigned char h[WAV_HEADER_SIZE];
        make_wav_header(h, c.samples, c.width, c.rate);
        EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
        EXPECT_EQ(u32(h + 4), c.riff);
        EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(u32(h + 16), 16u);
        EXPECT_EQ(u16(h + 20), 1u);
        EXPECT_EQ(u16(h + 22), 1u);
        EXPECT_EQ(u32(h + 24), c.rate_field);
        // The byte rate follows from the whole-number rate, so 8000.9 at width 1 gives 8000.
        EXPECT_EQ(u32(h + 28), c.byte_rate);
        EXPECT_EQ(u16(h + 32), (unsigned)c.width);
        EXPECT_EQ(u16(h + 34), 8u * c.width);
        EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
        EXPECT_EQ(u32(h + 40), c.data);
    }
}

TEST(WavHeader, ExactBytesOfAnOdd8BitRange) {
    unsigned char h[WAV_HEADER_SIZE];
    make_wav_header(h, 3, 1, 11025.0);
    // Literal bytes check the byte order without going through u32 and u16.
    const unsigned char expected[WAV_HEADER_SIZE] = {
        'R', 'I', 'F', 'F', 40, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
        ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x11, 0x2B, 0,   0,   0x11, 0x2B,
        0,   0,   1,   0,   8,  0, 'd', 'a', 't', 'a',  3,    0,   0,   0};
    EXPECT_EQ(std::memcmp(h, expected, WAV_HEADER_SIZE), 0);
}

TEST(WavHeader, LargestRangeFitsTheSizeFields) {
    for (int width = 1; width <= 4; width++) {
        unsigned long m = max_wav_samples(width);
        unsigned char h[WAV_HEADER_SIZE];
        make_wav_header(h, m, width, 8000.0);
        unsigned long data = m * width;
        EXPECT_EQ(u32(h + 40), data);
        EXPECT_EQ(u32(h + 4), 36 + data + (data & 1));
        // At width 1 the largest data size is 4294967258: one more byte would be odd, take a pad
        // and bring the total to 4294967296. The sums need an unsigned long wider than 32 bits, or
        // they would wrap.
        EXPECT_LE(36 + data + (data & 1), 0xFFFFFFFFUL);
        // Adding the pad for an even size too changes nothing, as an even total cannot equal the
        // odd 0xFFFFFFFF.
        EXPECT_GT(36 + (m + 1) * width + 1, 0xFFFFFFFFUL);
    }
}

TEST(WavSamples, ClampToTheSymmetricRangeAndTruncate) {
    struct Case {
        double x;
        int width;
        unsigned char bytes[4];
    };
    // One-byte samples are offset by 128 before truncation, so -0.9 gives 127 and not 128. Wider
    // ones are signed and little-endian. Infinity clamps like a large number, and NaN becomes a
    // zero sample.
    const Case cases[] = {
        {0.0, 1, {128}},
        {-128.0, 1, {1}},  // the lowest byte is 1
        {1e9, 1, {255}},
        {-1e9, 1, {1}},
        {-0.9, 1, {127}},  // -0.9 + 128 = 127.1
        {126.99, 1, {254}},
        {-32768.0, 2, {0x01, 0x80}},  // -32767
        {40000.0, 2, {0xFF, 0x7F}},
        {-1.5, 2, {0xFF, 0xFF}},  // truncated toward zero: -1
        {1.5, 2, {0x01, 0x00}},
        {-1e12, 3, {0x01, 0x00, 0x80}},
        {8388607.0, 3, {0xFF, 0xFF, 0x7F}},
        {-2.0, 3, {0xFE, 0xFF, 0xFF}},
        {-1e12, 4, {0x01, 0x00, 0x00, 0x80}},
        {1e12, 4, {0xFF, 0xFF, 0xFF, 0x7F}},
        {HUGE_VAL, 2, {0xFF, 0x7F}},
        {NAN, 2, {0x00, 0x00}},
        {NAN, 1, {128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        encode_sample(c.x, c.width, out);
        EXPECT_EQ(std::memcmp(out, c.bytes, c.width), 0) << "width " << c.width;
        if (c.width < 4) {
            // The 0xAA fill shows a write past the sample's width; at width 4 no spare byte is
            // left.
            EXPECT_EQ(out[c.width], 0xAA);
        }
    }
    // The block form gives the same bytes, one sample after the other.
    for (int width = 1; width <= 4; width++) {
        std::vector<double> x;
        std::vector<unsigned char> expected;
        for (const Case& c : cases) {
            if (c.width != width) continue;
            x.push_back(c.x);
            expected.insert(expected.end(), c.bytes, c.bytes + width);
        }
        std::vector<unsigned char> out(expected.size());
        encode_samples(x.data(), (int)x.size(), width, out.data());
        EXPECT_EQ(out, expected) << "width " << width;
    }
    EXPECT_EQ(wav_full_scale(1), 127);
    EXPECT_EQ(wav_full_scale(2), 32767);
    EXPECT_EQ(wav_full_scale(3), 8388607);
    EXPECT_EQ(wav_full_scale(4), 2147483647L);
}
