// The Filter window's Apply and Input wave file procedures: their messages
// in order, the files they write, and every refusal leaving no file behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "biquad_reference.h"
#include "platform/host_input.h"
#include "spectrum/filter.h"
#include "toolkit/events.h"

namespace fs = std::filesystem;

namespace {

// Shared by the whole program because the sink is a plain function pointer with no room for a test
// object. Text is appended until someone clears it, which SetUp and apply() do.
std::string transcript;
void capture(const char* text) { transcript += text; }

typedef std::vector<unsigned char> Bytes;

// Writes the low byte first: 8000 (0x1F40) in 4 bytes becomes 40 1F 00 00. A negative sample cast
// to unsigned long keeps its two's complement low bytes, so -5 in 2 bytes becomes FB FF.
void put_le(Bytes* b, unsigned long v, int n) {
    for (int i = 0; i < n; i++) b->push_back((unsigned char)((v >> (8 * i)) & 0xFF));
}

// The stream closes when the function returns, so the bytes are in the file before the code under
// test opens it.
void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// A file that cannot be opened gives an empty vector, so callers check the size before they index
// into the header or the samples.
Bytes read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream f(path);
    f << text;
}

// A PCM file with a 44-byte header: mono, or `channels` channels whose
// samples are given frame after frame.
void write_wav(const std::string& path, int width, const std::vector<long>& samples,
               int channels = 1) {
    Bytes b;
    // The sample vector already holds the samples of every channel, so the byte count is not
    // multiplied by the channel count. Three channels of 300 frames at 2 bytes make 900 * 2 = 1800
    // bytes.
    unsigned long data = samples.size() * width;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 of header less 8 is 36, plus the data.
    put_le(&b, 36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_le(&b, 16, 4);
    put_le(&b, 1, 2);
    put_le(&b, channels, 2);
    put_le(&b, 8000, 4);
    put_le(&b, 8000 * width * channels, 4);
    put_le(&b, width * channels, 2);
    put_le(&b, 8 * width, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put_le(&b, data, 4);
    // 8-bit WAV samples are unsigned with silence at 128, so -128 is stored as 0 and 127 as 255.
    // 16-bit samples are signed and go in as they are.
    for (long s : samples) put_le(&b, (unsigned long)(width == 1 ? s + 128 : s), width);
    write_file(path, b);
}

// The same twelve numbers stand in TWO_SECTIONS_REPORT and in the `rows` tables of the reference
// computations, in the order A, C, F, L, B, H. A change here must be made in those places too.
const char* TWO_SECTIONS =
    "SR=8000\nbiquads 2\n"
    "A1= 0.3 C1= 0.2 F1= 0.9 L1= 0.4 B1= 0.7 H1= -0.25\n"
    "A2= 0.6 C2= 0.05 F2= 0.3 L2= 1.1 B2= -0.8 H2= -1.3\n";

// Compared as exact text, down to the blank line after each section. Several refusals put their
// own message right after it, which shows that the filter was read in full before they were found.
const char* TWO_SECTIONS_REPORT =
    "Filter sampling rate: 8000 Hz\n"
    "Sample sampling rate: 8000 Hz\n"
    "Reading filter coefficients\n"
    "The filter contains 2 biquads\n"
    "Biquad coefficients:\n\n"
    "A1=0.3\nC1=0.2\nF1=0.9\nL1=0.4\nB1=0.7\nH1=-0.25\n\n"
    "A2=0.6\nC2=0.05\nF2=0.3\nL2=1.1\nB2=-0.8\nH2=-1.3\n\n";

struct FilterApply : ::testing::Test {
    fs::path home, folder;

    void SetUp() override {
        // The toolkit and its windows are made once per process and are reused by later tests, so
        // field texts and signal globals carry over from test to test. A test sets what it depends
        // on, mostly through loaded().
        static bool started = false;
        if (!started) {
            init_toolkit(0, 0);
            create_layout();
            set_transcript_sink(capture);
            started = true;
        }
        home = fs::current_path();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/filter_apply.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        // From here on the tests use bare relative names, which resolve inside the fresh folder.
        // `home` has to be saved before this step.
        fs::current_path(folder);
        transcript.clear();
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left in a working directory
        // that no longer exists. remove_all deletes symbolic links themselves and does not follow
        // them, so a link to /dev/null is harmless here.
        fs::current_path(home);
        fs::remove_all(folder);
    }

    // The last good read was of `name`, as it is now: width, 44-byte header,
    // `count` samples; the range is the whole signal.
    void loaded(const char* name, int width, unsigned long count, int channel_total = 1,
                int choice = CHANNEL_MIX) {
        signal_loaded = 1;
        // The identity is taken from the file on disk, so the test must write the file before it
        // calls loaded(). The globals are set by hand and no read procedure runs.
        signal_file = identity_of_name(name);
        channels = (unsigned short)channel_total;
        channel_choice = choice;
        bytes_per_sample = (unsigned short)width;
        data_offset = 44;
        sample_count = count;
        sampling_rate = 8000.0;
        // Segments counts the steps between samples, so a range holds one sample more than its
        // segments. First sample 1 with count - 1 segments covers the whole signal: 5 samples need
        // 4 segments.
        set_fields(name, "f.mul", "out.wav", 1, (double)count - 1);
    }
    void set_fields(const char* input, const char* filter, const char* output, double first,
                    double segments) {
        // Texts and values go straight into the fields, so no change handler such as
        // input_file_changed runs.
        std::strcpy(filter_input_file->text, input);
        std::strcpy(filter_coefficients_file->text, filter);
        std::strcpy(filter_output_file->text, output);
        filter_first_sample->real_value = first;
        filter_segments->real_value = segments;
    }
    // Clears the transcript first, so the returned text belongs to this run alone and can be
    // compared whole.
    std::string apply() {
        transcript.clear();
        apply_filter(filter_apply);
        return transcript;
    }
    // Lists the top level of the folder, dot files included, so a temporary file left behind shows
    // up in a comparison. It does not look into subfolders; tests that make one check it
    // separately.
    std::set<std::string> files() {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }
};

// The recursion as the equations give it, clamped and stored as 16 bits.
std::vector<long> reference_16(const std::vector<long>& in) {
    const std::vector<std::vector<double>> rows = {{0.3, 0.2, 0.9, 0.4, 0.7, -0.25},
                                                   {0.6, 0.05, 0.3, 1.1, -0.8, -1.3}};
    std::vector<long> out;
    for (double x : reference_cascade(rows, std::vector<double>(in.begin(), in.end()))) {
        // Full scale is symmetric: an input of -32768 comes out as -32767. The clamp comes before
        // the cast, which then cuts toward zero, so -2.7 becomes -2.
        if (x > 32767)
            x = 32767;
        else if (x < -32767)
            x = -32767;
        out.push_back((long)x);
    }
    return out;
}

// `i` counts from 0 after the 44-byte header. The cast to short brings the sign back: bytes FB FF
// make 0xFFFB, which is -5.
long sample_16(const Bytes& file, size_t i) {
    return (short)(file[44 + 2 * i] | (file[45 + 2 * i] << 8));
}

}  // namespace

TEST_F(FilterApply, AGoodRunPrintsItsReportAndWritesTheFilteredRange) {
    std::vector<long> samples;
    for (int i = 0; i < 400; i++) samples.push_back((long)(30000 * std::sin(i * 0.05)));
    write_wav("in.wav", 2, samples);
    write_text("f.mul", TWO_SECTIONS);
    loaded("in.wav", 2, samples.size());
    filter_first_sample->real_value = 101.7;  // truncated: 101
    filter_segments->real_value = 199.9;      // truncated: 199, so 200 samples

    EXPECT_EQ(apply(), std::string(TWO_SECTIONS_REPORT) +
                           "Filtering in.wav with filter f.mul...\n"
                           "Filtered sample saved as out.wav\n");
    Bytes out = read_file("out.wav");
    // 200 samples of 2 bytes are 400 bytes of data. The next check reads the low two bytes of the
    // header's data size, enough for this value.
    ASSERT_EQ(out.size(), 44u + 400);
    EXPECT_EQ(out[40] | (out[41] << 8), 400);
    // Sample numbers start at 1, so sample 101 is index 100 and the 200 samples end before index
    // 300. The reference sees just this slice, so the filter must start at rest there, with no
    // memory of the samples before the range.
    std::vector<long> expected =
        reference_16(std::vector<long>(samples.begin() + 100, samples.begin() + 300));
    for (size_t i = 0; i < expected.size(); i++) ASSERT_EQ(sample_16(out, i), expected[i]) << i;
    EXPECT_EQ(files(), (std::set<std::string>{"in.wav", "f.mul", "out.wav"}));
}

// A file of several channels is filtered as the plots show it, the mix or
// one channel, into a mono file.
TEST_F(FilterApply, OneChannelOrTheMixIntoAMonoFile) {
    std::vector<long> frames;  // three channels
    // Each channel carries a sine of its own frequency, so taking the wrong channel or the wrong
    // frame gives different output.
    for (int i = 0; i < 300; i++)
        for (int c = 0; c < 3; c++) frames.push_back((long)(20000 * std::sin(i * 0.05 * (c + 1))));
    write_wav("in3.wav", 2, frames, 3);
    write_text("f.mul", TWO_SECTIONS);
    // The loop runs over the mix and channels 1 to 3. The code below uses `choice` as a truth
    // value and as a channel number counted from 1, so it needs CHANNEL_MIX to be 0.
    for (int choice = CHANNEL_MIX; choice <= 3; choice++) {
        SCOPED_TRACE(choice);
        loaded("in3.wav", 2, 300, 3, choice);
        // Frames 51 to 250, indexes 50 to 249: 200 frames, hence 400 bytes of mono 16-bit output
        // whichever channel is chosen.
        filter_first_sample->real_value = 51;
        filter_segments->real_value = 199;
        EXPECT_NE(apply().find("Filtered sample saved as out.wav\n"), std::string::npos);
        Bytes out = read_file("out.wav");
        ASSERT_EQ(out.size(), 44u + 400);
        EXPECT_EQ(1, out[22] | (out[23] << 8));  // one channel
        EXPECT_EQ(2, out[32] | (out[33] << 8));  // block align
        std::vector<long> x;
        for (int i = 50; i < 250; i++) {
            const long* f = &frames[(size_t)i * 3];
            x.push_back(choice ? f[choice - 1] : 0);
        }
        std::vector<long> expected;
        if (choice) {
            expected = reference_16(x);
        } else {
            // The mix is the mean, not rounded to a whole sample.
            const std::vector<std::vector<double>> rows = {{0.3, 0.2, 0.9, 0.4, 0.7, -0.25},
                                                           {0.6, 0.05, 0.3, 1.1, -0.8, -1.3}};
            // The mix cannot go through reference_16, which takes whole samples. Values 1, 2 and 2
            // have the mean 1.67, and rounding it before the recursion would change the expected
            // output.
            std::vector<double> mean;
            for (int i = 50; i < 250; i++) {
                const long* f = &frames[(size_t)i * 3];
                mean.push_back((double)(f[0] + f[1] + f[2]) / 3);
            }
            for (double y : reference_cascade(rows, mean))
                expected.push_back((long)(y > 32767 ? 32767 : y < -32767 ? -32767 : y));
        }
        for (size_t i = 0; i < expected.size(); i++) ASSERT_EQ(sample_16(out, i), expected[i]) << i;
        // Removed so that the next pass cannot read this pass's output.
        std::remove("out.wav");
    }
    // These globals outlive the test and SetUp does not reset them.
    channels = 1;
    channel_choice = CHANNEL_MIX;
}

TEST_F(FilterApply, CountsAndSpecialSections) {
    write_wav("in8.wav", 1, {-128, -100, 0, 1, 127});
    write_wav("in16.wav", 2, {-32768, -5, 0, 5, 32767});
    // With the other coefficients at zero, H = -1 makes a section that hands its input on
    // unchanged, so any number of them in a row must reproduce the signal. The text also shows
    // that "SR 8000" without '=' and coefficient names without a section number are accepted.
    std::string pass = "SR 8000 n 3\n";
    for (int i = 0; i < 3; i++) pass += "A 0 C 0 F 0 L 0 B 0 H -1\n";
    std::string thirty = "SR=8000 n 30\n";
    for (int i = 0; i < 30; i++) thirty += "A 0 C 0 F 0 L 0 B 0 H -1\n";
    struct Case {
        const char* input;
        int width;
        std::string filter;
        const char* count_line;
        std::vector<int> stored;  // output samples as bytes or words
    };
    // A count of 0 or below means no section at all: the signal passes through, and after -4 the
    // stray "A 1" is not taken as an error. Thirty sections is the largest count accepted. In 8
    // bits the samples are clamped to -127..127 and stored with 128 added, so -128 becomes 1, -100
    // becomes 28 and 127 becomes 255.
    const Case cases[] = {
        {"in16.wav",
         2,
         "SR=8000 n 0",
         "The filter contains 0 biquads\n",
         {-32767, -5, 0, 5, 32767}},
        {"in16.wav",
         2,
         "SR=8000 n -4 A 1",
         "The filter contains -4 biquads\n",
         {-32767, -5, 0, 5, 32767}},
        {"in8.wav", 1, "SR=8000 n 0", "The filter contains 0 biquads\n", {1, 28, 128, 129, 255}},
        {"in16.wav", 2, pass, "The filter contains 3 biquads\n", {-32767, -5, 0, 5, 32767}},
        {"in8.wav", 1, thirty, "The filter contains 30 biquads\n", {1, 28, 128, 129, 255}},
        // Gain 1000 saturates at full scale, without wrapping.
        {"in16.wav",
         2,
         "SR=8000 n 1 A 0 C 0 F 0 L 0 B 0 H -1000",
         "The filter contains 1 biquads\n",
         {-32767, -5000, 0, 5000, 32767}},
        {"in8.wav",
         1,
         "SR=8000 n 1 A 0 C 0 F 0 L 0 B 0 H -1000",
         "The filter contains 1 biquads\n",
         {1, 1, 128, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        write_text("f.mul", c.filter);
        loaded(c.input, c.width, 5);
        std::string said = apply();
        EXPECT_NE(said.find(c.count_line), std::string::npos) << said;
        EXPECT_NE(said.find("Filtered sample saved as out.wav\n"), std::string::npos) << said;
        Bytes out = read_file("out.wav");
        // WAV chunks are padded to an even length. Five 8-bit samples give 44 + 5 + 1 = 50 bytes,
        // while five 16-bit ones give 44 + 10 = 54 with no padding.
        ASSERT_EQ(out.size(), 44u + 5 * c.width + (c.width == 1));
        for (size_t i = 0; i < c.stored.size(); i++)
            EXPECT_EQ(c.width == 1 ? (long)out[44 + i] : sample_16(out, i), c.stored[i]) << i;
        std::remove("out.wav");
    }
}

TEST_F(FilterApply, TheRangeMayRunPastTheEnd) {
    write_wav("in.wav", 2, {1000, 2000});
    write_text("f.mul", "SR=8000 n 0");
    loaded("in.wav", 2, 2);
    filter_segments->real_value = 3;  // samples 1..4, two past the end
    EXPECT_NE(apply().find("Filtered sample saved as out.wav\n"), std::string::npos);
    Bytes out = read_file("out.wav");
    // All four samples asked for are written, 8 bytes. Places past the end of the input count as
    // silence, which a filter without sections passes on as zeros.
    ASSERT_EQ(out.size(), 44u + 8);
    EXPECT_EQ(out[40], 8);
    EXPECT_EQ(sample_16(out, 1), 2000);
    EXPECT_EQ(sample_16(out, 2), 0);
    EXPECT_EQ(sample_16(out, 3), 0);
}

TEST_F(FilterApply, RefusalsPrintTheirMessageAndWriteNothing) {
    write_wav("in.wav", 2, {1, 2, 3});
    write_text("f.mul", TWO_SECTIONS);
    // The key is case sensitive: lower case "sr" is refused before any sampling rate is printed.
    write_text("sr.mul", "sr=8000 n 0");
    // The second section breaks off after its A. The first one is complete and is already printed
    // when the error is found, as the expected text below shows.
    write_text("short.mul", "SR=8000 n 2 A 1 C 2 F 3 L 4 B 5 H 6 A 1");
    // "nan" is refused as a coefficient, and nothing of that section is printed.
    write_text("nan.mul", "SR=8000 n 1 A 1 C 2 F nan L 4 B 5 H 6");
    std::string many = "SR=8000 n 31\n";
    for (int i = 0; i < 31; i++) many += "A 0 C 0 F 0 L 0 B 0 H -1\n";
    write_text("many.mul", many);
    // Serves three ways: in a path that leads back to the input, as an output name that is a
    // folder, and as a place that must stay empty.
    fs::create_directory("sub");
    fs::create_symlink("in.wav", "link.wav");
    fs::create_hard_link("in.wav", "hard.wav");
    const std::string rates =
        "Filter sampling rate: 8000 Hz\nSample sampling rate: 8000 Hz\nReading filter "
        "coefficients\n";
    const std::string report = TWO_SECTIONS_REPORT;
    const std::string same = "The input and output files must be different\n";
    struct Case {
        const char* input;
        const char* filter;
        const char* output;
        double segments;
        std::string said;
    };
    // The expected texts also fix the order of the checks. Identical input and output are refused
    // before the filter is read, so no report comes first; a missing input, an output that cannot
    // be opened and a bad range are reported after the full filter report. With 5e9 segments the
    // data would pass the 32-bit size field of a WAV header.
    const Case cases[] = {
        {"in.wav", "f.mul", "./in.wav", 2, same},
        {"in.wav", "f.mul", "sub/../in.wav", 2, same},
        {"in.wav", "f.mul", "link.wav", 2, same},
        {"in.wav", "f.mul", "hard.wav", 2, same},
        {"in.wav", "f.mul", "in.wav", 2, same},
        {"in.wav", "none.mul", "out.wav", 2, "File none.mul not found\n"},
        {"in.wav", "sr.mul", "out.wav", 2, "Invalid filter file\n"},
        {"in.wav", "short.mul", "out.wav", 2,
         rates + "The filter contains 2 biquads\nBiquad coefficients:\n\n"
                 "A1=1\nC1=2\nF1=3\nL1=4\nB1=5\nH1=6\n\nInvalid filter file\n"},
        {"in.wav", "nan.mul", "out.wav", 2,
         rates + "The filter contains 1 biquads\nBiquad coefficients:\n\nInvalid filter file\n"},
        {"in.wav", "many.mul", "out.wav", 2,
         rates + "The filter contains 31 biquads\nToo many biquads (max=30)\n"},
        {"none.wav", "f.mul", "out.wav", 2, report + "File none.wav not found\n"},
        {"in.wav", "f.mul", "nodir/out.wav", 2, report + "Impossible to open file nodir/out.wav\n"},
        {"in.wav", "f.mul", "sub", 2, report + "Impossible to open file sub\n"},
        {"in.wav", "f.mul", "out.wav", -1,
         report + "The range is empty: Segments must be 0 or more\n"},
        // From sample 1 the range ends at 1 - 0.5, truncated to 0: before it starts.
        {"in.wav", "f.mul", "out.wav", -0.5,
         report + "The range is empty: Segments must be 0 or more\n"},
        {"in.wav", "f.mul", "out.wav", -1e30,
         report + "The range is empty: Segments must be 0 or more\n"},
        {"in.wav", "f.mul", "out.wav", 5e9, report + "The range is too long for a WAV file\n"},
    };
    loaded("in.wav", 2, 3);
    std::set<std::string> before = files();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " " + c.filter);
        // Sets all the fields again, so a case does not depend on the one before it.
        set_fields(c.input, c.filter, c.output, 1, c.segments);
        EXPECT_EQ(apply(), c.said);
        EXPECT_EQ(files(), before);
        EXPECT_TRUE(fs::is_empty("sub"));
    }

    // Before any good read nothing is even opened.
    signal_loaded = 0;
    // The filter named here does not exist, so a "not found" message would show that the filter
    // had been looked for before the check for a good read.
    set_fields("in.wav", "none.mul", "out.wav", 1, 2);
    EXPECT_EQ(apply(), "Read the input file first, for verification\n");
    signal_loaded = 1;

    // A refused read of a file of nine channels leaves its count behind.
    channels = 9;
    // This check comes after the filter has been read, so the report precedes the message.
    set_fields("in.wav", "f.mul", "out.wav", 1, 2);
    EXPECT_EQ(apply(), report + "Only files of 1 to 8 channels can be filtered\n");
    EXPECT_EQ(files(), before);
    channels = 1;
}

// Names are compared as the files they lead to: two names alike in their
// first 12 characters, or alike but for letter case on a file system that
// keeps case, are two files, and the output is written.
TEST_F(FilterApply, DifferentFilesAreAcceptedWhateverTheirNamesShare) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"abcdefghijk1.wav", "abcdefghijk2.wav"},
        {"session-take1.wav", "session-take2.wav"},
        {"abcdefghijkl1.wav", "ABCDEFGHIJKL2.wav"},
        {"x16.wav", "X16.WAV"},
    };
    write_text("f.mul", "SR=8000 n 0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // Written before loaded(), which needs the file on disk, and before the existence test
        // below, which can then find the output name only if it leads to this same file.
        write_wav(c.input, 2, {1, 2, 3});
        // Where letter case is ignored the two names are one file.
        bool one_file = fs::exists(c.output);
        loaded(c.input, 2, 3);
        // Has to follow loaded(), which sets the output name to out.wav.
        std::strcpy(filter_output_file->text, c.output);
        std::string said = apply();
        if (one_file) {
            EXPECT_EQ(said, "The input and output files must be different\n");
            continue;
        }
        EXPECT_NE(said.find(std::string("Filtered sample saved as ") + c.output + "\n"),
                  std::string::npos)
            << said;
        // Three samples of 2 bytes. The input is checked for the same size, since an output
        // written over it or cut short would show there.
        EXPECT_EQ(read_file(c.output).size(), 44u + 6);
        EXPECT_EQ(read_file(c.input).size(), 44u + 6);
    }
}

