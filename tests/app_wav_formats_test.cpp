// Formats beyond plain PCM: IEEE float (tag 3) and WAVE_FORMAT_EXTENSIBLE,
// as reported, as decoded into 16 bits, and as refused by the filter; and
// files written by streaming recorders, whose RIFF size was never filled in.
#include "tests/app_fixture.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/base/signal.h"
#include "app/base/wav_chunks.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "platform/host_input.h"
#include "spectrum/filter.h"
#include "toolkit/events.h"

namespace {

// Runs a whole session on one file in a fresh folder and returns what it printed after the banner.
// The writes are checked with EXPECT, since a gtest ASSERT can't be used in a function that
// returns a value.
std::string report(const std::string& name, const std::string& bytes) {
    TempFolder folder;
    EXPECT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    EXPECT_TRUE(folder.write(name, bytes));
    return after_banner(run_session(folder, read_script(name)));
}

// Gives the float's bytes in the order this machine stores them. WAV data is little-endian, so the
// tests need a little-endian host, where 0.5f becomes 00 00 00 3F.
std::string f32(float x) {
    std::string b(4, '\0');
    std::memcpy(&b[0], &x, 4);
    return b;
}

// The same for a double, also in the host's byte order: 0.5 becomes six zero bytes, then E0 3F.
std::string f64(double x) {
    std::string b(8, '\0');
    std::memcpy(&b[0], &x, 8);
    return b;
}

// Fixes the rate at 48000, the one that common_lines prints. Tests that need another rate call
// fmt_extensible themselves, where the rate is the second argument.
std::string extensible(unsigned channels, unsigned bits, unsigned valid, uint32_t mask,
                       unsigned sub_tag) {
    return fmt_extensible(channels, 48000, bits, valid, mask, sub_tag);
}

// The report lines of the 16 common bytes, for a rate of 48000.
std::string common_lines(const char* tag_line, unsigned channels, unsigned bits) {
    // The division comes first, so this holds for widths of whole bytes. Two channels of 32 bits
    // give a block of 2 * 4 = 8 bytes and 48000 * 8 = 384000 bytes per second.
    unsigned align = channels * (bits / 8);
    return std::string(tag_line) + "  " + std::to_string(channels) + " channels\n" +
           "  48000 samples per second\n  " + std::to_string(48000 * align) +
           " average bytes per second\n  Block align " + std::to_string(align) + "\n  " +
           std::to_string(bits) + " bits per sample\n";
}

// Both tag lines carry their own indent and newline, because common_lines puts them in front of
// its text unchanged.
const char* FLOAT_TAG = "  Format tag 0003h:  WAVE_FORMAT_IEEE_FLOAT\n";
const char* EXT_TAG = "  Format tag FFFEh:  WAVE_FORMAT_EXTENSIBLE\n";

}  // namespace

