// What a read leaves behind: the signal state, the parameter windows' fields
// and the drawn flags; and the one shared reader of samples.
#include "tests/app_fixture.h"

#include <cmath>
#include <string>

#include "analysis/spectrogram_params.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/waveform/waveform_params.h"
#include "platform/host_input.h"
#include "spectrum/spectrum_params.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

struct ReadStateTest : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        signal_loaded = 0;
        channels = 0;
        bytes_per_sample = 0;
        sampling_rate = 0;
        data_offset = sample_count = 0;
    }
    void TearDown() override { close_wav_stream(); }

    void read(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(folder.write(name, bytes));
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", name.c_str());
        read_wav_file(files_read);
    }
};

TEST_F(ReadStateTest, AGoodReadResetsTheParameterWindows) {
    const struct {
        const char* what;
        std::string bytes;
        int width;
        unsigned long samples;
        double max_signal, min_signal;
    } cases[] = {
        {"8-bit", mono_8bit(35280), 1, 35280, 127, -128},
        {"16-bit, odd data size", riff(fmt_pcm(1, 22050, 16) + data_chunk(1001)), 2, 500, 32767,
         -32768},
        {"24-bit", riff(fmt_pcm(1, 48000, 24) + data_chunk(30)), 3, 10, 32767, -32768},
        {"32-bit", riff(fmt_pcm(1, 48000, 32) + data_chunk(40)), 4, 10, 32767, -32768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        waveform_drawn = spectrogram_drawn = spectrum_drawn = 1;
        sp_min_amplitude->real_value = -5;
        read("f.wav", c.bytes);
        EXPECT_EQ(1, signal_loaded);
        EXPECT_EQ(1, channels);
        EXPECT_EQ(c.width, bytes_per_sample);
        EXPECT_EQ(44u, data_offset);
        EXPECT_EQ(c.samples, sample_count);
        double segments = (double)c.samples - 1;
        EXPECT_EQ(1.0, wf_first_sample->real_value);
        EXPECT_EQ(segments, wf_segments->real_value);
        EXPECT_EQ(1.0, sg_first_sample->real_value);
        EXPECT_EQ(segments, sg_segments->real_value);
        EXPECT_EQ(1.0, filter_first_sample->real_value);
        EXPECT_EQ(segments, filter_segments->real_value);
        EXPECT_EQ(c.min_signal, wf_min_signal->real_value);
        EXPECT_EQ(c.max_signal, wf_max_signal->real_value);
        // The Log scale (the initial one) keeps both minimum amplitudes up.
        EXPECT_EQ(0.01, sg_min_amplitude->real_value);
        EXPECT_EQ(c.max_signal, sg_max_amplitude->real_value);
        EXPECT_EQ(0.01, sp_min_amplitude->real_value);
        EXPECT_EQ(c.max_signal, sp_max_amplitude->real_value);
        EXPECT_EQ(0, waveform_drawn);
        EXPECT_EQ(0, spectrogram_drawn);
        EXPECT_EQ(0, spectrum_drawn);
        EXPECT_TRUE(waveform_params_frame->is_open);
        EXPECT_TRUE(spectrogram_params_frame->is_open);
        EXPECT_EQ(spectrogram_params_frame, top_frame);
        EXPECT_FALSE(files_frame->is_open);
        EXPECT_EQ(nullptr, wav_stream);
    }
}

TEST_F(ReadStateTest, OnTheLinearScaleTheMinimumAmplitudesStayAtZero) {
    sg_amplitude_scale->value = 1;
    read("f.wav", mono_8bit(10));
    EXPECT_EQ(0.0, sg_min_amplitude->real_value);
    EXPECT_EQ(0.0, sp_min_amplitude->real_value);
}

TEST_F(ReadStateTest, AnEmptyDataChunkGivesMinusOneSegments) {
    read("f.wav", mono_8bit(0));
    EXPECT_EQ(1, signal_loaded);
    EXPECT_EQ(-1.0, wf_segments->real_value);
}

TEST_F(ReadStateTest, TheLaterOfTwoDataChunksDecides) {
    read("f.wav", riff(fmt_pcm(1, 8000, 16) + data_chunk(10) + data_chunk(7)));
    EXPECT_EQ(44u + 18u, data_offset);
    EXPECT_EQ(3u, sample_count);
}

TEST_F(ReadStateTest, AFailedReadKeepsTheFieldsAndLeavesItsFormat) {
    read("good.wav", mono_8bit(100));
    ASSERT_EQ(1, signal_loaded);
    wf_segments->real_value = 42;
    read("nine.wav", riff(fmt_pcm(9, 22050, 16) + data_chunk(400)));
    EXPECT_NE(std::string::npos, transcript.find("Files of 9 channels are not supported\n"));
    EXPECT_EQ(1, signal_loaded);
    EXPECT_EQ(42.0, wf_segments->real_value);
    EXPECT_EQ(127.0, wf_max_signal->real_value);
    EXPECT_EQ(9, channels);
    EXPECT_EQ(2, bytes_per_sample);
    EXPECT_EQ(22050.0, sampling_rate);
    EXPECT_EQ(22u, sample_count);  // whole frames of 18 bytes
    EXPECT_EQ(nullptr, wav_stream);
}

TEST_F(ReadStateTest, RefusalsBeforeTheWalkKeepTheFilesWindowOpen) {
    open_frame(files_frame);
    std::snprintf(files_file_name->text, LABEL_SIZE, "%s", "missing.wav");
    read_wav_file(files_read);
    EXPECT_TRUE(files_frame->is_open);
    read("text.wav", "hello");
    EXPECT_TRUE(files_frame->is_open);
    read("other.wav", "RIFF" + u32(4) + "AVI ");
    EXPECT_FALSE(files_frame->is_open);
    EXPECT_EQ(
        "File missing.wav not found\n"
        "Reading file text.wav:\nNot a RIFF format file\n"
        "Reading file other.wav:\nFile size: 12 bytes\nNot a WAVE file\n",
        transcript);
    EXPECT_EQ(0, signal_loaded);
    EXPECT_EQ(nullptr, wav_stream);
}

TEST_F(ReadStateTest, TheMinimumAmplitudeGuard) {
    sg_amplitude_scale->value = 2;
    sg_min_amplitude->real_value = 5;
    sp_min_amplitude->real_value = -1;
    spectrogram_params_changed(sg_min_amplitude);
    EXPECT_EQ(5.0, sg_min_amplitude->real_value);
    EXPECT_EQ(-1.0, sp_min_amplitude->real_value);
    spectrum_params_changed(sp_min_amplitude);
    EXPECT_EQ(0.01, sp_min_amplitude->real_value);
    sg_min_amplitude->real_value = 0.001;
    sp_min_amplitude->real_value = 3;
    spectrogram_params_changed(sg_min_amplitude);
    EXPECT_EQ(0.01, sg_min_amplitude->real_value);
    EXPECT_EQ(0.01, sp_min_amplitude->real_value);
}

// ---- The shared sample reader ----

TEST(SampleReader, DecodesEveryWidth) {
    const struct {
        int width;
        unsigned char bytes[4];
        short value;
        long full;
    } cases[] = {
        {1, {0x00}, -128, -128},
        {1, {0x80}, 0, 0},
        {1, {0xff}, 127, 127},
        {2, {0x00, 0x80}, -32768, -32768},
        {2, {0xff, 0x7f}, 32767, 32767},
        {2, {0xfe, 0xff}, -2, -2},
        {3, {0x56, 0x34, 0x12}, 0x1234, 0x123456},
        {3, {0x00, 0x00, 0x80}, -32768, -8388608},
        {4, {0x78, 0x56, 0x34, 0x12}, 0x1234, 0x12345678},
        {4, {0xff, 0xff, 0xff, 0xff}, -1, -1},
        {0, {0x12}, 0, 0},
        {5, {0x12}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, decode_sample_16(c.bytes, c.width)) << c.width;
        EXPECT_EQ(c.full, decode_sample_own_width(c.bytes, c.width)) << c.width;
    }
}

TEST_F(ReadStateTest, SamplesAreReadFromTheirPositionToTheEndOfTheFile) {
    std::string data = u16(10) + u16(0xfff6) + u16(300) + u16(0x8000);
    read("s.wav", riff(fmt_pcm(1, 8000, 16) + chunk("data", data)));
    ASSERT_EQ(1, signal_loaded);
    EXPECT_EQ(44u + 2u * 2, sample_position(3));
    SampleStream stream;
    ASSERT_TRUE(open_samples(&stream, 2));
    short out[8] = {};
    EXPECT_EQ(3, read_samples(&stream, out, 8));
    EXPECT_EQ(-10, out[0]);
    EXPECT_EQ(300, out[1]);
    EXPECT_EQ(-32768, out[2]);
    EXPECT_EQ(0, read_samples(&stream, out, 8));
    close_samples(&stream);
    EXPECT_EQ(nullptr, stream.file);

    // A position past what the stream can reach reads nothing.
    ASSERT_TRUE(open_samples(&stream, 0x7fffffffffffffful));
    EXPECT_EQ(0, read_samples(&stream, out, 8));
    close_samples(&stream);

    std::snprintf(files_file_name->text, LABEL_SIZE, "%s", "nothing.wav");
    EXPECT_FALSE(open_samples(&stream, 1));
    EXPECT_EQ(nullptr, stream.file);
}

TEST_F(ReadStateTest, AWideSampleIsReadWhole) {
    // Three 24-bit samples: the top 16 bits of each.
    std::string data = std::string("\x11\x22\x33", 3) + std::string("\x00\x00\x80", 3) +
                       std::string("\xff\xff\x7f", 3);
    read("w.wav", riff(fmt_pcm(1, 8000, 24) + chunk("data", data)));
    SampleStream stream;
    ASSERT_TRUE(open_samples(&stream, 1));
    short out[4] = {};
    ASSERT_EQ(3, read_samples(&stream, out, 4));
    EXPECT_EQ(0x3322, out[0]);
    EXPECT_EQ(-32768, out[1]);
    EXPECT_EQ(32767, out[2]);
    close_samples(&stream);
}

TEST_F(ReadStateTest, FullScale) {
    const struct {
        unsigned short width;
        int m;
    } cases[] = {{1, 127}, {2, 32767}, {3, 32767}, {4, 32767}};
    for (const auto& c : cases) {
        bytes_per_sample = c.width;
        EXPECT_EQ(c.m, full_scale());
    }
}

}  // namespace