TEST_F(FilterApply, AFailedWriteLeavesTheOldOutputAndNoTemporaryFile) {
    // 40000 bytes of output, well past the 10000-byte limit set below, so the write fails partway.
    std::vector<long> samples(20000, 1234);
    write_wav("in.wav", 2, samples);
    write_text("f.mul", "SR=8000 n 0");
    write_text("out.wav", "the previous output");
    loaded("in.wav", 2, samples.size());

    // Writes past 10000 bytes fail (EFBIG) while the limit holds.
    struct rlimit old_limit, limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again afterwards.
    limit = old_limit;
    limit.rlim_cur = 10000;
    // By default SIGXFSZ ends the process. With the signal ignored, the write returns an error
    // that the filter code can report.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string said = apply();
    // Restored before any check that could leave the test, since the limit holds for the whole
    // process, the test runner's own output files included.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(said,
              "Filter sampling rate: 8000 Hz\nSample sampling rate: 8000 Hz\n"
              "Reading filter coefficients\nThe filter contains 0 biquads\n"
              "Biquad coefficients:\n\nFiltering in.wav with filter f.mul...\n"
              "Impossible to write file out.wav\n");
    // The old text survives whole, so the failed run did not truncate or overwrite out.wav before
    // its own output was complete.
    Bytes kept = read_file("out.wav");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the previous output");
    EXPECT_EQ(files(), (std::set<std::string>{"in.wav", "f.mul", "out.wav"}));

    // Without the limit the same run replaces the old output.
    EXPECT_NE(apply().find("Filtered sample saved as out.wav\n"), std::string::npos);
    EXPECT_EQ(read_file("out.wav").size(), 44u + 40000);
    EXPECT_EQ(files(), (std::set<std::string>{"in.wav", "f.mul", "out.wav"}));
}

