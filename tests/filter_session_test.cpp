// The whole program, headless: read the bundled x.wav, open the Filter
// window from the Options menu, refuse the input itself as the output, then
// filter through filter1.mul. The file written is checked against the
// section equations and read back by Python's wave module.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "biquad_reference.h"

namespace fs = std::filesystem;

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes read_file(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
    return out;
}

unsigned long u32(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | ((unsigned long)b[at + 3] << 24);
}

// The 8-bit samples of a WAV file's data chunk.
std::vector<int> data_bytes(const Bytes& file) {
    for (size_t at = 12; at + 8 <= file.size();) {
        unsigned long size = u32(file, at + 4);
        if (std::memcmp(&file[at], "data", 4) == 0)
            return std::vector<int>(file.begin() + at + 8, file.begin() + at + 8 + size);
        at += 8 + size + (size & 1);
    }
    return {};
}

// Screen places in the program's layout.
const char* SCRIPT =
    "click 24 43\n"  // Files: Read x.wav
    "move 160 150\n"
    "down right\n"
    "up right\n"
    "click 200 201\n"  // Options: Filter signal
    "click 200 28\n"   // Input wave file: typing is undone
    "type other.wav\n"
    "key Enter\n"
    "click 200 56\n"  // Output wave file
    "type ./x.wav\n"
    "key Enter\n"
    "click 27 103\n"  // Apply: refused
    "click 200 56\n"
    "type out.wav\n"
    "key Enter\n"
    "click 27 103\n"  // Apply
    "quit\n";

}  // namespace

TEST(FilterSession, FiltersTheBundledSampleIntoAFileOtherToolsRead) {
    char name[] = "/tmp/filter_session.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    fs::path folder = name;
    std::string cd = "cd '" + folder.string() + "' && ";
    run(cd + "'" SONOLYX_BINARY_DIR "/make-samples'");
    ASSERT_TRUE(fs::exists(folder / "x.wav"));
    ASSERT_TRUE(fs::exists(folder / "filter1.mul"));
    {
        std::ofstream script(folder / "script.txt");
        script << SCRIPT;
    }
    std::string said = run(cd + "timeout 120 '" SONOLYX_BINARY_DIR "/sonolyx-script' script.txt");

    EXPECT_NE(said.find("The file x.wav is valid\n"), std::string::npos) << said;
    size_t edited = said.find("Read the file to update this field\n");
    size_t refused = said.find("The input and output files must be different\n");
    size_t report = said.find(
        "Filter sampling rate: 11025 Hz\n"
        "Sample sampling rate: 11025 Hz\n"
        "Reading filter coefficients\n"
        "The filter contains 4 biquads\n"
        "Biquad coefficients:\n\nA1=1\n");
    size_t started = said.find("Filtering x.wav with filter filter1.mul...\n");
    size_t saved = said.find("Filtered sample saved as out.wav\n");
    ASSERT_NE(saved, std::string::npos) << said;
    EXPECT_LT(edited, refused);
    EXPECT_LT(refused, report);
    EXPECT_LT(report, started);
    EXPECT_LT(started, saved);

    // The output against the recursion over x.wav with filter1.mul's
    // coefficients, read here with plain sscanf.
    std::vector<int> input = data_bytes(read_file(folder / "x.wav"));
    ASSERT_FALSE(input.empty());
    std::ifstream filter_text(folder / "filter1.mul");
    std::string words((std::istreambuf_iterator<char>(filter_text)),
                      std::istreambuf_iterator<char>());
    std::vector<double> numbers;
    for (size_t at = 0; (at = words.find('=', at)) != std::string::npos; at++) {
        double v;
        if (std::sscanf(words.c_str() + at + 1, "%lf", &v) == 1) numbers.push_back(v);
    }
    ASSERT_EQ(numbers.size(), 2u + 4 * 6);  // rate, count, four rows
    std::vector<std::vector<double>> rows;
    for (int i = 0; i < 4; i++)  // A C F L B H
        rows.emplace_back(numbers.begin() + 2 + 6 * i, numbers.begin() + 8 + 6 * i);
    std::vector<double> centred;
    for (int v : input) centred.push_back(v - 128.0);
    std::vector<double> expected = reference_cascade(rows, centred);
    Bytes out = read_file(folder / "out.wav");
    ASSERT_EQ(out.size(), 44 + input.size() + (input.size() & 1));
    EXPECT_EQ(u32(out, 40), input.size());
    for (size_t j = 0; j < input.size(); j++) {
        double x = expected[j];
        x = x > 127 ? 127 : x < -127 ? -127 : x;
        ASSERT_EQ(out[44 + j], (int)(x + 128.0)) << "sample " << j + 1;
    }

    std::string python = run(cd +
                             "python3 -c \"import wave; w = wave.open('out.wav'); "
                             "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), "
                             "w.getnframes(), len(w.readframes(w.getnframes())))\" 2>&1");
    EXPECT_EQ(python, "1 1 11025 " + std::to_string(input.size()) + " " +
                          std::to_string(input.size()) + "\n");

    // Nothing else was left behind.
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"filter1.mul", "out.wav", "script.txt",
                                               "sonolyx.xpl", "x.wav", "x16.wav"}));
    fs::remove_all(folder);
}

// The filter runs only on the file that was read: another name typed into
// File name without pressing Read, or a file that Read refused, is filtered
// by no one, and no output is written.
TEST(FilterSession, AFileThatWasNotReadIsNotFiltered) {
    // A WAV header of nine 16-bit channels, which Read refuses.
    std::string nine = "RIFF";
    auto le = [](unsigned long v, int n) {
        std::string s;
        for (int i = 0; i < n; i++) s += (char)((v >> (8 * i)) & 0xff);
        return s;
    };
    nine += le(36 + 36, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(9, 2) + le(8000, 4) +
            le(8000 * 18, 4) + le(18, 2) + le(16, 2) + "data" + le(36, 4) + std::string(36, '\1');
    const std::string NEW_NAME =
        "move 160 150\ndown right\nup right\nclick 200 169\n"  // Options: Read signal
        "click 121 26\n";                                      // File name
    const std::string FILTER =
        "move 160 150\ndown right\nup right\nclick 200 201\n"  // Options: Filter signal
        "click 200 56\ntype out.wav\nkey Enter\n"              // Output wave file
        "click 27 103\n"                                       // Apply
        "quit\n";
    const struct {
        const char* what;
        std::string script;
        std::string said;
    } cases[] = {
        {"a text file named, not read",
         "click 24 43\n" + NEW_NAME + "type notes.txt\nkey Enter\n" + FILTER,
         "File notes.txt has not been read: press Read\n"},
        {"a file that Read refused",
         "click 24 43\n" + NEW_NAME + "type nine.wav\nkey Enter\nclick 24 43\n" + FILTER,
         "Read the input file first, for verification\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char name[] = "/tmp/filter_session.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        fs::path folder = name;
        std::string cd = "cd '" + folder.string() + "' && ";
        run(cd + "'" SONOLYX_BINARY_DIR "/make-samples'");
        {
            std::ofstream(folder / "notes.txt") << "Take 3 was the good one; take 4 clipped.\n";
            std::ofstream(folder / "nine.wav", std::ios::binary) << nine;
            std::ofstream(folder / "script.txt") << c.script;
        }
        std::string said =
            run(cd + "timeout 120 '" SONOLYX_BINARY_DIR "/sonolyx-script' script.txt");
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("Filtered sample saved"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(folder / "out.wav"));
        fs::remove_all(folder);
    }
}
