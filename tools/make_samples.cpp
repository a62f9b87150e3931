// make-samples: writes the bundled sample files into the current folder.
//   x.wav        8-bit mono, 11025 samples per second, 35280 samples: two
//                tones, a rising sweep, a little noise, a silence and a
//                decaying tone burst
//   x16.wav      16-bit mono, 22050 samples per second: a chord, a falling
//                sweep, a noise burst and a silence
//   filter1.mul  an 8th-order Butterworth low-pass at 800 Hz for 11025
//                samples per second, as four biquad sections
//   sonolyx.xpl  the magnitude colour ramp, black through blue, purple,
//                red, orange and yellow to white
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/wav/wav_writer.h"

static const double PI = 3.14159265358979323846;

// ---- Signals ----

// A fixed-seed generator, so every run writes the same files.
static double noise(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return (double)(*state >> 8) / (double)(1u << 23) - 1.0;  // -1 .. 1
}

// Fades the ends of a segment over `ramp` samples so its edges don't click.
static double envelope(int i, int length, int ramp) {
    if (i < ramp) return (double)i / ramp;
    if (length - 1 - i < ramp) return (double)(length - 1 - i) / ramp;
    return 1.0;
}

struct Builder {
    double rate;
    std::vector<double> samples;  // -1 .. 1
    uint32_t seed;
};

static void add_tones(Builder* b, int length, const double* freqs, const double* gains, int n) {
    int ramp = (int)(0.01 * b->rate);
    for (int i = 0; i < length; i++) {
        double t = i / b->rate, v = 0;
        for (int k = 0; k < n; k++) v += gains[k] * std::sin(2 * PI * freqs[k] * t);
        b->samples.push_back(v * envelope(i, length, ramp));
    }
}

// A linear sweep; the phase is integrated so the pitch glides smoothly.
static void add_sweep(Builder* b, int length, double from, double to, double gain) {
    int ramp = (int)(0.01 * b->rate);
    double phase = 0;
    for (int i = 0; i < length; i++) {
        double f = from + (to - from) * i / length;
        phase += 2 * PI * f / b->rate;
        b->samples.push_back(gain * std::sin(phase) * envelope(i, length, ramp));
    }
}

static void add_noise(Builder* b, int length, double gain) {
    int ramp = (int)(0.01 * b->rate);
    for (int i = 0; i < length; i++)
        b->samples.push_back(gain * noise(&b->seed) * envelope(i, length, ramp));
}

static void add_silence(Builder* b, int length) {
    b->samples.insert(b->samples.end(), (size_t)length, 0.0);
}

static void add_burst(Builder* b, int length, double freq, double gain) {
    int ramp = (int)(0.005 * b->rate);
    for (int i = 0; i < length; i++) {
        double t = i / b->rate;
        double decay = std::exp(-6.0 * t * b->rate / length);
        b->samples.push_back(gain * decay * std::sin(2 * PI * freq * t) *
                             envelope(i, length, ramp));
    }
}

// ---- Files ----

static void put16(std::vector<unsigned char>* out, unsigned v) {
    out->push_back((unsigned char)(v & 0xff));
    out->push_back((unsigned char)((v >> 8) & 0xff));
}

static bool write_file(const char* name, const std::vector<unsigned char>& bytes,
                       const char* mode) {
    FILE* file = std::fopen(name, mode);
    if (!file) {
        std::fprintf(stderr, "make-samples: cannot create %s\n", name);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) std::fprintf(stderr, "make-samples: cannot write %s\n", name);
    return ok;
}

// A mono PCM file of 1 or 2 bytes per sample.
static bool write_wav(const char* name, const Builder& b, int width) {
    std::vector<unsigned char> out(WAV_HEADER_SIZE);
    make_wav_header(out.data(), b.samples.size(), width, b.rate);
    double full = width == 1 ? 127.0 : 32767.0;
    for (double s : b.samples) {
        double v = s * full;
        if (v > full) v = full;
        if (v < -full) v = -full;
        long q = std::lround(v);
        if (width == 1)
            out.push_back((unsigned char)(q + 128));
        else
            put16(&out, (unsigned)(q & 0xffff));
    }
    if (out.size() % 2 != 0) out.push_back(0);
    return write_file(name, out, "wb");
}