TEST_F(FilterApply, EditingTheInputFieldPutsTheFileNameBack) {
    std::strcpy(files_file_name->text, "x.wav");
    std::strcpy(filter_input_file->text, "typed.wav");
    transcript.clear();
    // The handler is called by hand, as the text was put in the field without the toolkit. It
    // drops what was typed and takes the name from the Files window's field.
    input_file_changed(filter_input_file);
    EXPECT_STREQ(filter_input_file->text, "x.wav");
    EXPECT_EQ(transcript, "Read the file to update this field\n");
}

TEST_F(FilterApply, TheFilterFileIsNeverTheOutput) {
    write_wav("in.wav", 2, {1, 2, 3});
    write_text("f.mul", TWO_SECTIONS);
    fs::create_symlink("f.mul", "link.mul");
    fs::create_hard_link("f.mul", "hard.mul");
    loaded("in.wav", 2, 3);
    std::set<std::string> before = files();
    // The same file under four names: plain, with a path prefix, through a symbolic link and
    // through a hard link. Comparing the texts would catch just the first.
    for (const char* output : {"f.mul", "./f.mul", "link.mul", "hard.mul"}) {
        SCOPED_TRACE(output);
        std::strcpy(filter_output_file->text, output);
        EXPECT_EQ(apply(), "The filter file and the output file must be different\n");
        EXPECT_EQ(files(), before);
        Bytes kept = read_file("f.mul");
        EXPECT_EQ(std::string(kept.begin(), kept.end()), TWO_SECTIONS);
    }
}

