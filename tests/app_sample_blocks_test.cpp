// The block reader of samples against the plain one: decode_samples_16
// gives what decode_sample_16 gives sample by sample, decode_frames_16 what
// decode_frame_16 gives frame by frame, and read_samples what
// read_samples_reference reads one frame at a time, on random bytes of
// every format and channel count and for every channel choice, at random
// places and lengths, in files whose data chunk is followed by other
// chunks, cut short, or of odd sizes.
#include "tests/app_fixture.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "app/base/signal.h"
#include "app/base/wav_chunks.h"
#include "tests/vector_paths.h"

namespace {

struct Format {
    const char* what;
    int width;
    SampleFormat format;
};

const Format DECODED[] = {
    {"8-bit PCM", 1, SAMPLE_PCM},  {"16-bit PCM", 2, SAMPLE_PCM}, {"24-bit PCM", 3, SAMPLE_PCM},
    {"32-bit PCM", 4, SAMPLE_PCM}, {"float32", 4, SAMPLE_FLOAT},  {"float64", 8, SAMPLE_FLOAT},
};

// Doubles where the scaling to 16 bits turns: the bounds and one step to
// either side of them, the largest and smallest magnitudes, zeros, NaNs
// and infinities.
std::vector<double> edge_doubles() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {
        0.0, -0.0, std::nan(""), -std::nan(""), inf, -inf, DBL_MAX, -DBL_MAX, 1e300, -1e300,
        DBL_MIN, -DBL_MIN, std::numeric_limits<double>::denorm_min(),
        -std::numeric_limits<double>::denorm_min(), DBL_MIN / 3, FLT_MAX, -FLT_MAX,
        (double)std::numeric_limits<float>::denorm_min(),
        -(double)std::numeric_limits<float>::denorm_min(), (double)FLT_MIN,
        // Where a float times 32768 overflows.
        (double)std::ldexp(1.0f, 113), (double)std::nextafter(std::ldexp(1.0f, 113), 0.0f),
        -(double)std::ldexp(1.0f, 113)};
    for (double bound : {1.0, -1.0, 32767.0 / 32768, -32767.0 / 32768, 0.5 / 32768, -0.5 / 32768,
                         1.0 / 32768, -1.0 / 32768, 2.0, -2.0}) {
        v.push_back(bound);
        v.push_back(std::nextafter(bound, inf));
        v.push_back(std::nextafter(bound, -inf));
        float narrow = (float)bound;
        v.push_back((double)std::nextafter(narrow, (float)inf));
        v.push_back((double)std::nextafter(narrow, -(float)inf));
    }
    return v;
}

// Random sample bytes of one format: any bytes for PCM; for floats a mix of
// the edges above, random bit patterns (NaNs with payloads, denormals, huge
// values) and values around full scale.
struct SampleMaker {
    std::mt19937 random;
    std::vector<double> edges = edge_doubles();

    explicit SampleMaker(unsigned seed) : random(seed) {}

    unsigned below(unsigned n) { return (unsigned)(random() % n); }

    void append_float(int width, std::vector<unsigned char>* out) {
        unsigned char b[8];
        unsigned pick = below(8);
        double x;
        if (pick < 3) {
            x = edges[below((unsigned)edges.size())];
        } else if (pick < 5) {
            for (int i = 0; i < width; i++) out->push_back((unsigned char)random());
            return;
        } else if (pick < 7) {
            x = std::uniform_real_distribution<double>(-1.25, 1.25)(random);
        } else {
            // A whole or a half step of 16 bits.
            x = ((double)(int)below(65537 * 2) - 65537) / 65536;
        }
        if (width == 4) {
            float narrow = (float)x;
            std::memcpy(b, &narrow, 4);
        } else {
            std::memcpy(b, &x, 8);
        }
        out->insert(out->end(), b, b + width);
    }

    std::vector<unsigned char> samples(const Format& f, size_t n) {
        std::vector<unsigned char> bytes;
        for (size_t i = 0; i < n; i++) {
            if (f.format == SAMPLE_FLOAT)
                append_float(f.width, &bytes);
            else
                for (int k = 0; k < f.width; k++) bytes.push_back((unsigned char)random());
        }
        return bytes;
    }

    // A length up to about three read chunks, mostly short ones.
    int length() {
        switch (below(4)) {
        case 0: return (int)below(18);
        case 1: return (int)below(300);
        case 2: return 4096 - 2 + (int)below(5);
        default: return (int)below(13000);
        }
    }
};

