// The numbers "W" writes, in the process: each CSV file parsed back by
// Python's csv module and compared with direct sums over the file's
// samples, with the spectrum listing, and with the samples themselves.
#include "tests/app_fixture.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/spectrogram.h"
#include "analysis/spectrogram_csv.h"
#include "app/base/messages.h"
#include "app/base/plot_axes.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/messages_file.h"
#include "app/waveform/waveform_csv.h"
#include "platform/host_input.h"
#include "spectrum/spectrum_csv.h"
#include "spectrum/spectrum_plot.h"
#include "toolkit/events.h"

namespace {

// The transcript sink is a plain function that can't carry an object along, so the text collects
// in a global. Tests clear it before the step they examine.
std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

// Fields stay text, so a test can compare them exactly or turn them into numbers with number().
typedef std::vector<std::vector<std::string>> Table;

// The rows of a CSV file as Python's csv module reads them; a file that
// does not parse gives no rows.
Table python_csv(const std::string& path) {
    // A fixed path is preferred and the search path is the fallback. The script prints the parsed
    // fields separated by tabs, so the C++ side needs no knowledge of CSV quoting. The file's path
    // stands between single quotes in the shell command and so must not contain one.
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::string command = std::string(python) +
                          " -c 'import csv, sys\n"
                          "for row in csv.reader(open(sys.argv[1], newline=\"\")):\n"
                          "    print(\"\\t\".join(row))' '" +
                          path + "'";
    Table rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return rows;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    // A nonzero exit means that Python could not open or parse the file. What it printed up to
    // then is dropped, so half a table is never compared.
    if (pclose(pipe) != 0) return Table();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        // getline yields nothing for an empty last field, so such a row comes out one field short.
        // The tests' checks of row sizes then catch it.
        std::string cell;
        while (std::getline(cells, cell, '\t')) fields.push_back(cell);
        rows.push_back(fields);
    }
    return rows;
}

// Text that doesn't start with a number gives 0.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The magnitude of bin k of n samples from x[first - 1] on (zeros past the
// end), windowed, by the direct sums, with the plot's divisors.
double direct_magnitude(const std::vector<short>& x, size_t first, int n, int k, int window) {
    double re = 0, im = 0;
    for (int i = 0; i < n; i++) {
        // Sample numbers count from 1 as in the program's fields, while the vector counts from 0.
        size_t at = first - 1 + (size_t)i;
        double v = at < x.size() ? x[at] : 0;
        // The weights 1 - cos average 1 over the block, so a windowed tone keeps about the same
        // magnitude as an unwindowed one. Every other window value is treated as no window, and
        // the cases here use only 1 and 4.
        if (window == 4) v *= 1 - std::cos(2 * M_PI * i / n);
        re += v * std::cos(2 * M_PI * k * i / n);
        im -= v * std::sin(2 * M_PI * k * i / n);
    }
    // A tone of amplitude A on a whole bin sums to A * n / 2, so dividing by n / 2 gives back A.
    // Bin 0 sums to n times the mean and is divided by n.
    return std::sqrt(re * re + im * im) / (k == 0 ? n : n / 2);
}

// Two tones and a little noise, 16-bit, 8000 Hz.
std::vector<short> test_signal(size_t count) {
    std::vector<short> x(count);
    // A fixed seed gives the same samples on every run, and unsigned arithmetic wraps without
    // undefined behaviour.
    unsigned seed = 12345;
    for (size_t i = 0; i < count; i++) {
        seed = seed * 1103515245u + 12345u;
        double noise = (double)((seed >> 16) % 201) - 100;
        // The first tone falls exactly on bin 8 of a 256 block, 250 Hz. The second lies halfway
        // between bins 40 and 41 and leaks into the others, so most bins hold something to
        // compare. The sum stays within 1400 either way and fits a short.
        x[i] = (short)(1000 * std::sin(2 * M_PI * 8 * i / 256.0) +
                       300 * std::cos(2 * M_PI * 40.5 * i / 256.0) + noise);
    }
    return x;
}

struct CsvTest : ::testing::Test {
    TempFolder folder;
    // Built from folder, so it must be declared after it. Members are destroyed in reverse order,
    // so it also goes first.
    CurrentFolder here{folder};
    std::vector<short> samples = test_signal(3000);