// Compares the whole report, so a line too many, a missing line or a changed order fails as well
// as a wrong verdict.
TEST(WavFormats, ReportAndVerdict) {
    // Eight bytes: two samples in a mono file, but a single frame in the stereo case. Both are
    // reported as Size 8.
    const std::string floats = f32(0.5f) + f32(-0.25f);
    // The format chunk's size tells which parts follow: 16 is the common part alone, 18 adds the
    // two-byte extra size, and 40 adds 22 bytes more: 2 of valid bits, 4 of channel mask and 16 of
    // sub-format GUID. The first three GUID fields are printed as little-endian numbers, so the
    // bytes 01 02 03 04 appear as 04030201, while the last eight bytes keep their order.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;  // after "Reading file" and the file size
    } cases[] = {
        {"float32 with an extra size of 0",
         riff(fmt_extra(3, 1, 48000, 32, "") + chunk("data", floats)),
         "Chunk ID: fmt ; Size 18\n" + common_lines(FLOAT_TAG, 1, 32) +
             "  0 bytes of extra information\nChunk ID: data; Size 8\nThe file f.wav is valid\n"},
        {"float32 with a 16-byte format chunk: no extra size is read",
         riff(chunk("fmt ", fmt_contents(3, 1, 48000, 32)) + chunk("data", floats)),
         "Chunk ID: fmt ; Size 16\n" + common_lines(FLOAT_TAG, 1, 32) +
             "Chunk ID: data; Size 8\nThe file f.wav is valid\n"},
        {"float64", riff(fmt_extra(3, 1, 48000, 64, "") + chunk("data", f64(0.5))),
         "Chunk ID: fmt ; Size 18\n" + common_lines(FLOAT_TAG, 1, 64) +
             "  0 bytes of extra information\nChunk ID: data; Size 8\nThe file f.wav is valid\n"},
        {"float of 16 bits", riff(fmt_extra(3, 1, 48000, 16, "") + chunk("data", "abcd")),
         "Chunk ID: fmt ; Size 18\n" + common_lines(FLOAT_TAG, 1, 16) +
             "  0 bytes of extra information\nChunk ID: data; Size 4\nUnsupported format\n"},
        {"stereo float", riff(fmt_extra(3, 2, 48000, 32, "") + chunk("data", floats)),
         "Chunk ID: fmt ; Size 18\n" + common_lines(FLOAT_TAG, 2, 32) +
             "  0 bytes of extra information\nChunk ID: data; Size 8\n"
             "The file f.wav is valid\n2 channels: the plots show their mix (C picks a channel)\n"},
        {"extensible PCM, 24 bits", riff(extensible(1, 24, 24, 4, 1) + chunk("data", "abcdef")),
         "Chunk ID: fmt ; Size 40\n" + common_lines(EXT_TAG, 1, 24) +
             "  22 bytes of extra information\n  24 valid bits per sample\n"
             "  Channel mask 00000004h\n"
             "  Sub-format 00000001-0000-0010-8000-00AA00389B71:  WAVE_FORMAT_PCM\n"
             "Chunk ID: data; Size 6\nThe file f.wav is valid\n"},
        {"extensible float", riff(extensible(1, 32, 32, 4, 3) + chunk("data", floats)),
         "Chunk ID: fmt ; Size 40\n" + common_lines(EXT_TAG, 1, 32) +
             "  22 bytes of extra information\n  32 valid bits per sample\n"
             "  Channel mask 00000004h\n"
             "  Sub-format 00000003-0000-0010-8000-00AA00389B71:  WAVE_FORMAT_IEEE_FLOAT\n"
             "Chunk ID: data; Size 8\nThe file f.wav is valid\n"},
        {"extensible A-law", riff(extensible(1, 8, 8, 4, 6) + chunk("data", "ab")),
         "Chunk ID: fmt ; Size 40\n" + common_lines(EXT_TAG, 1, 8) +
             "  22 bytes of extra information\n  8 valid bits per sample\n"
             "  Channel mask 00000004h\n"
             "  Sub-format 00000006-0000-0010-8000-00AA00389B71:  WAVE_FORMAT_ALAW\n"
             "Chunk ID: data; Size 2\nUnsupported format\n"},
        {"extensible with a GUID of another kind",
         riff(fmt_extra(0xFFFE, 1, 48000, 16,
                        u16(16) + u32(0x80000000u) +
                            "\x01\x02\x03\x04\x05\x06\x07\x08"
                            "\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10") +
              chunk("data", "ab")),
         "Chunk ID: fmt ; Size 40\n" + common_lines(EXT_TAG, 1, 16) +
             "  22 bytes of extra information\n  16 valid bits per sample\n"
             "  Channel mask 80000000h\n"
             "  Sub-format 04030201-0605-0807-090A-0B0C0D0E0F10:  WAVE_FORMAT_UNKNOWN\n"
             "Chunk ID: data; Size 2\nUnsupported format\n"},
        {"extensible without its extension",
         riff(fmt_extra(0xFFFE, 1, 48000, 16, "") + chunk("data", "ab")),
         "Chunk ID: fmt ; Size 18\n" + common_lines(EXT_TAG, 1, 16) +
             "  0 bytes of extra information\nChunk ID: data; Size 2\nUnsupported format\n"},
        {"extensible stereo PCM", riff(extensible(2, 16, 16, 3, 1) + chunk("data", "abcd")),
         "Chunk ID: fmt ; Size 40\n" + common_lines(EXT_TAG, 2, 16) +
             "  22 bytes of extra information\n  16 valid bits per sample\n"
             "  Channel mask 00000003h\n"
             "  Sub-format 00000001-0000-0010-8000-00AA00389B71:  WAVE_FORMAT_PCM\n"
             "Chunk ID: data; Size 4\nThe file f.wav is valid\n"
             "2 channels: the plots show their mix (C picks a channel)\n"},
        {"a float format followed by a PCM one: the later decides",
         riff(fmt_extra(3, 1, 48000, 64, "") + fmt_pcm(1, 48000, 16) + chunk("data", "abcd")),
         "Chunk ID: fmt ; Size 18\n" + common_lines(FLOAT_TAG, 1, 64) +
             "  0 bytes of extra information\nChunk ID: fmt ; Size 16\n" +
             common_lines("  Format tag 0001h:  WAVE_FORMAT_PCM\n", 1, 16) +
             "Chunk ID: data; Size 4\nThe file f.wav is valid\n"},
    };
    for (const auto& c : cases) {
        // The file size is taken from the bytes themselves, so a case can change its contents
        // without a second number to keep in step.
        std::string head =
            "Reading file f.wav:\nFile size: " + std::to_string(c.bytes.size()) + " bytes\n";
        EXPECT_EQ(head + c.expected, report("f.wav", c.bytes)) << c.what;
    }
}

