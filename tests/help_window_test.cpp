// F1 opens the Help window over whatever is under the pointer; Esc, or
// closing the window, puts back the screen it covered byte for byte.
#include "tests/app_fixture.h"

#include <string>

#include "app/help_text.h"

namespace {

struct HelpCase {
    const char* name;
    const char* pointer;  // where F1 is pressed
    const char* close;    // how the window is closed
};

// The Help window's title bar is at (320, 35); a middle press there closes
// it as it closes any window.
const HelpCase CASES[] = {
    {"waveform, Esc", "move 300 100\n", "key Esc\n"},
    {"spectrogram, middle press", "move 300 400\n",
     "move 320 35\nclick 320 35 middle\nmove 300 400\n"},
    {"spectrum, Esc", "move 150 120\n", "key Esc\n"},
    {"a parameter window, Esc", "move 400 60\n", "key Esc\n"},
};

// Reads x.wav, draws the waveform and the spectrogram, then the spectrum
// of the first block over the upper left.
const char* PLOTS =
    "click 23 43\n"
    "click 20 127\n"
    "click 20 127\n"
    "click 200 180 right\n"
    "click 240 222\n"
    "click 281 127\n";

TEST(HelpWindow, ClosingPutsBackTheScreenByteForByte) {
    for (const HelpCase& c : CASES) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_EQ(
            0, std::system(
                   ("cd '" + folder.path + "' && '" SONOLYX_BINARY_DIR "/make-samples'").c_str()));
        std::string script = PLOTS;
        script += std::string(c.pointer) + "shot before.png\nkey F1\nshift off\nshot help.png\n" +
                  c.close + "shift off\nshot after.png\nquit\n";
        int status = -1;
        run_session(folder, script, &status);
        EXPECT_EQ(0, status);
        std::string before, help, after;
        ASSERT_TRUE(folder.read("before.png", &before));
        ASSERT_TRUE(folder.read("help.png", &help));
        ASSERT_TRUE(folder.read("after.png", &after));
        EXPECT_NE(before, help) << "no Help window was shown";
        EXPECT_TRUE(before == after) << "the screen was not put back as it was";
    }
}

// Without a mouse Esc is the middle button: it closes the Help window,
// which the pointer is moved onto, and the pointer goes back.
TEST(HelpWindow, WithoutAMouseEscClosesItToo) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("session.txt",
                             "shift off\nshot before.png\nkey F1\nshift off\nshot help.png\n"
                             "key Esc\nshift off\nshift off\nshot after.png\nquit\n"));
    std::string command = "cd '" + folder.path +
                          "' && timeout 30 '" SONOLYX_BINARY_DIR
                          "/sonolyx-script' --no-mouse session.txt > /dev/null";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::string before, help, after;
    ASSERT_TRUE(folder.read("before.png", &before));
    ASSERT_TRUE(folder.read("help.png", &help));
    ASSERT_TRUE(folder.read("after.png", &after));
    EXPECT_NE(before, help) << "no Help window was shown";
    EXPECT_TRUE(before == after) << "the screen was not put back as it was";
}

struct TextCase {
    HelpPlot plot;
    bool waveform, spectrogram, spectrum;
};

const TextCase TEXTS[] = {
    {HELP_ALL_PLOTS, true, true, true},
    {HELP_WAVEFORM, true, false, false},
    {HELP_SPECTROGRAM, false, true, false},
    {HELP_SPECTRUM, false, false, true},
};

TEST(HelpWindow, TextHasThePlotUnderThePointerTheFilesWindowAndWhereFilesAre) {
    for (const TextCase& c : TEXTS) {
        SCOPED_TRACE(c.plot);
        std::string text = help_text(c.plot);
        EXPECT_EQ(c.waveform, text.find("\nWaveform (") != std::string::npos);
        EXPECT_EQ(c.spectrogram, text.find("\nSpectrogram (") != std::string::npos);
        EXPECT_EQ(c.spectrum, text.find("\nSpectrum (") != std::string::npos);
        EXPECT_NE(std::string::npos, text.find("\nFiles window\n"));
        EXPECT_NE(std::string::npos, text.find("\nWhere files are\n"));
        EXPECT_NE(std::string::npos, text.find("F1\t"));
    }
}

}  // namespace