TEST_F(FilterApply, PipesDevicesAndFoldersAreRefusedWithoutWaiting) {
    // Opening a FIFO normally blocks until the other end is opened. SIGALRM's default action ends
    // the process, so a hang becomes a failure after 20 seconds.
    alarm(20);  // a wait on a pipe fails the test
    write_wav("in.wav", 2, {1, 2, 3});
    write_text("f.mul", TWO_SECTIONS);
    ASSERT_EQ(mkfifo("pipe.mul", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.wav", 0600), 0);
    ASSERT_EQ(mkfifo("pipe.out", 0600), 0);
    fs::create_directory("folder.wav");
    fs::create_symlink("/dev/null", "null.wav");
    fs::create_symlink("pipe.out", "to_pipe.wav");
    const std::string report = TWO_SECTIONS_REPORT;
    const struct {
        const char* input;
        const char* filter;
        const char* output;
        std::string said;
    } cases[] = {
        {"in.wav", "pipe.mul", "out.wav", "File pipe.mul is not a regular file\n"},
        {"in.wav", ".", "out.wav", "File . is not a regular file\n"},
        {"pipe.wav", "f.mul", "out.wav", report + "File pipe.wav is not a regular file\n"},
        {"folder.wav", "f.mul", "out.wav", report + "File folder.wav is not a regular file\n"},
        {"in.wav", "f.mul", "pipe.out", report + "File pipe.out is not a regular file\n"},
        {"in.wav", "f.mul", "to_pipe.wav", report + "File to_pipe.wav is not a regular file\n"},
        {"in.wav", "f.mul", "null.wav", report + "File null.wav is not a regular file\n"},
        {"in.wav", "f.mul", "/dev/null", report + "File /dev/null is not a regular file\n"},
    };
    loaded("in.wav", 2, 3);
    std::set<std::string> before = files();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.filter + " " + c.output);
        set_fields(c.input, c.filter, c.output, 1, 2);
        EXPECT_EQ(apply(), c.said);
        EXPECT_EQ(files(), before);
        // The pipe and the link must still be there as such: replacing either with a regular file
        // would leave the list of names unchanged and go unnoticed by files().
        EXPECT_TRUE(fs::is_fifo("pipe.out"));
        EXPECT_TRUE(fs::is_symlink("null.wav"));
    }
    // Cancelled so that it cannot go off in a later test.
    alarm(0);
}