// A recorder that streams leaves FFFFFFFFh (or FFFFFFF8h, that less 8) in
// the RIFF size, and FFFFFFFFh in the data size: both run to the end of the
// file. Any other size is taken as it stands, in 64 bits.
TEST(WavFormats, StreamedAndHugeRiffSizes) {
    // This chunk takes 8 + 16 = 24 bytes and the data chunk below 8 + 10 = 18. With the 12 bytes
    // of the RIFF header the file has 54 bytes, the size that the first two cases expect.
    const std::string fmt = fmt_pcm(1, 11025, 8);
    const std::string data = chunk("data", std::string(10, '\x80'));
    // The header claims FFFFFFFFh bytes but 7 follow, so the report must give the 7 that are
    // there. The file is then 12 + 24 + 8 + 7 = 51 bytes long.
    const std::string streamed_data = chunk_header("data", 0xFFFFFFFFu) + std::string(7, '\x80');
    // The reported size is the RIFF size plus 8, unless it is one of the two streaming marks. In
    // the last case FFFFFFFCh + 8 is 4294967300; in 32 bits the sum would wrap to 4. In the case
    // before it, 4 + 24 + 15 = 43 is stored and 51 reported.
    const struct {
        const char* what;
        std::string bytes;
        std::string size_line, data_line, verdict;
    } cases[] = {
        {"RIFF FFFFFFFFh", "RIFF" + u32(0xFFFFFFFFu) + "WAVE" + fmt + data, "File size: 54 bytes\n",
         "Chunk ID: data; Size 10\n", "The file f.wav is valid\n"},
        {"RIFF FFFFFFF8h", "RIFF" + u32(0xFFFFFFF8u) + "WAVE" + fmt + data, "File size: 54 bytes\n",
         "Chunk ID: data; Size 10\n", "The file f.wav is valid\n"},
        {"RIFF and data FFFFFFFFh", "RIFF" + u32(0xFFFFFFFFu) + "WAVE" + fmt + streamed_data,
         "File size: 51 bytes\n", "Chunk ID: data; Size 7\n", "The file f.wav is valid\n"},
        // A recorder that went back to fill in the RIFF size only.
        {"data FFFFFFFFh alone",
         "RIFF" + u32((uint32_t)(4 + fmt.size() + streamed_data.size())) + "WAVE" + fmt +
             streamed_data,
         "File size: 51 bytes\n", "Chunk ID: data; Size 7\n", "The file f.wav is valid\n"},
        {"RIFF FFFFFFFCh: past 4 GiB, not wrapped", "RIFF" + u32(0xFFFFFFFCu) + "WAVE" + fmt + data,
         "File size: 4294967300 bytes\n", "Chunk ID: data; Size 10\n", "The file f.wav is valid\n"},
    };
    for (const auto& c : cases) {
        std::string output = report("f.wav", c.bytes);
        // Only the three lines that depend on the sizes are looked for; the full output is added
        // to a failure so that the rest can be read there.
        EXPECT_NE(std::string::npos, output.find(c.size_line)) << c.what << "\n" << output;
        EXPECT_NE(std::string::npos, output.find(c.data_line)) << c.what << "\n" << output;
        EXPECT_NE(std::string::npos, output.find(c.verdict)) << c.what << "\n" << output;
    }
}

