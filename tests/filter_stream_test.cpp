// Filtering a range of a WAV file into a new one: samples against a direct
// reading of the section equations, ranges that leave the file, the pad
// byte, and write failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "biquad_reference.h"
#include "spectrum/kernel/filter_stream.h"

namespace {

typedef std::vector<unsigned char> Bytes;

std::vector<double> reference(const std::vector<std::vector<double>>& rows,
                              const std::vector<double>& input) {
    return reference_cascade(rows, input);
}

// Rows are in the order A, C, F, L, B, H, and the two states start at zero. Filtering advances the
// states, so a cascade is built anew for each run that is compared with the reference.
Cascade make_cascade(const std::vector<std::vector<double>>& rows) {
    Cascade c{};
    c.count = (int)rows.size();
    for (size_t i = 0; i < rows.size(); i++) {
        const std::vector<double>& r = rows[i];
        c.sections[i] = Biquad{r[0], r[1], r[2], r[3], r[4], r[5], 0.0, 0.0};
    }
    return c;
}

// Samples of the output as stored: 8-bit as unsigned bytes, wider signed.
long stored(const Bytes& file, int width, size_t i) {
    // 44 is the size of the header that the filter writes, whatever offset the input's data had.
    const unsigned char* p = file.data() + 44 + i * width;
    if (width == 1) return p[0];
    unsigned long v = 0;
    for (int k = width - 1; k >= 0; k--) v = (v << 8) | p[k];
    // Undoes two's complement: in 16 bits the bytes 01 80 give 32769, which is not below 32768, so
    // 65536 is taken off and the result is -32767. Four-byte samples need a long of more than 32
    // bits for this.
    unsigned long sign = 1ul << (8 * width - 1);
    return v >= sign ? (long)v - (long)(sign << 1) : (long)v;
}

// The reference's value as the file should hold it.
long expected_stored(double y, int width) {
    double m = (double)((1UL << (8 * width - 1)) - 1);
    if (y > m)
        y = m;
    else if (y < -m)
        y = -m;
    return width == 1 ? (long)(y + 128.0) : (long)y;
}

// Returns null if no temporary file can be made, which the callers assert on. Otherwise the stream
// stands at its first byte.
FILE* file_with(const Bytes& bytes) {
    FILE* f = tmpfile();
    if (f && !bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (f) std::rewind(f);
    return f;
}

Bytes contents(FILE* f) {
    Bytes out;
    // The stream was last written to, and C requires a flush or a repositioning before it may be
    // read.
    std::fflush(f);
    std::rewind(f);
    int ch;
    while ((ch = std::fgetc(f)) != EOF) out.push_back((unsigned char)ch);
    return out;
}

// A file with `offset` header bytes of 0xEE and then the samples.
Bytes input_file(unsigned long offset, int width, const std::vector<long>& samples) {
    Bytes b(offset, 0xEE);
    for (long s : samples) {
        // 8-bit samples are stored unsigned, so -128 becomes byte 0 and 127 becomes byte 255. The
        // loop below writes the lowest byte first.
        if (width == 1) s += 128;
        for (int k = 0; k < width; k++) b.push_back((unsigned char)((s >> (8 * k)) & 0xFF));
    }
    return b;
}

// A two-section filter: a resonant low-pass and a high-boosting section.
const std::vector<std::vector<double>> TWO_SECTIONS = {
    {0.3, 0.2, 0.9, 0.4, 0.7, -0.25},
    {0.6, 0.05, 0.3, 1.1, -0.8, -1.3},
};

}  // namespace

TEST(FilterStream, SamplesMatchTheEquationsIn8And16Bits) {
    for (int width : {1, 2}) {
        SCOPED_TRACE(width);
        // The input reaches the lowest value of its width, one step beyond the symmetric limit
        // that the output is clamped to.
        long top = width == 1 ? 127 : 32767, low = width == 1 ? -128 : -32768;
        std::vector<long> samples;
        for (int i = 0; i < 300; i++)
            samples.push_back(i % 50 == 0   ? top
                              : i % 71 == 0 ? low
                                            : (long)(top * 0.6 * std::sin(i * 0.3)));
        // The data starts at byte 58 rather than 44, so a filter that ignored the layout's offset
        // would read the wrong samples.
        FILE* in = file_with(input_file(58, width, samples));
        FILE* out = tmpfile();
        ASSERT_TRUE(in && out);
        Cascade cascade = make_cascade(TWO_SECTIONS);
        SampleLayout layout = {width, 58, 8000.0};
        // Samples 11 .. 260.
        ASSERT_EQ(filter_stream(in, out, layout, 11, 250, &cascade), FILTER_STREAM_OK);
        Bytes file = contents(out);
        // 250 is even, so there is no pad byte to count in either width.
        ASSERT_EQ(file.size(), 44u + 250 * width);

        // Samples are numbered from 1, so sample 11 is element 10, and the end at 260 is
        // exclusive. The reference also starts from rest at sample 11: what comes before the range
        // has no influence on the output.
        std::vector<double> x(samples.begin() + 10, samples.begin() + 260);
        std::vector<double> y = reference(TWO_SECTIONS, x);
        // Counts the outputs beyond full scale, so that the comparison cannot pass without the
        // clamp ever having been used.
        int saturated = 0;
        for (size_t i = 0; i < y.size(); i++) {
            ASSERT_EQ(stored(file, width, i), expected_stored(y[i], width)) << "sample " << i;
            if (std::fabs(y[i]) > top) saturated++;
        }
        EXPECT_GT(saturated, 0);  // the fixture does reach full scale
        std::fclose(in);
        std::fclose(out);
    }
}

TEST(FilterStream, ZeroSectionsCopyWithTheSymmetricClamp) {
    struct Case {
        int width;
        std::vector<long> in;
        std::vector<long> out;  // as stored
    };
    // Only the most negative value changes. In 8 bits -128 is clamped to -127 and stored as 1,
    // while 127 is stored as 255.
    const Case cases[] = {
        {2, {-32768, -1, 0, 32767}, {-32767, -1, 0, 32767}},
        {1, {-128, -1, 0, 127}, {1, 127, 128, 255}},
        // Wider samples keep their own width and full scale.
        {3, {-8388608, -70000, 8388607}, {-8388607, -70000, 8388607}},
        {4, {-2147483648L, 123456789, 2147483647L}, {-2147483647L, 123456789, 2147483647L}},
    };
    for (const Case& c : cases) {
        FILE* in = file_with(input_file(44, c.width, c.in));
        FILE* out = tmpfile();
        ASSERT_TRUE(in && out);
        // A count of zero leaves the samples unfiltered, so whatever differs in the output comes
        // from the clamp and the conversion.
        Cascade none{};
        SampleLayout layout = {c.width, 44, 11025.0};
        ASSERT_EQ(filter_stream(in, out, layout, 1, c.in.size(), &none), FILTER_STREAM_OK);
        Bytes file = contents(out);
        for (size_t i = 0; i < c.out.size(); i++) EXPECT_EQ(stored(file, c.width, i), c.out[i]);
        std::fclose(in);
        std::fclose(out);
    }
}

TEST(FilterStream, PositionsOutsideTheFileReadAsZero) {
    // Data at offset 3, 16-bit: sample 1 at byte 3, sample 0 at byte 1 (in
    // the header), sample -1 would start before the file.
    std::vector<long> samples = {1000, 2000, 3000};
    Bytes bytes = input_file(3, 2, samples);
    struct Case {
        long long first;
        unsigned long count;
        std::vector<long> out;
    };
    // Sample n starts at byte 3 + 2(n - 1). The range from -2 thus takes samples -2, -1, 0 and 1:
    // the first two start before the file and read as zero, sample 0 takes header bytes 1 and 2,
    // and sample 1 is 1000.
    const Case cases[] = {
        {2, 5, {2000, 3000, 0, 0, 0}},         // runs past the end
        {-2, 4, {0, 0, (short)0xEEEE, 1000}},  // sample 0 is header bytes
        {50, 3, {0, 0, 0}},                    // wholly past the end
        {-FAR_SAMPLE, 2, {0, 0}},
        {FAR_SAMPLE, 2, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        FILE* in = file_with(bytes);
        FILE* out = tmpfile();
        ASSERT_TRUE(in && out);
        Cascade none{};
        SampleLayout layout = {2, 3, 8000.0};
        ASSERT_EQ(filter_stream(in, out, layout, c.first, c.count, &none), FILTER_STREAM_OK);
        Bytes file = contents(out);
        // The output has the full length asked for, even where the input supplied nothing.
        ASSERT_EQ(file.size(), 44 + 2 * c.count);
        for (size_t i = 0; i < c.out.size(); i++) EXPECT_EQ(stored(file, 2, i), c.out[i]);
        std::fclose(in);
        std::fclose(out);
    }
}

TEST(FilterStream, RingOutPastTheEndFollowsTheEquations) {
    std::vector<long> samples = {20000, -5000, 0, 3000};
    FILE* in = file_with(input_file(44, 2, samples));
    FILE* out = tmpfile();
    ASSERT_TRUE(in && out);
    Cascade cascade = make_cascade(TWO_SECTIONS);
    SampleLayout layout = {2, 44, 8000.0};
    const unsigned long count = 5000;  // more than one block
    ASSERT_EQ(filter_stream(in, out, layout, 1, count, &cascade), FILTER_STREAM_OK);
    Bytes file = contents(out);
    // The input is continued with zeros up to the full count. After the fourth sample the output
    // therefore comes from the section states alone, and these must carry over from one block to
    // the next.
    std::vector<double> x(count, 0.0);
    for (size_t i = 0; i < samples.size(); i++) x[i] = samples[i];
    std::vector<double> y = reference(TWO_SECTIONS, x);
    for (size_t i = 0; i < count; i++) ASSERT_EQ(stored(file, 2, i), expected_stored(y[i], 2));
    std::fclose(in);
    std::fclose(out);
}

TEST(FilterStream, OddDataEndsWithAPadByte) {
    for (unsigned long count : {4ul, 5ul}) {
        FILE* in = file_with(input_file(44, 1, {1, 2, 3, 4, 5}));
        FILE* out = tmpfile();
        ASSERT_TRUE(in && out);
        Cascade none{};
        SampleLayout layout = {1, 44, 8000.0};
        ASSERT_EQ(filter_stream(in, out, layout, 1, count, &none), FILTER_STREAM_OK);
        Bytes file = contents(out);
        ASSERT_EQ(file.size(), 44 + count + (count & 1));
        // All sizes here are below 256, so the lowest byte of each little-endian field is enough.
        // For five samples the data size is 5, and the RIFF size below is 36 + 5 + 1 = 42, which
        // does include the pad.
        EXPECT_EQ(file[40], count);  // data size without the pad
        EXPECT_EQ(file[4], 36 + count + (count & 1));
        // The last sample has the value of count, so five samples end in 133, just before the pad.
        EXPECT_EQ(file[44 + count - 1], 128 + count);
        if (count & 1) {
            EXPECT_EQ(file.back(), 0);
        }
        std::fclose(in);
        std::fclose(out);
    }
}

// The file being filtered, cut to a few samples once the first block is done.
static FILE* cut_during_the_run = nullptr;
static bool cut_after_first_block(unsigned long, unsigned long) {
    if (cut_during_the_run) {
        EXPECT_EQ(0, ftruncate(fileno(cut_during_the_run), 1000));
    }
    cut_during_the_run = nullptr;
    return true;
}

// Samples the file held when it was read and no longer holds stop the run;
// samples past those are the ring-out and read as 0.
TEST(FilterStream, AnInputCutDuringTheRunStopsIt) {
    const struct {
        const char* what;
        bool cut;
        unsigned long promised, count;
        FilterStreamStatus status;
    } cases[] = {
        {"cut inside the promised samples", true, 20000, 20000, FILTER_STREAM_INPUT_SHORT},
        {"cut, a range within what is left", true, 20000, 300, FILTER_STREAM_OK},
        {"uncut, a range past the promised end", false, 20000, 30000, FILTER_STREAM_OK},
        {"cut, nothing promised", true, 0, 20000, FILTER_STREAM_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* in = file_with(input_file(44, 2, std::vector<long>(20000, 1234)));
        FILE* out = tmpfile();
        ASSERT_TRUE(in && out);
        Cascade none{};
        SampleLayout layout = {2, 44, 8000.0};
        layout.promised = c.promised;
        cut_during_the_run = c.cut ? in : nullptr;
        EXPECT_EQ(c.status,
                  filter_stream(in, out, layout, 1, c.count, &none, cut_after_first_block));
        std::fclose(in);
        std::fclose(out);
    }
}

TEST(FilterStream, AFailedWriteIsReported) {
    FILE* in = file_with(input_file(44, 2, {1, 2, 3}));
    // Every write to this device fails as if the disk were full; systems without it skip the test.
    FILE* out = std::fopen("/dev/full", "wb");
    if (!out) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(in);
    // Without a buffer the failure shows at the first write. Otherwise these few bytes could wait
    // in memory until the stream is flushed. setvbuf has to come before any other use of the
    // stream.
    std::setvbuf(out, nullptr, _IONBF, 0);
    Cascade none{};
    SampleLayout layout = {2, 44, 8000.0};
    EXPECT_EQ(filter_stream(in, out, layout, 1, 3, &none), FILTER_STREAM_WRITE_ERROR);
    std::fclose(in);
    std::fclose(out);
}

// A file of several channels gives a mono output of one channel or of the
// channels' mean, filtered as the equations give, for every width; samples
// before the file's start (counted in frames) are zeros.
TEST(FilterStream, OneChannelOrTheMixOfSeveral) {
    const struct { int width, channels; } layouts[] = {{1, 2}, {2, 2}, {2, 6}, {3, 8}, {4, 3}};
    for (const auto& l : layouts) {
        long top = (long)((1UL << (8 * l.width - 1)) - 1);
        std::vector<long> samples;  // frame after frame
        const int frames = 700;
        for (int i = 0; i < frames; i++)
            for (int c = 0; c < l.channels; c++)
                samples.push_back((long)(top * 0.7 * std::sin(i * 0.05 * (c + 1) + c)) - c);
        for (int choice = 0; choice <= l.channels; choice++) {
            SCOPED_TRACE(std::to_string(l.width) + " bytes, " + std::to_string(l.channels) +
                         " channels, choice " + std::to_string(choice));
            // The data at the file's first byte, so frames -2 .. 0 lie
            // before the file.
            FILE* in = file_with(input_file(0, l.width, samples));
            FILE* out = tmpfile();
            ASSERT_TRUE(in && out);
            Cascade cascade = make_cascade(TWO_SECTIONS);
            SampleLayout layout = {l.width, 0, 8000.0, l.channels, choice};
            ASSERT_EQ(filter_stream(in, out, layout, -2, 600, &cascade), FILTER_STREAM_OK);
            Bytes file = contents(out);
            ASSERT_EQ(file.size(), 44u + 600 * l.width + (600 * l.width & 1));
            EXPECT_EQ(1, file[22]);  // a mono header
            std::vector<double> x(3, 0.0);
            for (int i = 0; i < 597; i++) {
                const long* f = samples.data() + (size_t)i * l.channels;
                if (choice > 0) {
                    x.push_back((double)f[choice - 1]);
                } else {
                    long long sum = 0;
                    for (int c = 0; c < l.channels; c++) sum += f[c];
                    x.push_back((double)sum / l.channels);
                }
            }
            std::vector<double> y = reference(TWO_SECTIONS, x);
            for (size_t i = 0; i < y.size(); i++)
                ASSERT_EQ(stored(file, l.width, i), expected_stored(y[i], l.width)) << i;
            std::fclose(in);
            std::fclose(out);
        }
    }
}

// A channel count the block buffer can't hold is refused before anything
// is written.
TEST(FilterStream, ChannelCountsBeyondTheLimitAreRefused) {
    for (int channels : {0, -1, FILTER_MAX_CHANNELS + 1, 70000}) {
        FILE* in = file_with(input_file(44, 2, {1, 2, 3, 4}));
        FILE* out = tmpfile();
        ASSERT_TRUE(in && out);
        Cascade none{};
        SampleLayout layout = {2, 44, 8000.0, channels, 0};
        EXPECT_EQ(filter_stream(in, out, layout, 1, 2, &none), FILTER_STREAM_READ_ERROR)
            << channels;
        EXPECT_TRUE(contents(out).empty()) << channels;
        std::fclose(in);
        std::fclose(out);
    }
}