TEST_F(FilterApply, EscStopsARunAndLeavesTheOldOutput) {
    std::vector<long> samples(100000, 1234);
    write_wav("in.wav", 2, samples);
    write_text("f.mul", "SR=8000 n 0");
    write_text("out.wav", "the previous output");
    loaded("in.wav", 2, samples.size());
    // The key queue is global; keys left by an earlier test would upset the pops below.
    host_input.key_count = 0;
    host_push_key(16, 'q');  // typed before the Esc: left for the loop
    host_push_key(1, 27);

    EXPECT_EQ(apply(),
              "Filter sampling rate: 8000 Hz\nSample sampling rate: 8000 Hz\n"
              "Reading filter coefficients\nThe filter contains 0 biquads\n"
              "Biquad coefficients:\n\nFiltering in.wav with filter f.mul...\n"
              "Filtering stopped, out.wav not written\n");
    Bytes kept = read_file("out.wav");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "the previous output");
    EXPECT_EQ(files(), (std::set<std::string>{"in.wav", "f.mul", "out.wav"}));
    int word = 0;
    // The run took the Esc and left the 'q' that came before it, so the queue holds exactly one
    // key. The character is in the low byte of the word.
    ASSERT_TRUE(host_pop_key(&word));
    EXPECT_EQ(word & 0xff, 'q');
    EXPECT_FALSE(host_pop_key(&word));
    EXPECT_STREQ(filter_frame->label, "Filter");

    // Other keys do not stop a run; they wait for the loop.
    host_push_key(16, 'q');
    EXPECT_NE(apply().find("Filtered sample saved as out.wav\n"), std::string::npos);
    EXPECT_EQ(read_file("out.wav").size(), 44u + 2 * samples.size());
    ASSERT_TRUE(host_pop_key(&word));
    EXPECT_EQ(word & 0xff, 'q');
}

