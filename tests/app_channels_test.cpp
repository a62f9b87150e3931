// Files of several channels through the sample reader: the mix and each
// channel of 2-, 6- and 8-channel files of 16-bit, 24-bit and float
// samples against a direct computation of the values, in files made here
// and, where SoX is installed, in files SoX made.
#include "tests/app_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "app/base/signal.h"
#include "app/base/wav_chunks.h"

namespace {

void no_report(const char*, ...) {}

struct Layout {
    const char* what;
    unsigned tag, bits;
};

const Layout LAYOUTS[] = {{"16-bit", 1, 16}, {"24-bit", 1, 24}, {"float32", 3, 32}};

// The 16-bit value of a sample, worked out from what it stands for: a
// 16-bit sample is itself, a 24-bit one its value over 256 rounded down
// (its top 16 bits), a float the value times 32768 truncated toward zero
// and held to -32768..32767.
int value16(const Layout& l, const unsigned char* b) {
    if (l.tag == 3) {
        float f;
        std::memcpy(&f, b, 4);
        double v = std::trunc((double)f * 32768.0);
        return (int)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
    long v = 0;
    for (int k = (int)l.bits / 8 - 1; k >= 0; k--) v = v * 256 + b[k];
    long range = 1L << l.bits;
    if (v >= range / 2) v -= range;
    return l.bits == 16 ? (int)v : (int)std::floor((double)v / 256.0);
}

std::string make_sample(const Layout& l, int frame, int channel) {
    // Full scale at both ends now and then, so that means of extremes and
    // the float clamps are met.
    double x = std::sin(0.37 * frame + 1.3 * channel) * (frame % 7 == 0 ? 1.2 : 0.9);
    if (frame % 11 == 3) x = channel % 2 ? -1.0 : 1.0;
    if (l.tag == 3) {
        float f = (float)x;
        std::string b(4, '\0');
        std::memcpy(&b[0], &f, 4);
        return b;
    }
    long top = (1L << (l.bits - 1)) - 1;
    long v = (long)(x * top);
    if (v > top) v = top;
    if (v < -top - 1) v = -top - 1;
    if (frame % 13 == 5) v = -top - 1 + channel;  // a little above the most negative value
    return pcm_bytes(v, (int)l.bits / 8);
}

// The 16-bit values of frames of `count` samples stored one after another.
std::vector<std::vector<int>> values_of(const Layout& l, unsigned count, const std::string& data) {
    size_t width = l.bits / 8, frames = data.size() / (width * count);
    std::vector<std::vector<int>> values(frames);
    const unsigned char* b = (const unsigned char*)data.data();
    for (size_t i = 0; i < frames; i++)
        for (unsigned c = 0; c < count; c++)
            values[i].push_back(value16(l, b + (i * count + c) * width));
    return values;
}

// The expected values of every frame for one choice.
std::vector<short> expected(const std::vector<std::vector<int>>& values, int choice) {
    std::vector<short> out;
    for (const std::vector<int>& frame : values) {
        if (choice > 0) {
            out.push_back((short)frame[(size_t)choice - 1]);
            continue;
        }
        double sum = 0;
        for (int v : frame) sum += v;
        out.push_back((short)std::trunc(sum / (double)frame.size()));
    }
    return out;
}

// Reads the file as the Read button does, then every frame for each choice.
void check_choices(const std::string& path, unsigned count,
                   const std::vector<std::vector<int>>& values, const std::string& what) {
    ASSERT_TRUE(read_wav_chunks(path.c_str())) << what;
    ASSERT_EQ(count, channels) << what;
    ASSERT_EQ(values.size(), sample_count) << what;
    for (int choice = CHANNEL_MIX; choice <= (int)count; choice++) {
        channel_choice = choice;
        SampleStream stream;
        stream.file = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(stream.file);
        seek_samples(&stream, 1);
        std::vector<short> got(values.size() + 4, 0x5a5a);
        ASSERT_EQ((int)values.size(), read_samples(&stream, got.data(), (int)got.size()))
            << what << ", choice " << choice;
        got.resize(values.size());
        EXPECT_EQ(expected(values, choice), got) << what << ", choice " << choice;
        // A later frame on its own, reached by a seek.
        seek_samples(&stream, 5);
        short one = 0;
        ASSERT_EQ(1, read_samples(&stream, &one, 1));
        EXPECT_EQ(expected(values, choice)[4], one) << what << ", choice " << choice;
        close_samples(&stream);
    }
    channel_choice = CHANNEL_MIX;
}

}  // namespace

TEST(Channels, MixAndEachChannelOfHandMadeFiles) {
    TempFolder folder;
    wav_report_sink = no_report;
    for (unsigned count : {2u, 6u, 8u}) {
        for (const Layout& l : LAYOUTS) {
            std::string data;
            for (int frame = 0; frame < 300; frame++)
                for (unsigned c = 0; c < count; c++) data += make_sample(l, frame, (int)c);
            std::vector<std::vector<int>> values = values_of(l, count, data);
            // A frame cut short at the end is no frame.
            data += std::string(l.bits / 8, '\x11');
            ASSERT_TRUE(folder.write("f.wav", interleaved_file(l.tag, count, l.bits, data)));
            check_choices(folder.file("f.wav"), count, values,
                          std::to_string(count) + " channels of " + l.what);
        }
    }
}

// Files SoX writes (WAVE_FORMAT_EXTENSIBLE beyond two channels or 16 bits),
// against the samples SoX copies out of them as raw bytes.
TEST(Channels, MixAndEachChannelOfSoxFiles) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "SoX is not installed";
    TempFolder folder;
    wav_report_sink = no_report;
    const char* encodings[] = {"-e signed-integer -b 16", "-e signed-integer -b 24",
                               "-e floating-point -b 32"};
    for (unsigned count : {2u, 6u, 8u}) {
        for (int k = 0; k < 3; k++) {
            const Layout& l = LAYOUTS[k];
            // A different tone in each channel, loud enough to clip now and then.
            std::string tones;
            for (unsigned c = 0; c < count; c++) tones += " sine " + std::to_string(200 + 370 * c);
            std::string wav = folder.file("s.wav"), raw = folder.file("s.raw");
            std::string make = "sox -n -r 8000 " + std::string(encodings[k]) + " -c " +
                               std::to_string(count) + " '" + wav + "' synth 0.05" + tones +
                               " gain 1 && sox '" + wav + "' -t raw " + encodings[k] + " '" + raw +
                               "'";
            ASSERT_EQ(0, std::system(make.c_str())) << make;
            std::string data;
            ASSERT_TRUE(folder.read("s.raw", &data));
            check_choices(wav, count, values_of(l, count, data),
                          "SoX, " + std::to_string(count) + " channels of " + l.what);
        }
    }
}

