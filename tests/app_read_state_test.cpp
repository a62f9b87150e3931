// What a read leaves behind: the signal state, the parameter windows' fields
// and the drawn flags; and the one shared reader of samples.
#include "tests/app_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "analysis/spectrogram.h"
#include "analysis/spectrogram_params.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_params.h"
#include "platform/host_input.h"
#include "spectrum/filter.h"
#include "spectrum/spectrum_params.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// Feeds composed WAV files to the program's own reader in-process and checks the global state it
// leaves: the signal variables, the parameter fields, the drawn flags and the printed messages.
// The fixture builds the window layout in a fresh folder, and its read() does what a user would:
// store a file, name it in File name, press Read. Later tests build on a finished read, since
// plots, listing, filter and sample stream accept only the file last read. The state is global, so
// each fixture test starts by resetting it. The decoding test alone needs neither files nor
// windows.
std::string transcript;
// Appends, so the messages of several calls add up until a test clears the transcript. The sink is
// a plain function with no context argument, which is why the text is kept in a global.
void keep_transcript(const char* text) { transcript += text; }

// The order of the members matters: `here` needs the path that `folder` has made, and being
// destroyed first it leaves the folder before that is removed.
struct ReadStateTest : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        // These globals outlive a test, so without the reset a signal read by one test would still
        // count as loaded in the next.
        signal_loaded = 0;
        channels = 0;
        bytes_per_sample = 0;
        sampling_rate = 0;
        data_offset = sample_count = 0;
    }
    // Runs even when a failed ASSERT has ended the test early, so a stream left open doesn't reach
    // the next test.
    void TearDown() override { close_wav_stream(); }

    // Bare names work because the temporary folder is the current one. A failed ASSERT here
    // returns from this helper only; the calling test goes on, so tests that depend on the read
    // check signal_loaded themselves.
    void read(const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(folder.write(name, bytes));
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", name.c_str());
        read_wav_file(files_read);
    }
};

// Whole samples are counted: 1001 data bytes of 16 bits give 500 samples, and the odd byte is
// dropped. The 24-bit and 32-bit cases still expect a range of -32768 to 32767, as for 16 bits.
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
        // Set to values that a read must change, so that the zeros and the 0.01 expected below
        // can't be leftovers.
        waveform_drawn = spectrogram_drawn = spectrum_drawn = 1;
        sp_min_amplitude->real_value = -5;
        read("f.wav", c.bytes);
        EXPECT_EQ(1, signal_loaded);
        EXPECT_EQ(1, channels);
        EXPECT_EQ(c.width, bytes_per_sample);
        // 12 bytes of RIFF header, 24 of the "fmt " chunk and 8 of the data chunk's header.
        EXPECT_EQ(44u, data_offset);
        EXPECT_EQ(c.samples, sample_count);
        // A segment joins two neighbouring samples, so there is one fewer: 35280 samples give
        // 35279. The cast comes before the subtraction because the count is unsigned and 0 - 1
        // would wrap.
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
    // Must be set before the read, which chooses the minimum amplitudes by the scale: 0.01 on the
    // Log scale, 0 here. The spectrogram's scale decides for the spectrum's field too.
    sg_amplitude_scale->value = 1;
    read("f.wav", mono_8bit(10));
    EXPECT_EQ(0.0, sg_min_amplitude->real_value);
    EXPECT_EQ(0.0, sp_min_amplitude->real_value);
}

TEST_F(ReadStateTest, AnEmptyDataChunkGivesMinusOneSegments) {
    read("f.wav", mono_8bit(0));
    EXPECT_EQ(1, signal_loaded);
    // An empty file still counts as loaded, so code that uses the segment count has to cope with
    // -1.
    EXPECT_EQ(-1.0, wf_segments->real_value);
}

TEST_F(ReadStateTest, TheLaterOfTwoDataChunksDecides) {
    read("f.wav", riff(fmt_pcm(1, 8000, 16) + data_chunk(10) + data_chunk(7)));
    // The first data chunk takes 8 + 10 bytes, which moves the start from 44 to 62. The second
    // one's 7 bytes hold 3 whole 16-bit samples.
    EXPECT_EQ(44u + 18u, data_offset);
    EXPECT_EQ(3u, sample_count);
}