TEST(WavFormats, FoldersAndPipesAreRefusedWithoutWaiting) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    ASSERT_EQ(0, mkdir(folder.file("sub").c_str(), 0755));
    // Opening a pipe for reading blocks until some process opens it for writing, and none does
    // here. The program must therefore check the file's type before it opens the file, or this
    // test would hang.
    ASSERT_EQ(0, mkfifo(folder.file("pipe").c_str(), 0644));
    int status = -1;
    // Both names go through one session, so the refusal of the folder must leave the program able
    // to take the next file, and then to quit with status 0.
    std::string output = after_banner(
        run_session(folder, read_script("sub") + read_script("pipe") + "quit\n", &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ("File sub is not a regular file\nFile pipe is not a regular file\n", output);
}

// The sample access rule on float samples: the value times 32768, truncated
// toward zero and clamped to 16 bits.
TEST(WavFormats, FloatSamplesDecodeTo16Bits) {
    const double inf = std::numeric_limits<double>::infinity();
    // Truncation and rounding differ at 1.5 / 32768, which must give 1, and at -1.5 / 32768, which
    // must give -1 where rounding down would give -2. 0.99999 scales to about 32767.67 and gives
    // 32767. Infinities, NaN and 1e300 need handling before the conversion, because C++ leaves the
    // result undefined when a floating-point value doesn't fit the integer type.
    const struct {
        double value;
        short expected;
    } cases[] = {
        {0.0, 0},           {0.5, 16384},     {-0.5, -16384},   {1.0, 32767},
        {-1.0, -32768},     {2.0, 32767},     {-3.0, -32768},   {1.0 / 32768, 1},
        {-1.0 / 32768, -1}, {0.99999, 32767}, {1.5 / 32768, 1}, {-1.5 / 32768, -1},
        {1e-10, 0},         {-1e-10, 0},      {inf, 32767},     {-inf, -32768},
        {std::nan(""), 0},  {1e300, 32767},
    };
    for (const auto& c : cases) {
        std::string wide = f64(c.value);
        EXPECT_EQ(c.expected, decode_sample_16((const unsigned char*)wide.data(), 8, SAMPLE_FLOAT))
            << c.value;
        float narrow = (float)c.value;
        // Skips the 4-byte check where float can't hold the value exactly, as with 0.99999, 1e-10
        // or 1e300. NaN is unequal even to itself, so it needs the second condition to be checked
        // in this width too.
        if ((double)narrow != c.value && !std::isnan(c.value)) continue;
        std::string four = f32(narrow);
        EXPECT_EQ(c.expected, decode_sample_16((const unsigned char*)four.data(), 4, SAMPLE_FLOAT))
            << c.value;
    }
    // Widths that hold no float decode as 0.
    const unsigned char bytes[8] = {0, 0, 0x80, 0x3f, 0, 0, 0xf0, 0x3f};
    // 4 and 8 are left out as the two widths that do hold a float.
    for (int width : {1, 2, 3, 5, 6, 7})
        EXPECT_EQ(0, decode_sample_16(bytes, width, SAMPLE_FLOAT)) << width;
    // The bytes aren't all zero, so the 0 comes from the width, which is not accepted for PCM.
    EXPECT_EQ(0, decode_sample_16(bytes, 8, SAMPLE_PCM));
    // PCM of 4 bytes keeps the upper two, which come last in little-endian order: 80 3F reads as
    // 3F80h. The same bytes taken as a float would be 1.0.
    EXPECT_EQ(0x3f80, decode_sample_16(bytes, 4, SAMPLE_PCM));
}

// A 16-bit file turned into float by dividing by 32768 reads back as the
// very same values, in both float widths.
TEST(WavFormats, SixteenBitValuesSurviveAFloatCopy) {
    // Covers all 65536 values. The counter is an int because a short couldn't pass 32767 to end
    // the loop.
    for (int v = -32768; v <= 32767; v++) {
        // Dividing by 32768, a power of two, changes only the exponent, and 16 bits fit the 24-bit
        // significand of a float, so no value is rounded. Truncation after the multiplication then
        // can't lose 1.
        std::string narrow = f32((float)v / 32768.0f), wide = f64(v / 32768.0);
        // Fatal, so that a broken rule reports its first bad value and not tens of thousands of
        // them.
        ASSERT_EQ(v, decode_sample_16((const unsigned char*)narrow.data(), 4, SAMPLE_FLOAT));
        ASSERT_EQ(v, decode_sample_16((const unsigned char*)wide.data(), 8, SAMPLE_FLOAT));
    }
}

namespace {

// Filled by the sink below for as long as the process runs, so a test clears it just before the
// call whose output it checks.
std::string transcript;
void capture(const char* text) { transcript += text; }

// Runs the reading code inside the test process, with the current folder moved to a temporary one
// so that bare names such as "f.wav" are found there.
struct WavFormatsInProcess : ::testing::Test {
    // As a member it is destroyed after TearDown, when the process has already left the folder.
    TempFolder folder;
    std::string home;
    void SetUp() override {
        // The toolkit and the windows are built once and shared by the tests of this fixture, so
        // fields keep their values from one test to the next. Each test has to set the fields it
        // depends on.
        static bool started = false;
        if (!started) {
            init_toolkit(0, 0);
            create_layout();
            set_transcript_sink(capture);
            started = true;
        }
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        home = cwd;
        // Comes after the old folder has been saved, since TearDown needs that path to return.
        ASSERT_EQ(0, chdir(folder.path.c_str()));
    }
    // Without this the next test would start in a folder that no longer belongs to it.
    void TearDown() override { EXPECT_EQ(0, chdir(home.c_str())); }
    // Reads `name` as the Read button would, but for the parameter windows.
    bool read(const char* name) {
        // The name goes into the window's field as well as to the reader, since open_samples later
        // takes no file name and has to rely on shared state.
        std::strcpy(files_file_name->text, name);
        bool good = read_wav_chunks(name);
        // Raised here only after a good read; this helper doesn't lower it when a read fails.
        if (good) signal_loaded = 1;
        return good;
    }
};

}  // namespace

// Every plot reads through read_samples: float samples come out scaled.
TEST_F(WavFormatsInProcess, FloatFilesReadThroughTheSampleStream) {
    // The same four samples in three encodings, so one set of results serves all: 0.25 gives 8192,
    // -1.0 gives -32768, 2.0 is clamped to 32767 and 0.0 stays 0.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"float32", riff(fmt_extra(3, 1, 8000, 32, "") +
                         chunk("data", f32(0.25f) + f32(-1.0f) + f32(2.0f) + f32(0.0f)))},
        {"float64", riff(fmt_extra(3, 1, 8000, 64, "") +
                         chunk("data", f64(0.25) + f64(-1.0) + f64(2.0) + f64(0.0)))},
        {"extensible float64", riff(fmt_extensible(1, 8000, 64, 64, 4, 3) +
                                    chunk("data", f64(0.25) + f64(-1.0) + f64(2.0) + f64(0.0)))},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.write("f.wav", c.bytes));
        ASSERT_TRUE(read("f.wav")) << c.what;
        EXPECT_EQ(SAMPLE_FLOAT, sample_format) << c.what;
        // The count is in samples, not bytes: 16 / 4 in the first case and 32 / 8 in the others.
        EXPECT_EQ(4ul, sample_count) << c.what;
        SampleStream stream;
        // Positions count from 1, so opening at 2 skips the 0.25 and starts at -1.0.
        ASSERT_TRUE(open_samples(&stream, 2));
        short out[8];
        // Eight are asked for but three remain from sample 2 on; the return value is the number
        // delivered, and only that many entries of out may be used.
        EXPECT_EQ(3, read_samples(&stream, out, 8)) << c.what;
        EXPECT_EQ(-32768, out[0]) << c.what;
        EXPECT_EQ(32767, out[1]) << c.what;
        EXPECT_EQ(0, out[2]) << c.what;
        // Seeking back must work even after the read above has run into the end of the data.
        seek_samples(&stream, 1);
        EXPECT_EQ(1, read_samples(&stream, out, 1));
        EXPECT_EQ(8192, out[0]) << c.what;
        // Closed before the next pass writes a new f.wav and reads it.
        close_samples(&stream);
    }
}

