// Reading filter files: the order of the reads, what stops them, and the
// values they give.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "spectrum/kernel/biquad_file.h"

namespace {

// Turns a string into a real stream, because read_filter_file takes a FILE. If no temporary file
// can be made, the EXPECT has already failed the test and the unread FilterFile is returned; an
// ASSERT would not compile here, as it needs a function returning void.
FilterFile read_text(const std::string& text) {
    FILE* file = tmpfile();
    EXPECT_NE(file, nullptr);
    FilterFile out;
    if (!file) return out;
    std::fputs(text.c_str(), file);
    // The write leaves the position at the end of the text, so without this the reader would meet
    // the end of the file at once.
    std::rewind(file);
    read_filter_file(file, &out);
    std::fclose(file);
    return out;
}

const char* TWO_SECTIONS =
    "SR=8000 Biquads 2\n"
    "A1= 0.5 C1= 0.25 F1= -0.125 L1= 1 B1= 2 H1= -1\n"
    "A2= 1e-3 C2= 3 F2= 4 L2= 5 B2= 6 H2= 7\n";

}  // namespace

TEST(FilterFile, ReadsRateCountAndCoefficientsInOrder) {
    FilterFile f = read_text(TWO_SECTIONS);
    ASSERT_EQ(f.status, FILTER_FILE_OK);
    EXPECT_EQ(f.rate, 8000.0);
    EXPECT_EQ(f.count, 2);
    ASSERT_EQ(f.cascade.count, 2);
    const Biquad& q = f.cascade.sections[0];
    EXPECT_EQ(q.a, 0.5);
    EXPECT_EQ(q.c, 0.25);
    EXPECT_EQ(q.f, -0.125);
    EXPECT_EQ(q.l, 1.0);
    EXPECT_EQ(q.b, 2.0);
    EXPECT_EQ(q.h, -1.0);
    const Biquad& r = f.cascade.sections[1];
    // Of the second row the first and last values are checked, so a read that slipped by one value
    // shows up here. 1e-3 has no exact binary form: the comparison holds only if the reader rounds
    // to the same double as the compiler.
    EXPECT_EQ(r.a, 1e-3);
    EXPECT_EQ(r.h, 7.0);
    EXPECT_EQ(r.s1, 0.0);
    EXPECT_EQ(r.s2, 0.0);
}

TEST(FilterFile, HeaderAndCountCases) {
    struct Case {
        const char* text;
        FilterFileStatus status;
        double rate;
        // The count as the file states it, kept even when it is negative or too large.
        int count;
        // Complete sections only: with a count of 2 and coefficients for one section, this is 1.
        int sections;
    };
    // In "SR8000 n 0" the 8 is taken as the separator, so the rate is read from "000" and is 0.
    // The count must fit 16 signed bits: 32767 is read and then refused as too many, while 32768
    // is not a count at all.
    const Case cases[] = {
        {"SR=8000 n 0", FILTER_FILE_OK, 8000, 0, 0},
        {"SR 8000 n 0", FILTER_FILE_OK, 8000, 0, 0},
        {"  \n SR\t8000\nn\n0", FILTER_FILE_OK, 8000, 0, 0},
        // A longer first word is cut after two characters; the third is the
        // separator.
        {"SRX8000 n 0", FILTER_FILE_OK, 8000, 0, 0},
        {"SR8000 n 0", FILTER_FILE_OK, 0, 0, 0},
        {"SR=8000 n -3", FILTER_FILE_OK, 8000, -3, 0},
        {"SR=8000 n -32768", FILTER_FILE_OK, 8000, -32768, 0},
        {"SR=8000 n 31", FILTER_FILE_TOO_MANY, 8000, 31, 0},
        {"SR=8000 n 32767", FILTER_FILE_TOO_MANY, 8000, 32767, 0},
        {"sr=8000 n 0", FILTER_FILE_NOT_SR, 0, 0, 0},
        {"S=8000 n 0", FILTER_FILE_NOT_SR, 0, 0, 0},
        {"", FILTER_FILE_NOT_SR, 0, 0, 0},
        {"SR", FILTER_FILE_BAD_RATE, 0, 0, 0},
        {"SR=x n 0", FILTER_FILE_BAD_RATE, 0, 0, 0},
        {"SR=nan n 0", FILTER_FILE_BAD_RATE, 0, 0, 0},
        {"SR=1e999 n 0", FILTER_FILE_BAD_RATE, 0, 0, 0},
        {"SR=8000", FILTER_FILE_BAD_COUNT, 8000, 0, 0},
        {"SR=8000 n", FILTER_FILE_BAD_COUNT, 8000, 0, 0},
        {"SR=8000 n two", FILTER_FILE_BAD_COUNT, 8000, 0, 0},
        {"SR=8000 n 32768", FILTER_FILE_BAD_COUNT, 8000, 0, 0},
        {"SR=8000 n -32769", FILTER_FILE_BAD_COUNT, 8000, 0, 0},
        {"SR=8000 n 99999999999999999999", FILTER_FILE_BAD_COUNT, 8000, 0, 0},
        {"SR=8000 n 1", FILTER_FILE_BAD_COEFFICIENT, 8000, 1, 0},
        {"SR=8000 n 1 a 1 c 2 f 3 l 4 b 5 h", FILTER_FILE_BAD_COEFFICIENT, 8000, 1, 0},
        {"SR=8000 n 1 a 1 c 2 f x l 4 b 5 h 6", FILTER_FILE_BAD_COEFFICIENT, 8000, 1, 0},
        {"SR=8000 n 1 a 1 c 2 f inf l 4 b 5 h 6", FILTER_FILE_BAD_COEFFICIENT, 8000, 1, 0},
        {"SR=8000 n 2 a 1 c 2 f 3 l 4 b 5 h 6", FILTER_FILE_BAD_COEFFICIENT, 8000, 2, 1},
        {"SR=8000 n 1 a 1 c 2 f 3 l 4 b 5 h 6 trailing junk", FILTER_FILE_OK, 8000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FilterFile f = read_text(c.text);
        EXPECT_EQ(f.status, c.status);
        // This relies on the numeric order of the statuses. In rows below this one the rate of 0
        // is a filler and is not compared; the same goes for the count below.
        if (c.status >= FILTER_FILE_BAD_COUNT) {
            EXPECT_EQ(f.rate, c.rate);
        }
        if (c.status >= FILTER_FILE_TOO_MANY) {
            EXPECT_EQ(f.count, c.count);
        }
        EXPECT_EQ(f.sections_read, c.sections);
        EXPECT_EQ(f.cascade.count, c.sections);
    }
}

// H carries the section's number, so finding 30 at index 29 shows that the last section landed in
// the last place. With 31 the text is complete, yet no section is kept.
TEST(FilterFile, ThirtySectionsAreReadThirtyOneRefused) {
    for (int n : {30, 31}) {
        std::string text = "SR=44100 count " + std::to_string(n) + "\n";
        for (int i = 1; i <= n; i++)
            text += "A= 1 C= 2 F= 3 L= 4 B= 5 H= " + std::to_string(i) + "\n";
        FilterFile f = read_text(text);
        if (n == 30) {
            ASSERT_EQ(f.status, FILTER_FILE_OK);
            EXPECT_EQ(f.cascade.count, 30);
            EXPECT_EQ(f.cascade.sections[29].h, 30.0);
        } else {
            EXPECT_EQ(f.status, FILTER_FILE_TOO_MANY);
            EXPECT_EQ(f.count, 31);
            EXPECT_EQ(f.cascade.count, 0);
        }
    }
}
