// Decoding and encoding samples in their own width.
#include "app/wav/wav_samples.h"

#include <cstdint>
#include <cstring>

#include "app/wav/byte_order.h"
#include "app/wav/vector_lanes.h"
#include "app/wav/vector_width.h"

// Largest positive value of the width: 127 for 1 byte, 32767 for 2. The width must be at least 1,
// or the shift count is negative.
long wav_full_scale(int width) { return (long)((1UL << (8 * width - 1)) - 1); }

long decode_sample_own_width(const unsigned char* bytes, int width) {
    if (width == 1) return (long)bytes[0] - 128;
    if (width < 2 || width > WAV_MAX_SAMPLE_BYTES) return 0;
    unsigned long value = 0;
    // Starts at the last byte because the file stores the lowest byte first.
    for (int i = width - 1; i >= 0; i--) value = (value << 8) | bytes[i];
    unsigned long sign = 1ul << (8 * width - 1);
    // Takes off 2^bits when the sign bit is set: the 3 bytes FF FF FF give 16777215, less 16777216
    // is -1.
    return value >= sign ? (long)value - (long)(sign << 1) : (long)value;
}

// Reduces one frame of interleaved channels to a single value. A `choice` from 1 to `count` picks
// that channel; any other, such as 0, gives the mean, which keeps its fraction (3 and 4 give 3.5).
// `count` must be at least 1 for the mean.
double decode_frame_own_width(const unsigned char* frame, int width, int count, int choice) {
    if (choice >= 1 && choice <= count)
        return (double)decode_sample_own_width(frame + width * (choice - 1), width);
    long long sum = 0;  // at most 2^31 times 65535 channels
    for (int c = 0; c < count; c++) sum += decode_sample_own_width(frame + width * c, width);
    return (double)sum / count;
}

// The limits are symmetric, so a 16-bit -32768 comes out as -32767. Turning NaN into 0 matters
// because the callers convert the result to an integer, which is undefined for NaN.
static inline __attribute__((always_inline)) double clamp(double x, double m) {
    if (x > m) return m;
    if (x < -m) return -m;
    return x == x ? x : 0.0;  // NaN fails the comparison
}

void encode_sample(double x, int width, unsigned char* out) {
    x = clamp(x, (double)wav_full_scale(width));
    if (width == 1) {
        // After clamping the sum lies between 1 and 255, so the cast can't overflow. It drops the
        // fraction: -0.5 becomes 127.5 and is stored as 127.
        out[0] = (unsigned char)(int)(x + 128.0);
        return;
    }
    // The cast truncates toward zero, so -2.7 becomes -2, stored in 16 bits as FE FF.
    unsigned long v = (unsigned long)(long)x;  // two's complement bits
    for (int i = 0; i < width; i++) out[i] = (unsigned char)((v >> (8 * i)) & 0xFF);
}

namespace {

// The runs below are inlined into one function per vector width (at any
// optimisation level), which the compiler vectorises for that width. The
// wide words are taken straight from their bytes on a little-endian host;
// any other host decodes sample by sample.

template <typename Word>
LANE_INLINE void decode_words(const unsigned char* __restrict bytes, double* __restrict out,
                              int count) {
    for (int i = 0; i < count; i++) {
        Word w;
        // memcpy because a sample may start at any byte address, where reading through a Word
        // pointer would not be allowed.
        std::memcpy(&w, bytes + sizeof w * (size_t)i, sizeof w);
        out[i] = (double)w;
    }
}

// Gives the same values as decode_sample_own_width, in loops simple enough to vectorise.
// __restrict promises that input and output don't overlap, so decoding in place is not possible.
LANE_INLINE void decode_run(const unsigned char* __restrict bytes, int width,
                            double* __restrict out, int count) {
    if (width == 1) {
        for (int i = 0; i < count; i++) out[i] = (double)((int)bytes[i] - 128);
    } else if (width == 2 && LITTLE_ENDIAN_HOST) {
        decode_words<int16_t>(bytes, out, count);
    } else if (width == 3) {
        // The three bytes in the top of a word, shifted down with the sign.
        for (int i = 0; i < count; i++) {
            const unsigned char* b = bytes + 3 * (size_t)i;
            uint32_t top = ((uint32_t)b[0] << 8) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 24);
            // The signed shift copies the sign bit down: bytes FE FF FF make FFFFFE00, which
            // shifts to -2.
            out[i] = (double)((int32_t)top >> 8);
        }
    } else if (width == 4 && LITTLE_ENDIAN_HOST) {
        decode_words<int32_t>(bytes, out, count);
    } else {
        // Takes 2- and 4-byte words on a big-endian host, and also widths that
        // decode_sample_own_width rejects, which fill the output with zeros.
        for (int i = 0; i < count; i++)
            out[i] = (double)decode_sample_own_width(bytes + (size_t)width * i, width);
    }
}