// An extensible PCM file reads like PCM of its container width: 24 bits in
// a 32-bit container by the container's top 16 bits.
TEST_F(WavFormatsInProcess, ExtensiblePcmReadsByItsContainer) {
    // The lengths are given because the strings contain zero bytes, and std::string would
    // otherwise stop at the first. In little-endian order the samples are 12340000h and 80000000h,
    // whose upper halves are 1234h and -32768.
    std::string samples = std::string("\x00\x00\x34\x12", 4) + std::string("\x00\x00\x00\x80", 4);
    ASSERT_TRUE(folder.write("f.wav", riff(extensible(1, 32, 24, 4, 1) + chunk("data", samples))));
    ASSERT_TRUE(read("f.wav"));
    EXPECT_EQ(SAMPLE_PCM, sample_format);
    // Follows the 32 bits of the container; counting the 24 valid bits would give 3 and put every
    // sample after the first at the wrong offset.
    EXPECT_EQ(4, bytes_per_sample);
    SampleStream stream;
    ASSERT_TRUE(open_samples(&stream, 1));
    short out[2];
    ASSERT_EQ(2, read_samples(&stream, out, 2));
    EXPECT_EQ(0x1234, out[0]);
    EXPECT_EQ(-32768, out[1]);
    close_samples(&stream);
}

