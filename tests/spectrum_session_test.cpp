// The Spectrum windows in a whole session of the program: Plot from the
// Spectrum parameters window, a key over the plot, then List.
#include "tests/app_fixture.h"

#include <string>

namespace {

// Screen places in the program's layout: the Options menu popped up at
// (160, 150), its "Plot spectrum" item, and the Spectrum parameters
// window's Plot and List buttons.
const char* SCRIPT =
    "click 24 43\n"  // Files: Read x.wav
    "move 160 150\n"
    "down right\n"
    "up right\n"
    "click 200 193\n"  // Options: Plot spectrum
    "click 280 124\n"  // Plot
    "move 150 130\n"   // over the Spectrum canvas
    "key ]\n"          // one Shift step on
    "move 160 150\n"
    "down right\n"
    "up right\n"
    "click 200 193\n"
    "click 318 124\n"  // List
    "quit\n";

TEST(SpectrumSession, PlotAKeyOverThePlotAndList) {
    TempFolder folder;
    ASSERT_EQ(
        0,
        std::system(("cd '" + folder.path + "' && '" SONOLYX_BINARY_DIR "/make-samples'").c_str()));
    int status = -1;
    std::string said = after_banner(run_session(folder, SCRIPT, &status));
    EXPECT_EQ(0, status);
    size_t start = said.find("Signal at samples 129-384\nf[0]=");
    ASSERT_NE(std::string::npos, start) << said.substr(0, 400);
    std::string listing = said.substr(start);
    size_t lines = 0;
    for (char c : listing) lines += c == '\n';
    EXPECT_EQ(256u + 128u + 2u, lines);
    EXPECT_NE(std::string::npos, listing.find("\nSpectrum at samples 129-384\nF[0]: "));
    EXPECT_EQ(0, listing.compare(listing.size() - 1, 1, "\n"));
    EXPECT_NE(std::string::npos, listing.rfind("\nF[127]: "));
}

}  // namespace