    void SetUp() override {
        // The messages test relies on this number for the length of the text it expects to be
        // kept.
        style.text_window_capacity = 10000;
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        ASSERT_TRUE(folder.write("tone.wav", mono_16bit(samples, 8000)));
        std::snprintf(files_file_name->text, LABEL_SIZE, "tone.wav");
        // Loads the file through the Read button's own handler, so the tests work on the state a
        // user's session would have.
        read_wav_file(files_read);
        // A failure here makes gtest skip the test body, which would otherwise run without a
        // signal.
        ASSERT_EQ(1, signal_loaded);
        // Drops the report of the read, leaving only what the test itself causes.
        transcript.clear();
    }
};

// P of the Amplitude scale, as the plots place magnitudes.
double on_scale(double magnitude, int scale) { return transform_magnitude(magnitude, scale); }

struct SpectrumCase {
    int scale, window, first;
};

const SpectrumCase SPECTRUM_CASES[] = {
    {SCALE_LINEAR, 1, 1}, {SCALE_SQRT, 1, 1},      {SCALE_LOG, 1, 1},
    {SCALE_LOG, 4, 100},  {SCALE_LINEAR, 4, 2900},  // the block runs past the end
};

TEST_F(CsvTest, SpectrumIsTheDirectSumsAndTheListing) {
    for (const SpectrumCase& c : SPECTRUM_CASES) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", window " + std::to_string(c.window) +
                     ", first " + std::to_string(c.first));
        const int n = 256;
        // The spectrum takes its block length, scale and window from the spectrogram's fields;
        // only the first sample has a field of its own.
        sg_fft_length->int_value = n;
        sg_amplitude_scale->value = c.scale;
        sg_window->value = c.window;
        sp_first_sample->real_value = c.first;
        transcript.clear();
        write_spectrum_csv();
        // The listing goes into the same transcript as the message about the file, so both can be
        // searched below.
        list_spectrum(sp_list);
        size_t said = transcript.find(" written to spectrum-");
        ASSERT_NE(std::string::npos, said) << transcript;
        // " written to " has 12 characters and a name like spectrum-0001.csv has 17. Taking the
        // name from the message keeps the test free of assumptions about the number in it.
        std::string name = transcript.substr(said + 12, 17);
        Table rows = python_csv(folder.file(name));
        // One header row and bins 0 to 127; the bin at half the sampling rate is not written.
        ASSERT_EQ((size_t)n / 2 + 1, rows.size()) << name;
        EXPECT_EQ((std::vector<std::string>{"frequency_hz", "magnitude"}), rows[0]);
        for (int k = 0; k < n / 2; k++) {
            const std::vector<std::string>& row = rows[(size_t)k + 1];
            ASSERT_EQ(2u, row.size());
            // Exact equality works because the bin spacing, 8000 / 256 = 31.25, has an exact
            // binary value.
            EXPECT_EQ(k * 8000.0 / n, number(row[0])) << k;
            double direct = direct_magnitude(samples, (size_t)c.first, n, k, c.window);
            EXPECT_NEAR(on_scale(direct, c.scale), number(row[1]),
                        1e-9 * std::max(1.0, std::fabs(number(row[1]))))
                << "bin " << k;
            // The listing divides every bin by n: half the plot's magnitude
            // from bin 1 on; it prints six digits.
            std::string key = "F[" + std::to_string(k) + "]: ";
            // The newline ties the key to the start of a line, and the search for the magnitude
            // goes on from there, so it finds this bin's value. Tone 8, of amplitude 1000, is
            // listed near 500 and doubled below.
            size_t line = transcript.find("\n" + key);
            ASSERT_NE(std::string::npos, line) << key;
            size_t bar = transcript.find("|F|=", line);
            double listed = number(transcript.substr(bar + 4)) * (k == 0 ? 1 : 2);
            EXPECT_NEAR(on_scale(listed, c.scale), number(row[1]),
                        2e-5 * std::max(1.0, std::fabs(number(row[1]))))
                << "bin " << k;
        }
    }
}

struct SpectrogramCase {
    int n, shift, scale, window;
    double first, segments, low, high;
};