const short UNTOUCHED = 0x5a5a;

using SampleBlocksPath = VectorPathTest;

TEST_P(SampleBlocksPath, BlockDecodeGivesEachSamplesValue) {
    SampleMaker make(20261223);
    for (const Format& f : DECODED) {
        for (int trial = 0; trial < 300; trial++) {
            int count = make.length();
            // A run that starts at any byte, aligned to the width or not.
            int skew = (int)make.below(9);
            std::vector<unsigned char> bytes = make.samples(f, (size_t)count + 2);
            std::vector<short> fast((size_t)count + 16, UNTOUCHED),
                plain((size_t)count + 16, UNTOUCHED);
            decode_samples_16_in_lanes(bytes.data() + skew % f.width, f.width, f.format,
                                       fast.data(), count, lanes());
            for (int i = 0; i < count; i++)
                plain[(size_t)i] = decode_sample_16(
                    bytes.data() + skew % f.width + (size_t)f.width * i, f.width, f.format);
            ASSERT_EQ(plain, fast) << vector_lanes_name(lanes()) << ", " << f.what << ", trial "
                                   << trial << ", " << count << " samples";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SampleBlocksPath, VECTOR_PATHS);

// Frames of 2 to 8 channels, for the mix and each channel, from any byte.
TEST(SampleBlocks, BlockFrameDecodeGivesEachFramesValue) {
    SampleMaker make(20270101);
    for (const Format& f : DECODED) {
        for (int trial = 0; trial < 200; trial++) {
            int count = 2 + (int)make.below(SIGNAL_MAX_CHANNELS - 1);
            int choice = (int)make.below((unsigned)count + 1);
            // Up to about three runs of decoded samples.
            int frames = make.length() / count;
            int skew = (int)make.below(9) % f.width;
            std::vector<unsigned char> bytes = make.samples(f, (size_t)(frames + 2) * count);
            std::vector<short> fast((size_t)frames + 16, UNTOUCHED), plain(fast);
            decode_frames_16(bytes.data() + skew, f.width, f.format, count, choice, fast.data(),
                             frames);
            for (int i = 0; i < frames; i++)
                plain[(size_t)i] =
                    decode_frame_16(bytes.data() + skew + (size_t)f.width * count * i, f.width,
                                    f.format, count, choice);
            ASSERT_EQ(plain, fast) << f.what << ", " << count << " channels, choice " << choice
                                   << ", " << frames << " frames";
        }
    }
}

// Widths no format has decode to zeros, in a block as sample by sample.
TEST(SampleBlocks, WidthsThatHoldNoSampleDecodeToZeros) {
    const Format undecoded[] = {{"PCM 0", 0, SAMPLE_PCM},     {"PCM 5", 5, SAMPLE_PCM},
                                {"PCM 8", 8, SAMPLE_PCM},     {"float 2", 2, SAMPLE_FLOAT},
                                {"float 3", 3, SAMPLE_FLOAT}, {"float 6", 6, SAMPLE_FLOAT}};
    std::vector<unsigned char> bytes(8 * 40, 0x3f);
    for (const Format& f : undecoded) {
        std::vector<short> out(40, UNTOUCHED);
        decode_samples_16(bytes.data(), f.width, f.format, out.data(), 37);
        for (int i = 0; i < 40; i++) {
            short plain = i < 37 ? decode_sample_16(bytes.data(), f.width, f.format) : UNTOUCHED;
            ASSERT_EQ(plain, out[(size_t)i]) << f.what << ", sample " << i;
        }
    }
}

void no_report(const char*, ...) {}

// The "fmt " chunk of a file of `count` channels: plain PCM, float with an
// extra size of 0, or WAVE_FORMAT_EXTENSIBLE with the format as its
// sub-format.
std::string format_chunk(const Format& f, unsigned count, bool extensible) {
    unsigned bits = 8 * (unsigned)f.width;
    unsigned tag = f.format == SAMPLE_FLOAT ? 3 : 1;
    if (extensible) return fmt_extensible(count, 8000, bits, bits, 4, tag);
    if (tag == 1) return fmt_pcm(count, 8000, bits);
    return fmt_extra(3, count, 8000, bits, "");
}

std::string as_text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Random files of every format and channel count read through both
// readers, for random channel choices, in random seeks and reads: the same
// count, the same values, nothing written past them, and both streams left
// at the same place; and positioned reads against a seek and a plain read.
TEST(SampleBlocks, BlockReadGivesWhatThePlainReadGives) {
    TempFolder folder;
    const std::string path = folder.file("f.wav");
    wav_report_sink = no_report;
    SampleMaker make(1968);
    for (int trial = 0; trial < 240; trial++) {
        const Format& f = DECODED[trial % 6];
        bool extensible = make.below(3) == 0;
        // Mono files half the time.
        unsigned channel_total = make.below(2) ? 1 : 2 + make.below(SIGNAL_MAX_CHANNELS - 1);
        // Data of any byte count, so the last frame may be cut.
        size_t data_bytes = make.below(4) == 0 ? make.below(40) : make.below(30000);
        std::vector<unsigned char> data = make.samples(f, data_bytes / (size_t)f.width + 1);
        data.resize(data_bytes);
        std::string file =
            format_chunk(f, channel_total, extensible) + chunk("data", as_text(data));
        // Chunks after the data, whose bytes a read past the data takes
        // as samples.
        if (make.below(2)) file += chunk("LIST", as_text(make.samples(f, make.below(3000))));
        if (make.below(3))
            file += chunk("junk", as_text(make.samples(DECODED[0], make.below(999))));
        file = riff(file);
        // A file that ends early: before the data chunk does, or within
        // what follows it.
        size_t data_start = file.find("data") + 8;
        if (make.below(3) == 0)
            file.resize(data_start + make.below((unsigned)(file.size() - data_start + 1)));
        ASSERT_TRUE(folder.write("f.wav", file));
        ASSERT_TRUE(read_wav_chunks(path.c_str())) << f.what << ", trial " << trial;
        ASSERT_EQ(f.width, bytes_per_sample);
        ASSERT_EQ(f.format, sample_format);
        ASSERT_EQ(data_start, data_offset);
        ASSERT_EQ(channel_total, channels);

        SampleStream fast, plain, positioned, plain_at;
        fast.file = std::fopen(path.c_str(), "rb");
        plain.file = std::fopen(path.c_str(), "rb");
        positioned.file = std::fopen(path.c_str(), "rb");
        plain_at.file = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(fast.file && plain.file && positioned.file && plain_at.file);
        for (int step = 0; step < 12; step++) {
            // Now and then a choice the file lacks, which reads the mix.
            channel_choice = (int)make.below(channel_total + 2);
            if (step == 0 || make.below(3) != 0) {
                // Anywhere from one sample before the data to well past the
                // file's end.
                unsigned long n =
                    make.below(6) == 0 ? 0ul : make.below((unsigned)sample_count + 9000);
                seek_samples(&fast, n);
                seek_samples(&plain, n);
            }
            int count = make.below(12) == 0 ? -(int)make.below(3) : make.length();
            std::vector<short> a((size_t)(count > 0 ? count : 0) + 8, UNTOUCHED), b(a);
            int got = read_samples(&fast, a.data(), count);
            ASSERT_EQ(read_samples_reference(&plain, b.data(), count), got)
                << f.what << ", trial " << trial << ", step " << step;
            ASSERT_EQ(b, a) << f.what << ", trial " << trial << ", step " << step;
            ASSERT_EQ(std::ftell(plain.file), std::ftell(fast.file))
                << f.what << ", trial " << trial;
            // A positioned read anywhere gives what a seek and a plain
            // read give there, and leaves its stream where it was.
            const unsigned long at = make.below((unsigned)sample_count + 9000);
            const long before = std::ftell(positioned.file);
            std::vector<short> c(a.size(), UNTOUCHED), d(a);
            std::fill(d.begin(), d.end(), UNTOUCHED);
            seek_samples(&plain_at, at);
            ASSERT_EQ(read_samples_reference(&plain_at, d.data(), count),
                      read_samples_at(&positioned, at, c.data(), count))
                << f.what << ", trial " << trial << ", step " << step << ", at " << at;
            ASSERT_EQ(d, c) << f.what << ", trial " << trial << ", step " << step;
            ASSERT_EQ(before, std::ftell(positioned.file));
        }
        close_samples(&fast);
        close_samples(&plain);
        close_samples(&positioned);
        close_samples(&plain_at);
    }
    channel_choice = CHANNEL_MIX;
}

}  // namespace