TEST_F(FilterApply, ARingOutOfBillionsOfSamplesCanBeStopped) {
    // Segments of about four billion from a file of a few samples: a 4 GB
    // output of ring-out, unless it is stopped.
    write_wav("in.wav", 1, {1, 2, 3, 4, 5});
    write_text("f.mul", "SR=8000 n 0");
    loaded("in.wav", 1, 5);
    // At one byte per sample this is about 4.2e9 bytes, just under the 4294967295 that 32 bits can
    // hold, so the range is accepted, unlike the 5e9 segments refused above.
    filter_segments->real_value = 4.2e9;
    host_input.key_count = 0;
    // The Esc is queued before the run starts, so the run has to look at the keys while it writes
    // the ring-out and not just at its end.
    host_push_key(1, 27);
    std::string said = apply();
    // Lack of disk space is a refusal of its own and says nothing about stopping, so the test is
    // skipped there instead of failing.
    if (said.find("Not enough disk space for file out.wav\n") != std::string::npos)
        GTEST_SKIP() << "no room for the 4 GB the run would write";
    EXPECT_NE(said.find("Filtering stopped, out.wav not written\n"), std::string::npos) << said;
    // Neither out.wav nor a partly written temporary file may remain after the stop.
    EXPECT_EQ(files(), (std::set<std::string>{"in.wav", "f.mul"}));
}