// At 8000 Hz the first case has bins 125 Hz apart, so 500 to 2000 Hz selects bins 4 to 16. The
// third has them 500 Hz apart and selects bins 2 to 6. The upper limit of 8000 Hz in the second
// lies above every bin and cuts nothing off.
const SpectrogramCase SPECTROGRAM_CASES[] = {
    {64, 32, SCALE_LOG, 4, 1, 1000, 500, 2000},
    {32, 7, SCALE_LINEAR, 1, 2900, 99, 0, 8000},   // the last columns run past the end
    {16, 16, SCALE_SQRT, 1, 10, 100, 3000, 1000},  // the limits the other way round
};

TEST_F(CsvTest, SpectrogramRowsAreTheColumnsOfTheStretch) {
    for (const SpectrogramCase& c : SPECTROGRAM_CASES) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", shift " + std::to_string(c.shift));
        sg_fft_length->int_value = c.n;
        sg_shift_step->int_value = c.shift;
        sg_amplitude_scale->value = c.scale;
        sg_window->value = c.window;
        sg_first_sample->real_value = c.first;
        sg_segments->real_value = c.segments;
        sg_min_frequency->real_value = c.low;
        sg_max_frequency->real_value = c.high;
        transcript.clear();
        write_spectrogram_csv();
        size_t said = transcript.find(" written to spectrogram-");
        ASSERT_NE(std::string::npos, said) << transcript;
        Table rows = python_csv(folder.file(transcript.substr(said + 12, 20)));
        ASSERT_FALSE(rows.empty());
        std::vector<int> bins;
        double low = std::min(c.low, c.high), high = std::max(c.low, c.high);
        // Both limits are inclusive, and the bins stop below n / 2 whatever the upper limit is.
        for (int k = 0; k < c.n / 2; k++)
            if (k * 8000.0 / c.n >= low && k * 8000.0 / c.n <= high) bins.push_back(k);
        ASSERT_EQ(bins.size() + 1, rows[0].size());
        EXPECT_EQ("first_sample", rows[0][0]);
        for (size_t b = 0; b < bins.size(); b++)
            EXPECT_EQ(bins[b] * 8000.0 / c.n, number(rows[0][b + 1]));
        // A column starts at the first sample and then at each whole shift within the stretch. For
        // 99 segments and a shift of 7 that is 14 + 1 = 15 columns, the last starting at 2900 + 98
        // = 2998 with three samples left.
        size_t columns = (size_t)(c.segments / c.shift) + 1;
        ASSERT_EQ(columns + 1, rows.size());
        for (size_t j = 0; j < columns; j++) {
            const std::vector<std::string>& row = rows[j + 1];
            ASSERT_EQ(bins.size() + 1, row.size());
            size_t first = (size_t)c.first + j * (size_t)c.shift;
            EXPECT_EQ((double)first, number(row[0]));
            for (size_t b = 0; b < bins.size(); b++) {
                double direct = direct_magnitude(samples, first, c.n, bins[b], c.window);
                EXPECT_NEAR(on_scale(direct, c.scale), number(row[b + 1]),
                            1e-9 * std::max(1.0, std::fabs(number(row[b + 1]))))
                    << "column " << j << ", bin " << bins[b];
            }
        }
        std::string rows_said = std::to_string(columns) + " rows of " +
                                std::to_string(bins.size()) + " bins, " +
                                amplitude_scale_name(c.scale) + " scale\n";
        EXPECT_NE(std::string::npos, transcript.find(rows_said)) << transcript;
    }
}

TEST_F(CsvTest, EscStopsASpectrogramAndSaysHowManyRows) {
    sg_fft_length->int_value = 16;
    sg_shift_step->int_value = 1;
    sg_first_sample->real_value = 1;
    sg_segments->real_value = 2999;
    // The key is queued before writing starts, so the writer finds it at its first look at the
    // keyboard. The whole stretch would give 3000 rows.
    host_push_key(1, 27);
    write_spectrogram_csv();
    EXPECT_NE(std::string::npos,
              transcript.find("Writing the spectrogram stopped at Esc: 256 rows written to "
                              "spectrogram-0001.csv\n"))
        << transcript;
    Table rows = python_csv(folder.file("spectrogram-0001.csv"));
    // The 256 rows of the message plus the header: rows written before the stop stay in the file,
    // and it still parses.
    EXPECT_EQ(257u, rows.size());
    EXPECT_EQ(0, key_pending()) << "the Esc was not taken";
    EXPECT_STREQ("Spectrogram", spectrogram_frame->label) << "the title is not put back";
}

