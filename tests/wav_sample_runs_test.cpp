// The codec's runs of samples on every vector path against the one-sample
// forms: decoding random bytes of each width from any byte, and encoding
// values in and out of range, NaNs and infinities included.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "app/wav/wav_samples.h"
#include "tests/vector_paths.h"

namespace {

using SampleRunsPath = VectorPathTest;

// The same random bytes are decoded in one run and one sample at a time, and the two results must
// match bit for bit. The fixed seed makes a failing case repeat.
TEST_P(SampleRunsPath, DecodeGivesEachSamplesValue) {
    std::mt19937 rng(20270101);
    for (int width = 1; width <= WAV_MAX_SAMPLE_BYTES; width++) {
        // The counts fall on and around multiples of 8, so whole vectors, leftovers and an empty
        // run are each tried.
        for (int count : {0, 1, 7, 8, 9, 31, 33, 4096, 4099}) {
            const int skew = (int)(rng() % 8);
            // Room for the skew and a spare sample: with width 3, count 7 and skew 7 the run takes
            // bytes 7 to 27 of 32.
            std::vector<unsigned char> bytes((size_t)(count + 1) * width + 8);
            for (unsigned char& b : bytes) b = (unsigned char)rng();
            const unsigned char* from = bytes.data() + skew;
            // Four extra 0.25s follow the run in both vectors. The comparison covers them, so a
            // write past count fails the test, even when count is 0.
            std::vector<double> fast((size_t)count + 4, 0.25), plain(fast);
            decode_samples_own_width_in_lanes(from, width, fast.data(), count, lanes());
            for (int i = 0; i < count; i++)
                plain[(size_t)i] = (double)decode_sample_own_width(from + width * i, width);
            ASSERT_EQ(0, std::memcmp(plain.data(), fast.data(), fast.size() * sizeof(double)))
                << vector_lanes_name(lanes()) << ", width " << width << ", " << count << " samples";
        }
    }
}

TEST_P(SampleRunsPath, EncodeStoresEachSamplesBytes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wide(-3e9, 3e9);
    // Values such as 127.5 and -128.5 lie just past a width's last whole value, where rounding and
    // limiting could disagree between paths.
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               -0.0,
                               0.9999,
                               -0.9999,
                               127.5,
                               -128.5,
                               32767.5,
                               -32768.5,
                               8388607.9,
                               -8388608.9,
                               2147483647.0,
                               -2147483648.0};
    for (int width = 1; width <= WAV_MAX_SAMPLE_BYTES; width++) {
        const double m = (double)wav_full_scale(width);
        std::uniform_real_distribution<double> near(-1.1 * m, 1.1 * m);
        std::vector<double> x;
        for (double v : specials) x.push_back(v);
        // Two values in three stay within 1.1 times full scale; the third may exceed even 32 bits.
        for (int i = 0; i < 5000; i++) x.push_back(i % 3 ? near(rng) : wide(rng));
        // The 14 specials come first, so a count of 9 reaches only some of them and 33 takes them
        // all.
        for (int count : {0, 1, 9, 33, (int)x.size()}) {
            std::vector<unsigned char> fast((size_t)count * width + 4, 0x5a), plain(fast);
            encode_samples_in_lanes(x.data(), count, width, fast.data(), lanes());
            for (int i = 0; i < count; i++) encode_sample(x[(size_t)i], width, &plain[i * width]);
            ASSERT_EQ(plain, fast)
                << vector_lanes_name(lanes()) << ", width " << width << ", " << count << " samples";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, SampleRunsPath, VECTOR_PATHS);

TEST(VectorWidth, TheEnvironmentNarrowsThePathButNeverWidensIt) {
    // SSE2 is the floor, and the widths are tried in rising order, so the last one available wins.
    int widest = VECTOR_LANES_SSE2;
    for (int lanes : {VECTOR_LANES_AVX2, VECTOR_LANES_AVX512})
        if (vector_lanes_available(lanes)) widest = lanes;
    const struct {
        const char* asked;
        int lanes;
    } cases[] = {
        {nullptr, widest},
        {"sse2", VECTOR_LANES_SSE2},
        {"avx2", std::min(widest, (int)VECTOR_LANES_AVX2)},
        {"avx512", widest},
        {"AVX2", widest},
        {"", widest},
        {"neon", widest},
    };
    // A name that isn't recognised, "AVX2" in capitals included, gives the widest path, just as an
    // unset variable does.
    for (const auto& c : cases)
        EXPECT_EQ(c.lanes, vector_lanes_asked(c.asked)) << (c.asked ? c.asked : "unset");
    EXPECT_EQ(vector_lanes_asked(std::getenv("SONOLYX_VECTOR")), vector_lanes());
}

}  // namespace
