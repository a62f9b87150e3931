// "W" over each plot and over the Messages window in a whole session: each
// writes its file in the current folder, the Messages window says where,
// and Python's csv module reads the file back.
#include "tests/app_fixture.h"

#include <string>

namespace {

// The number of rows and the header Python's csv module reads from a file.
std::string python_rows_and_header(const TempFolder& folder, const std::string& name) {
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::string command = "cd '" + folder.path + "' && " + python +
                          " -c 'import csv, sys\n"
                          "rows = list(csv.reader(open(sys.argv[1], newline=\"\")))\n"
                          "assert all(len(r) == len(rows[0]) for r in rows)\n"
                          "print(len(rows), \",\".join(rows[0][:3]))' " +
                          name;
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

TEST(CsvSession, WOverEachPlotAndTheMessagesWindow) {
    TempFolder folder;
    ASSERT_EQ(
        0,
        std::system(("cd '" + folder.path + "' && '" SONOLYX_BINARY_DIR "/make-samples'").c_str()));
    const char* script =
        "click 23 43\n"                                        // Read x.wav
        "click 20 127\n"                                       // Apply, in Waveform Parameters
        "move 300 100\nkey W\n"                                // over the waveform
        "click 200 100 right\nclick 240 134\nclick 292 216\n"  // the spectrogram
        "move 300 400\nkey w\n"                                // over it
        "click 200 180 right\nclick 240 222\nclick 281 127\n"  // the spectrum
        "move 150 120\nkey W\n"                                // over it
        "move 480 120\nkey W\n"                                // over the Messages window
        "quit\n";
    int status = -1;
    std::string said = after_banner(run_session(folder, script, &status));
    EXPECT_EQ(0, status);
    const struct {
        const char* message;
        const char* file;
        const char* rows_and_header;
    } cases[] = {
        {"Waveform samples 1-35280 written to waveform-0001.csv: 35280 rows\n", "waveform-0001.csv",
         "35281 sample,value\n"},
        {"Spectrogram of samples 1-35280 written to spectrogram-0001.csv: 276 rows of 128 bins, "
         "Log scale\n",
         "spectrogram-0001.csv", "277 first_sample,0,43.06640625\n"},
        {"Spectrum at samples 1-256 written to spectrum-0001.csv: 128 bins, Log scale\n",
         "spectrum-0001.csv", "129 frequency_hz,magnitude\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_NE(std::string::npos, said.find(c.message)) << said;
        EXPECT_EQ(c.rows_and_header, python_rows_and_header(folder, c.file));
    }
    size_t messages = said.find("Messages written to messages-0001.txt: ");
    ASSERT_NE(std::string::npos, messages) << said;
    std::string text;
    ASSERT_TRUE(folder.read("messages-0001.txt", &text));
    // The file ends with the last line before it was written.
    EXPECT_NE(std::string::npos, said.find(text.substr(text.size() > 200 ? text.size() - 200 : 0)));
}

// A file that can't be written whole (here past a file size limit, as on a
// full disk) is removed, and the Messages window says why.
TEST(CsvSession, AFileThatCantBeWrittenWholeIsRemovedAndReported) {
    const struct {
        const char* what;
        int limit_kib;
        const char* steps;
        const char* said;
        const char* file;
    } cases[] = {
        {"the waveform's samples", 32, "move 300 100\nkey W\n",
         "Cannot write waveform-0001.csv: File too large; the file is removed\n",
         "waveform-0001.csv"},
        {"the screen", 2, "key Ctrl+S\nshift off\n",
         "Cannot write sonolyx-0001.png: File too large; the file is removed\n",
         "sonolyx-0001.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        ASSERT_EQ(
            0, std::system(
                   ("cd '" + folder.path + "' && '" SONOLYX_BINARY_DIR "/make-samples'").c_str()));
        ASSERT_TRUE(folder.write("session.txt",
                                 std::string("click 23 43\nclick 20 127\n") + c.steps + "quit\n"));
        // Past the limit a write fails with EFBIG once SIGXFSZ is ignored.
        std::string command = "cd '" + folder.path + "' && trap '' XFSZ && ulimit -f " +
                              std::to_string(2 * c.limit_kib) +
                              " && timeout 30 '" SONOLYX_BINARY_DIR "/sonolyx-script' session.txt";
        std::string said;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) said.append(buffer, n);
        EXPECT_EQ(0, pclose(pipe));
        EXPECT_NE(std::string::npos, said.find(c.said)) << after_banner(said);
        EXPECT_EQ(std::string::npos, said.find(" written to ")) << "a failure reported as success";
        EXPECT_EQ(std::string::npos, said.find("Screen saved")) << "a failure reported as success";
        std::string left;
        EXPECT_FALSE(folder.read(c.file, &left)) << "the cut file is still there";
    }
}

}  // namespace