// Must store the same bytes as encode_sample for every width, so a change to rounding or clamping
// there has to be made in the 1- and 2-byte loops here too.
LANE_INLINE void encode_run(const double* __restrict x, int n, int width,
                            unsigned char* __restrict out) {
    double m = (double)wav_full_scale(width);
    switch (width) {
    case 1:
        for (int i = 0; i < n; i++) out[i] = (unsigned char)(int)(clamp(x[i], m) + 128.0);
        break;
    case 2:
        for (int i = 0; i < n; i++) {
            // Goes through int first, since converting a negative double straight to unsigned is
            // undefined.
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

// Built for the compiler's default target, so it needs no processor check and serves as the
// fallback for every other width.
void decode_in_pairs(const unsigned char* bytes, int width, double* out, int count) {
    decode_run(bytes, width, out, count);
}

void encode_in_pairs(const double* x, int n, int width, unsigned char* out) {
    encode_run(x, n, width, out);
}

#if defined(__x86_64__) || defined(__i386__)
#define WIDE_LANES 1
// Matches the AVX-512 features that vector_lanes_available tests; a feature added here must be
// tested there as well, or the call could hit an illegal instruction.
#define AVX512_TARGET "avx512f,avx512bw,avx512dq,avx512vl"
__attribute__((target("avx2"))) void decode_in_quads(const unsigned char* bytes, int width,
                                                     double* out, int count) {
    decode_run(bytes, width, out, count);
}

__attribute__((target(AVX512_TARGET))) void decode_in_octs(const unsigned char* bytes, int width,
                                                           double* out, int count) {
    decode_run(bytes, width, out, count);
}

__attribute__((target("avx2"))) void encode_in_quads(const double* x, int n, int width,
                                                     unsigned char* out) {
    encode_run(x, n, width, out);
}

__attribute__((target(AVX512_TARGET))) void encode_in_octs(const double* x, int n, int width,
                                                           unsigned char* out) {
    encode_run(x, n, width, out);
}
#else
#define WIDE_LANES 0
#endif

}  // namespace

void decode_samples_own_width_in_lanes(const unsigned char* bytes, int width, double* out,
                                       int count, int lanes) {
#if WIDE_LANES
    // The processor is checked even when the caller names the width. A width it lacks falls
    // through to pairs, not to the next narrower one: 8 lanes on an AVX2-only processor runs
    // decode_in_pairs.
    if (lanes == VECTOR_LANES_AVX512 && vector_lanes_available(lanes))
        return decode_in_octs(bytes, width, out, count);
    if (lanes == VECTOR_LANES_AVX2 && vector_lanes_available(lanes))
        return decode_in_quads(bytes, width, out, count);
#endif
    (void)lanes;
    decode_in_pairs(bytes, width, out, count);
}

void decode_samples_own_width(const unsigned char* bytes, int width, double* out, int count) {
    decode_samples_own_width_in_lanes(bytes, width, out, count, vector_lanes());
}

void encode_samples_in_lanes(const double* x, int n, int width, unsigned char* out, int lanes) {
#if WIDE_LANES
    if (lanes == VECTOR_LANES_AVX512 && vector_lanes_available(lanes))
        return encode_in_octs(x, n, width, out);
    if (lanes == VECTOR_LANES_AVX2 && vector_lanes_available(lanes))
        return encode_in_quads(x, n, width, out);
#endif
    (void)lanes;
    encode_in_pairs(x, n, width, out);
}

// `out` needs room for n * width bytes. The lane count comes from vector_lanes, which settles it
// on its first call.
void encode_samples(const double* x, int n, int width, unsigned char* out) {
    encode_samples_in_lanes(x, n, width, out, vector_lanes());
}
