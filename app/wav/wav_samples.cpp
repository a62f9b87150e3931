// Decoding and encoding samples in their own width.
#include "app/wav/wav_samples.h"

long wav_full_scale(int width) { return (long)((1UL << (8 * width - 1)) - 1); }

long decode_sample_own_width(const unsigned char* bytes, int width) {
    if (width == 1) return (long)bytes[0] - 128;
    if (width < 2 || width > WAV_MAX_SAMPLE_BYTES) return 0;
    unsigned long value = 0;
    for (int i = width - 1; i >= 0; i--) value = (value << 8) | bytes[i];
    unsigned long sign = 1ul << (8 * width - 1);
    return value >= sign ? (long)value - (long)(sign << 1) : (long)value;
}

double decode_frame_own_width(const unsigned char* frame, int width, int count, int choice) {
    if (choice >= 1 && choice <= count)
        return (double)decode_sample_own_width(frame + width * (choice - 1), width);
    long long sum = 0;  // at most 2^31 times 65535 channels
    for (int c = 0; c < count; c++) sum += decode_sample_own_width(frame + width * c, width);
    return (double)sum / count;
}

static inline double clamp(double x, double m) {
    if (x > m) return m;
    if (x < -m) return -m;
    return x == x ? x : 0.0;  // NaN fails the comparison
}

void encode_sample(double x, int width, unsigned char* out) {
    x = clamp(x, (double)wav_full_scale(width));
    if (width == 1) {
        out[0] = (unsigned char)(int)(x + 128.0);
        return;
    }
    unsigned long v = (unsigned long)(long)x;  // two's complement bits
    for (int i = 0; i < width; i++) out[i] = (unsigned char)((v >> (8 * i)) & 0xFF);
}

void encode_samples(const double* x, int n, int width, unsigned char* out) {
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
