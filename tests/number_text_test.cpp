// The numbers of fields, labels and read-outs: %g below a million, every
// digit of the whole part from there on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "toolkit/number_text.h"

namespace {

std::string text_of(double value, int width = 0) {
    char out[64];
    number_text(out, sizeof out, value, width);
    return out;
}

std::string g_of(double value, int width = 0) {
    char out[64];
    std::snprintf(out, sizeof out, "%*g", width, value);
    return out;
}

TEST(NumberText, WholeNumbersFromAMillionShowEveryDigit) {
    const struct {
        double value;
        int width;
        const char* text;
    } cases[] = {
        {35280, 8, "   35280"},
        {999999, 0, "999999"},
        {999999.4, 0, "999999"},  // %g's own rounding, below the million
        {1000000, 0, "1000000"},
        {1000000, 8, " 1000000"},
        {24330383, 0, "24330383"},
        {158760000, 8, "158760000"},
        {-158760000, 8, "-158760000"},
        {4294967295.0, 0, "4294967295"},
        {24330383.4, 0, "24330383"},  // a read-out's position: its whole part
        {-8388608, 8, "-8388608"},
        {999999999999999.0, 0, "999999999999999"},
        {1e15, 0, "1e+15"},  // beyond what the digits are worth
        {0.0001, 0, "0.0001"},
        {3.1999092970521543, 8, " 3.19991"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.value, c.width), c.text) << c.text;
    EXPECT_EQ(text_of(NAN), g_of(NAN));
    EXPECT_EQ(text_of(INFINITY, 8), g_of(INFINITY, 8));
}

// Below a million the text is exactly %g's, so a short file's labels and
// fields look as they always did.
TEST(NumberText, BelowAMillionItIsPercentG) {
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> exponent(-12, 5.99999);
    for (int i = 0; i < 20000; i++) {
        double value = std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        if (i % 3 == 0) value = std::trunc(value);
        int width = i % 5 == 0 ? 8 : 0;
        ASSERT_EQ(text_of(value, width), g_of(value, width)) << value;
    }
}

}  // namespace