TEST_F(ReadStateTest, AFailedReadLeavesNoSignalLoaded) {
    // Each file fails after the walk has written some of its format.
    const struct {
        const char* what;
        std::string bytes;
        // What the transcript must end with; the lines printed before it are not compared.
        const char* last_line;
    } cases[] = {
        {"ADPCM", riff(fmt_extra(2, 1, 22050, 4, u16(512) + u16(0)) + data_chunk(400)),
         "Unsupported format\n"},
        {"rate 0", riff(fmt_pcm(1, 0, 16) + data_chunk(400)),
         "A sampling rate of 0 can't be analysed\n"},
        {"no data chunk", riff(fmt_pcm(1, 22050, 16)), "Data chunk not found\n"},
        {"not WAVE", "RIFF" + u32(4) + "AVI ", "Not a WAVE file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A good read first, so that the zeros expected afterwards show the failed read clearing a
        // loaded signal. The 42 is a mark no read would give here: 100 samples make 99 segments.
        read("good.wav", mono_8bit(100));
        ASSERT_EQ(1, signal_loaded);
        wf_segments->real_value = 42;
        waveform_drawn = spectrogram_drawn = spectrum_drawn = 1;
        transcript.clear();
        read("bad.wav", c.bytes);
        std::string last = c.last_line;
        // Stops the test if the transcript is shorter than the expected line; the subtraction
        // below would otherwise wrap and substr would throw.
        ASSERT_GE(transcript.size(), last.size());
        EXPECT_EQ(last, transcript.substr(transcript.size() - last.size()));
        EXPECT_EQ(0, signal_loaded);
        EXPECT_EQ(0, channels);
        EXPECT_EQ(0, bytes_per_sample);
        EXPECT_EQ(0.0, sampling_rate);
        EXPECT_EQ(0u, data_offset);
        EXPECT_EQ(0u, sample_count);
        EXPECT_FALSE(signal_file.known);
        // The fields stay as the last good read left them; no plot is drawn.
        EXPECT_EQ(42.0, wf_segments->real_value);
        EXPECT_EQ(0, waveform_drawn + spectrogram_drawn + spectrum_drawn);
        EXPECT_EQ(nullptr, wav_stream);
    }
}

TEST_F(ReadStateTest, FilesThatCanNotBeAnalysedAsTheyClaim) {
    // 16-bit mono at 8000 Hz; the data chunk's size, and the RIFF size, as given.
    std::string fmt = fmt_pcm(1, 8000, 16);
    // Both sizes are written as given, whatever number of bytes really follows, so a header can
    // promise more than is there. The headers take 44 bytes: with 600 bytes after them the file
    // has 644.
    auto file = [&](uint32_t riff_size, uint32_t data_size, size_t bytes_there) {
        return "RIFF" + u32(riff_size) + "WAVE" + fmt + chunk_header("data", data_size) +
               std::string(bytes_there, '\x01');
    };
    const struct {
        const char* what;
        std::string bytes;
        unsigned long samples;
        const char* says;
    } cases[] = {
        {"4 GB promised, 1 kB there", file(0xFFFFFF00u, 0xFFFFFED0u, 1000), 500,
         "Chunk ID: data; Size 4294966992\n  Only 1000 bytes of it are in the file: 500 "
         "samples\nThe file f.wav is valid\n"},
        {"RIFF size 0: to the end of the file", file(0, 600, 600), 300, "File size: 644 bytes\n"},
        {"RIFF and data sizes 0: the data runs to the end", file(0, 0, 600), 300,
         "Chunk ID: data; Size 600\nThe file f.wav is valid\n"},
        {"a real empty data chunk", file(36, 0, 0), 0, "Chunk ID: data; Size 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected text is searched for anywhere in the transcript, so a line from the
        // previous case must not remain.
        transcript.clear();
        read("f.wav", c.bytes);
        EXPECT_NE(std::string::npos, transcript.find(c.says)) << transcript;
        EXPECT_EQ(1, signal_loaded);
        // A data size of 0 has two readings. With a RIFF size of 0 as well, the data runs to the
        // end: 600 bytes, 300 samples. With the true RIFF size of 36 (4 + 24 + 8) the chunk really
        // is empty.
        EXPECT_EQ(c.samples, sample_count);
        EXPECT_EQ((double)c.samples - 1, wf_segments->real_value);
    }
}

// A plot, listing or filter run on a name that leads to another file than
// the one read, or to that file changed since, draws and writes nothing.
TEST_F(ReadStateTest, OnlyTheFileThatWasReadIsUsed) {
    ASSERT_TRUE(folder.write("other.wav", mono_8bit(50)));
    ASSERT_TRUE(folder.write("text.txt", "just some words, no sound at all"));
    ASSERT_TRUE(folder.write("f.mul", "SR=8000 n 0"));
    const struct {
        const char* what;
        const char* name;
        bool change_the_read_file;
    } cases[] = {
        {"a text file", "text.txt", false},
        {"another WAV file", "other.wav", false},
        {"the file read, rewritten since", "read.wav", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read("read.wav", mono_8bit(100));
        ASSERT_EQ(1, signal_loaded);
        if (c.change_the_read_file) {
            // Same name but 120 samples instead of 100, so the file no longer matches what the
            // read recorded.
            ASSERT_TRUE(folder.write("read.wav", mono_8bit(120)));
        }
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", c.name);
        std::snprintf(filter_input_file->text, LABEL_SIZE, "%s", c.name);
        // The coefficients file exists and the output has a name, which leaves the input as the
        // reason for the refusal.
        std::snprintf(filter_coefficients_file->text, LABEL_SIZE, "f.mul");
        std::snprintf(filter_output_file->text, LABEL_SIZE, "out.wav");
        std::string refusal = std::string("File ") + c.name + " has not been read: press Read\n";

        transcript.clear();
        EXPECT_FALSE(signal_ready());
        EXPECT_EQ(refusal, transcript);

        transcript.clear();
        apply_filter(filter_apply);
        // The filter may print other lines around the refusal, so this is a search, while the
        // listing and the plots must print the refusal and nothing else.
        EXPECT_NE(std::string::npos, transcript.find(refusal)) << transcript;
        EXPECT_EQ(std::string::npos, transcript.find("saved")) << transcript;
        std::string ignored;
        EXPECT_FALSE(folder.read("out.wav", &ignored));

        transcript.clear();
        list_spectrum(sp_list);
        EXPECT_EQ(refusal, transcript);

        // Each plot says so and is not drawn.
        const struct {
            Procedure paint;
            Widget* canvas;
            // Points at the plot's global flag, so the loop sees its value after the paint call.
            // The read has set it to 0, and a refused paint must not set it.
            const int* drawn;
        } plots[] = {{paint_waveform, waveform_canvas, &waveform_drawn},
                     {paint_spectrogram, spectrogram_canvas, &spectrogram_drawn},
                     {paint_spectrum, spectrum_canvas, &spectrum_drawn}};
        for (const auto& plot : plots) {
            transcript.clear();
            call_procedure(plot.paint, plot.canvas);
            EXPECT_EQ(refusal, transcript);
            EXPECT_EQ(0, *plot.drawn);
        }
    }
    // Read again, the same name passes.
    read("read.wav", mono_8bit(120));
    EXPECT_TRUE(signal_ready());
}

TEST_F(ReadStateTest, RefusalsBeforeTheWalkKeepTheFilesWindowOpen) {
    // Opened by hand, as the checks are about which refusals close it. A missing file and one
    // without a RIFF header leave it open for another name; once the RIFF header is accepted the
    // window closes, even if the file then proves not to be WAVE.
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
    // The spectrogram's handler leaves the spectrum's field alone while its own minimum is
    // acceptable: 5 stays, and so does the -1. When it has to raise its own, as with 0.001 below,
    // it sets both to 0.01, even replacing the spectrum's valid 3.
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

// What the filter checks at the end of a run: the open input is still the
// file that was read, as it was.
TEST_F(ReadStateTest, AStreamIsTheFileReadUntilTheFileChanges) {
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas can't capture anything and get the path as an
        // argument.
        void (*change)(const std::string& path);
    } cases[] = {
        {"a byte appended",
         [](const std::string& path) {
             FILE* f = std::fopen(path.c_str(), "ab");
             ASSERT_NE(nullptr, f);
             std::fputc(0, f);
             std::fclose(f);
         }},
        {"cut", [](const std::string& path) { ASSERT_EQ(0, truncate(path.c_str(), 30)); }},
        {"rewritten in place, same size",
         [](const std::string& path) {
             // The access time is left as it is and the modification time is set to 12345 seconds
             // after the epoch. Size and contents stay the same, so the time alone has to give the
             // change away.
             struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        read("f.wav", mono_8bit(100));
        // Opened before the change and kept open across it, so the second check must look at the
        // file's present state and not at what held on opening.
        FILE* stream = std::fopen("f.wav", "rb");
        ASSERT_NE(nullptr, stream);
        EXPECT_TRUE(stream_is_signal_file(stream));
        c.change(folder.file("f.wav"));
        EXPECT_FALSE(stream_is_signal_file(stream));
        std::fclose(stream);
    }
}

// ---- The shared sample reader ----

TEST(SampleReader, DecodesEveryWidth) {
    // `value` is the sample brought to 16 bits, `full` the sample at its own width. The bytes 56
    // 34 12 make 0x123456, whose top 16 bits are 0x1234. 8-bit samples are stored with an offset
    // of 128, so 0x80 is 0. Widths outside 1 to 4 decode to 0.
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
    // Samples are numbered from 1, so sample 3 has two 2-byte samples before it: 44 + 4 = 48.
    EXPECT_EQ(44u + 2u * 2, sample_position(3));
    SampleStream stream;
    ASSERT_TRUE(open_samples(&stream, 2));
    short out[8] = {};
    // Eight are asked for, but from sample 2 on only three remain; the return value is the number
    // stored, and 0 marks the end.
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

    // The stream is opened by the name in this field, so changing it is enough to make the open
    // fail, which must leave the file pointer null.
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
    // The lowest byte, 0x11, is dropped: 0x332211 becomes 0x3322. The data's 9 bytes are followed
    // by a pad byte, which must not count towards a fourth sample.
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
        // Set directly, since full_scale() depends on the width and needs no file. Widths 3 and 4
        // share the 16-bit maximum because wider samples are reduced to their top 16 bits.
        bytes_per_sample = c.width;
        EXPECT_EQ(c.m, full_scale());
    }
}

}  // namespace
