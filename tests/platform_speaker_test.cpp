// The speaker's tone, heard through SDL's disk audio driver, which writes
// what it plays to a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {

std::vector<short> read_samples(const std::string& path) {
    std::vector<short> samples;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return samples;
    short buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, sizeof buffer[0], 4096, file)) > 0)
        samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(file);
    return samples;
}

// The beep of the toolkit: sound(1000), delay(10), sound(0). The tone runs
// in the child of the death test, whose exit flushes the driver's file.
TEST(Speaker, BeepIsAShortThousandHertzTone) {
    std::string path = testing::TempDir() + "sonolyx_speaker.raw";
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    EXPECT_EXIT(
        {
            sound(1000);
            delay(10);
            sound(0);
            delay(200);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::vector<short> samples = read_samples(path);
    std::remove(path.c_str());
    ASSERT_FALSE(samples.empty());
    size_t first = 0, last = 0, rising = 0;
    for (size_t i = 0; i < samples.size(); i++) {
        if (samples[i] == 0) continue;
        if (!first) first = i + 1;
        last = i + 1;
        if (i > 0 && samples[i - 1] < 0 && samples[i] > 0) rising++;
    }
    ASSERT_GT(first, 0u) << "no tone";
    // At 44100 samples a second: one rising edge a millisecond, and the
    // tone has stopped well before the end of the 200 ms that follow it.
    size_t length = last - first + 1;
    EXPECT_GE(length, 300u);
    EXPECT_NEAR(static_cast<double>(rising), length / 44.1, 2);
    EXPECT_GT(samples.size() - last, 4410u);
}

TEST(Speaker, NoSoundDeviceIsSilenceNotAFailure) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    sound(1000);
    delay(1);
    nosound();
    SUCCEED();
}

}  // namespace