static bool write_8bit_sample() {
    Builder b{11025, {}, 777};
    const double freqs[] = {440, 1200};
    const double gains[] = {0.45, 0.3};
    add_tones(&b, 8820, freqs, gains, 2);  // 0.8 s
    add_sweep(&b, 11025, 200, 4500, 0.7);  // 1 s
    add_noise(&b, 6615, 0.35);             // 0.6 s
    add_silence(&b, 4410);                 // 0.4 s
    add_burst(&b, 4410, 800, 0.8);         // 0.4 s: 35280 samples in all
    return write_wav("x.wav", b, 1);
}

static bool write_16bit_sample() {
    Builder b{22050, {}, 4242};
    const double freqs[] = {330, 660, 990, 1320};
    const double gains[] = {0.35, 0.2, 0.12, 0.06};
    add_tones(&b, 15435, freqs, gains, 4);  // 0.7 s
    add_sweep(&b, 17640, 6000, 100, 0.6);   // 0.8 s
    add_noise(&b, 4410, 0.3);               // 0.2 s
    add_silence(&b, 6615);                  // 0.3 s
    return write_wav("x16.wav", b, 2);
}

// Each section is a low-pass with the cutoff shared and the Q of its pole
// pair; H(z) = (b0 z^2 + b1 z + b2) / (z^2 + a1 z + a2) is written in the
// filter's form -(H w^2 + A B w + A C L) / (w^2 + A F w + A C), w = z - 1,
// with the free scale A taken as 1.
static bool write_filter() {
    const double rate = 11025, cutoff = 800;
    const int sections = 4;
    std::vector<unsigned char> text;
    char line[512];
    int n = std::snprintf(line, sizeof line, "SR= %g\nBiquads= %d\n", rate, sections);
    text.insert(text.end(), line, line + n);
    for (int k = 1; k <= sections; k++) {
        double q = 1.0 / (2.0 * std::cos((2 * k - 1) * PI / (4 * sections)));
        double w = 2 * PI * cutoff / rate;
        double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        double b0 = (1 - c) / 2 / a0, b1 = (1 - c) / a0, b2 = b0;
        double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        double A = 1.0;
        double F = (2 + a1) / A;
        double C = (1 + a1 + a2) / A;
        double H = -b0;
        double B = -(2 * b0 + b1) / A;
        double L = -(b0 + b1 + b2) / (A * C);
        n = std::snprintf(line, sizeof line,
                          "A%d= %.12g C%d= %.12g F%d= %.12g\nL%d= %.12g B%d= %.12g H%d= %.12g\n", k,
                          A, k, C, k, F, k, L, k, B, k, H);
        text.insert(text.end(), line, line + n);
    }
    return write_file("filter1.mul", text, "w");
}

// Knots of the ramp from quiet (entry 0) to loud (entry 255).
static bool write_palette() {
    static const int knots[][4] = {{0, 0, 0, 0},        {40, 0, 0, 120},    {90, 110, 0, 160},
                                   {140, 220, 20, 60},  {190, 255, 140, 0}, {230, 255, 235, 50},
                                   {255, 255, 255, 255}};
    std::vector<unsigned char> bytes(768);
    for (int i = 0; i < 256; i++) {
        int k = 0;
        while (knots[k + 1][0] < i) k++;
        double f = (double)(i - knots[k][0]) / (knots[k + 1][0] - knots[k][0]);
        for (int c = 0; c < 3; c++) {
            double v = knots[k][c + 1] + f * (knots[k + 1][c + 1] - knots[k][c + 1]);
            bytes[256 * c + i] = (unsigned char)std::lround(v);
        }
    }
    return write_file("sonolyx.xpl", bytes, "wb");
}

int main() {
    bool ok = write_8bit_sample();
    ok = write_16bit_sample() && ok;
    ok = write_filter() && ok;
    ok = write_palette() && ok;
    return ok ? 0 : 1;
}