TEST_F(CsvTest, WaveformRowsAreTheSamplesOfTheStretch) {
    // A stretch of s segments holds s + 1 samples, so the first case is the whole file of 3000 and
    // the last ends exactly at sample 3000.
    const struct { double first, segments; } cases[] = {{1, 2999}, {100, 50}, {2990, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        wf_first_sample->real_value = c.first;
        wf_segments->real_value = c.segments;
        transcript.clear();
        write_waveform_csv();
        size_t said = transcript.find(" written to waveform-");
        ASSERT_NE(std::string::npos, said) << transcript;
        Table rows = python_csv(folder.file(transcript.substr(said + 12, 17)));
        size_t count = (size_t)c.segments + 1;
        ASSERT_EQ(count + 1, rows.size());
        EXPECT_EQ((std::vector<std::string>{"sample", "value"}), rows[0]);
        for (size_t i = 0; i < count; i++) {
            size_t n = (size_t)c.first + i;
            // Compared as text, so a sample must be written as a plain integer without a decimal
            // point.
            ASSERT_EQ((std::vector<std::string>{std::to_string(n), std::to_string(samples[n - 1])}),
                      rows[i + 1]);
        }
    }
}

TEST_F(CsvTest, AStereoWaveformWritesTheChannelChoice) {
    std::string data;
    std::vector<short> left(500), right(500);
    for (int i = 0; i < 500; i++) {
        // The two channels add up to 2i - 997, which is always odd. Every mean therefore falls on
        // a half, negative up to i = 498 and positive at 499, so the rounding matters in each row.
        left[(size_t)i] = (short)(i * 7 - 1000);
        right[(size_t)i] = (short)(3 - i * 5);
        data += pcm_bytes(left[(size_t)i], 2) + pcm_bytes(right[(size_t)i], 2);
    }
    ASSERT_TRUE(folder.write("two.wav", interleaved_file(1, 2, 16, data)));
    std::snprintf(files_file_name->text, LABEL_SIZE, "two.wav");
    // Replaces the mono signal that SetUp loaded.
    read_wav_file(files_read);
    for (int choice : {CHANNEL_MIX, 1, 2}) {
        SCOPED_TRACE(choice);
        channel_choice = choice;
        wf_first_sample->real_value = 1;
        wf_segments->real_value = 499;
        transcript.clear();
        write_waveform_csv();
        size_t said = transcript.find(" written to waveform-");
        ASSERT_NE(std::string::npos, said) << transcript;
        Table rows = python_csv(folder.file(transcript.substr(said + 12, 17)));
        ASSERT_EQ(501u, rows.size());
        for (size_t i = 0; i < 500; i++) {
            // The mix is expected through the program's own channel_mean, so this checks that the
            // file follows the same rounding rule, not what the rule is.
            int value = choice == 1   ? left[i]
                        : choice == 2 ? right[i]
                                      : channel_mean(left[i] + right[i], 2);
            EXPECT_EQ(std::to_string(value), rows[i + 1][1]) << i;
        }
    }
}

// More lines than the window keeps: the file holds the last 10000
// characters appended, as the window does.
TEST_F(CsvTest, MessagesAreWrittenAsTheWindowKeepsThem) {
    transcript.clear();
    // The lines come to 16690 characters. That is enough to push everything said during SetUp out
    // of the window, which clearing the transcript does not do.
    for (int i = 0; i < 800; i++) show_message("line %d of the test\n", i);
    ASSERT_GT(transcript.size(), 10000u);
    // Taken before the key is handled, because writing the file adds a message of its own that the
    // file must not contain. The kept text may begin in the middle of a line.
    std::string kept = transcript.substr(transcript.size() - 10000);
    event_code = 'w';
    messages_event(messages_text);
    std::string written;
    ASSERT_TRUE(folder.read("messages-0001.txt", &written));
    // A plain comparison keeps a failure from printing two texts of 10000 characters.
    EXPECT_TRUE(kept == written) << "the file is not the kept text";
    EXPECT_NE(std::string::npos,
              transcript.find("Messages written to messages-0001.txt: 10000 characters\n"));
}

}  // namespace
