// The biquad recursion, block by block and sample by sample, against a
// direct reading of the section equations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "biquad_reference.h"
#include "spectrum/kernel/biquad_cascade.h"
#include "tests/vector_paths.h"

namespace {

typedef ReferenceSection Section;

// A stable section with poles at radius r and angle w, and random zeros.
Section random_section(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    double r = 0.5 + 0.45 * std::fabs(unit(rng));
    double w = 3.0 * std::fabs(unit(rng));
    double a1 = -2.0 * r * std::cos(w), a2 = r * r;
    Section q{};
    q.a = 0.5 + std::fabs(unit(rng));
    q.f = (a1 + 2.0) / q.a;
    q.c = (a2 + a1 + 1.0) / q.a;
    q.l = unit(rng);
    q.b = unit(rng);
    q.h = unit(rng);
    return q;
}

Cascade to_cascade(const std::vector<Section>& sections) {
    Cascade c{};
    c.count = (int)sections.size();
    for (int i = 0; i < c.count; i++) {
        const Section& q = sections[i];
        c.sections[i] = Biquad{q.a, q.c, q.f, q.l, q.b, q.h, 0.0, 0.0};
    }
    return c;
}

bool same_bits(double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; }

}  // namespace

using BiquadCascadePath = VectorPathTest;

TEST_P(BiquadCascadePath, BlocksAndSamplesMatchTheEquationsBitForBit) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> sample(-32768.0, 32767.0);
    std::vector<double> input(3000);
    for (double& x : input) x = std::floor(sample(rng));
    // Block lengths around the wavefront widths (up to 32 sections) and a
    // long one.
    const int block_lengths[] = {1, 2, 9, 10, 11, 19, 20, 21, 31, 32, 33, 1500};
    const int lengths = sizeof block_lengths / sizeof block_lengths[0];

    for (int count = 0; count <= MAX_BIQUADS; count++) {
        std::vector<Section> sections;
        for (int i = 0; i < count; i++) sections.push_back(random_section(rng));
        std::vector<Section> ref = sections;
        std::vector<double> expected;
        for (double x : input) expected.push_back(reference_step(ref, x));

        Cascade one = to_cascade(sections);
        for (size_t j = 0; j < input.size(); j++)
            ASSERT_TRUE(same_bits(filter_sample(&one, input[j]), expected[j]))
                << count << " sections, sample " << j;

        Cascade blocks = to_cascade(sections);
        std::vector<double> x = input;
        size_t at = 0;
        for (int k = 0; at < x.size(); k++) {
            int n = block_lengths[k % lengths];
            if (at + n > x.size()) n = (int)(x.size() - at);
            filter_block_in_lanes(&blocks, x.data() + at, n, lanes());
            at += n;
        }
        for (size_t j = 0; j < x.size(); j++)
            ASSERT_TRUE(same_bits(x[j], expected[j]))
                << vector_lanes_name(lanes()) << ", " << count << " sections, sample " << j;
        for (int i = 0; i < count; i++) {
            EXPECT_TRUE(same_bits(blocks.sections[i].s1, ref[i].s1));
            EXPECT_TRUE(same_bits(blocks.sections[i].s2, ref[i].s2));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, BiquadCascadePath, VECTOR_PATHS);

// One section is the filter
//   Y/X = -(H (z-1)^2 + A B (z-1) + A C L) / ((z-1)^2 + A F (z-1) + A C),
// that is y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
TEST(BiquadCascade, OneSectionIsItsTransferFunction) {
    std::mt19937 rng(3);
    for (int trial = 0; trial < 20; trial++) {
        Section q = random_section(rng);
        double b0 = -q.h, b1 = 2 * q.h - q.a * q.b, b2 = -(q.h - q.a * q.b + q.a * q.c * q.l);
        double a1 = q.a * q.f - 2, a2 = 1 - q.a * q.f + q.a * q.c;
        Cascade c = to_cascade({q});
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (int n = 0; n < 200; n++) {
            double x = n == 0 ? 1000.0 : (n % 5) * 37.0;
            double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            EXPECT_NEAR(filter_sample(&c, x), y, 1e-9 * (1 + std::fabs(y)));
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }
    }
}

TEST(BiquadCascade, ResetAndPassThrough) {
    // A = C = F = L = B = 0 and H = -1: y = t = x, the states stay 0.
    Cascade c{};
    c.count = 3;
    for (int i = 0; i < 3; i++) c.sections[i] = Biquad{0, 0, 0, 0, 0, -1, 0, 0};
    double x[5] = {-32768, -1, 0, 7, 32767};
    filter_block(&c, x, 5);
    EXPECT_EQ(x[0], -32768);
    EXPECT_EQ(x[1], -1);
    EXPECT_EQ(x[4], 32767);
    EXPECT_EQ(c.sections[2].s1, 0.0);
    EXPECT_EQ(c.sections[2].s2, 0.0);

    c.sections[0] = Biquad{0.5, 0.25, 0.1, 1, 1, 0, 0, 0};
    filter_sample(&c, 100.0);
    EXPECT_NE(c.sections[0].s2, 0.0);
    reset_cascade(&c);
    EXPECT_EQ(c.sections[0].s1, 0.0);
    EXPECT_EQ(c.sections[0].s2, 0.0);
}