// The filter writes PCM only: a float file is refused before anything is
// opened, and a PCM file read after it filters again.
TEST_F(WavFormatsInProcess, TheFilterRefusesFloatFiles) {
    const std::string pcm = riff(fmt_pcm(1, 8000, 16) + chunk("data", u16(100) + u16(200)));
    ASSERT_TRUE(folder.write("f.mul", "SR=8000 n 0"));
    ASSERT_TRUE(folder.write("pcm.wav", pcm));
    // The PCM case comes last on purpose: it has to succeed after three refusals, which shows that
    // the float state of an earlier file doesn't stick.
    const struct {
        const char* what;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"float32", riff(fmt_extra(3, 1, 8000, 32, "") + chunk("data", f32(0.5f) + f32(0.25f))),
         true},
        {"float64", riff(fmt_extra(3, 1, 8000, 64, "") + chunk("data", f64(0.5) + f64(0.25))),
         true},
        {"extensible float",
         riff(fmt_extensible(1, 8000, 32, 32, 4, 3) + chunk("data", f32(0.5f) + f32(0.25f))), true},
        {"extensible PCM",
         riff(fmt_extensible(1, 8000, 16, 16, 4, 1) + chunk("data", u16(100) + u16(200))), false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.write("in.wav", c.bytes));
        ASSERT_TRUE(read("in.wav")) << c.what;
        // apply_filter takes its file names and range from these fields, so all five are set in
        // each pass.
        std::strcpy(filter_input_file->text, "in.wav");
        std::strcpy(filter_coefficients_file->text, "f.mul");
        std::strcpy(filter_output_file->text, "out.wav");
        filter_first_sample->real_value = 1;
        filter_segments->real_value = 1;
        // Cleared after the read, which reports into the same transcript; the refusal below is
        // compared with the whole text.
        transcript.clear();
        apply_filter(filter_apply);
        struct stat st;
        if (c.refused) {
            EXPECT_EQ("Floating-point files can't be filtered, only PCM files\n", transcript)
                << c.what;
            // stat must fail: a refused file may not leave even an empty output behind.
            EXPECT_NE(0, stat(folder.file("out.wav").c_str(), &st)) << c.what;
        } else {
            // Searches for the line, so other messages from the filter may stand around it.
            EXPECT_NE(std::string::npos, transcript.find("Filtered sample saved as out.wav\n"))
                << c.what << transcript;
            EXPECT_EQ(0, stat(folder.file("out.wav").c_str(), &st)) << c.what;
        }
        // Removed after each pass, so that an out.wav found later can only come from that pass.
        // After a refusal there is nothing to remove and the error is ignored.
        std::remove(folder.file("out.wav").c_str());
    }
}