// A mono file reads as it always did, whatever the choice.
TEST(Channels, AMonoFileIsItsOneChannel) {
    TempFolder folder;
    wav_report_sink = no_report;
    std::vector<short> samples = {-32768, -1, 0, 1, 32767, 1234};
    ASSERT_TRUE(folder.write("m.wav", mono_16bit(samples, 8000)));
    ASSERT_TRUE(read_wav_chunks(folder.file("m.wav").c_str()));
    for (int choice : {CHANNEL_MIX, 1, 2}) {
        channel_choice = choice;
        SampleStream stream;
        stream.file = std::fopen(folder.file("m.wav").c_str(), "rb");
        ASSERT_TRUE(stream.file);
        seek_samples(&stream, 1);
        std::vector<short> got(samples.size());
        ASSERT_EQ((int)samples.size(), read_samples(&stream, got.data(), (int)got.size()));
        EXPECT_EQ(samples, got) << choice;
        close_samples(&stream);
    }
    channel_choice = CHANNEL_MIX;
}

// The choices C steps through, and what the plots write after the name.
TEST(Channels, StepsAndSuffixes) {
    EXPECT_EQ(1, next_channel_choice(CHANNEL_MIX, 2));
    EXPECT_EQ(2, next_channel_choice(1, 2));
    EXPECT_EQ(CHANNEL_MIX, next_channel_choice(2, 2));
    EXPECT_EQ(1, next_channel_choice(CHANNEL_MIX, 1));
    EXPECT_EQ(CHANNEL_MIX, next_channel_choice(1, 1));
    const struct {
        unsigned short count;
        int choice;
        const char* suffix;
    } cases[] = {{1, CHANNEL_MIX, ""}, {1, 1, " [1/1]"}, {2, CHANNEL_MIX, " [mix of 2]"},
                 {2, 2, " [2/2]"},     {8, 7, " [7/8]"}, {2, 3, " [mix of 2]"},
                 {0, CHANNEL_MIX, ""}};
    for (const auto& c : cases) {
        channels = c.count;
        channel_choice = c.choice;
        char suffix[32];
        channel_choice_suffix(suffix, sizeof suffix);
        EXPECT_STREQ(c.suffix, suffix) << c.count << " channels, choice " << c.choice;
    }
    channel_choice = CHANNEL_MIX;
}

// The block reader's mix divides whole numbers; that gives channel_mean for
// every sum the channels of a frame can have.
TEST(Channels, TheIntegerMeanIsTheMeanInDouble) {
    for (int count = 2; count <= SIGNAL_MAX_CHANNELS; count++)
        for (int sum = -32768 * count; sum <= 32767 * count; sum++)
            ASSERT_EQ(channel_mean(sum, count), (short)(sum / count)) << sum << " / " << count;
}
