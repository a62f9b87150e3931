// The README's pictures are the program's own: every session of docs/tour
// run again must show exactly the picture kept in docs/.
#include "tests/app_fixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/screen_fixture.h"

namespace fs = std::filesystem;

namespace {

// Collects the .txt files directly inside docs/tour, not in its subfolders. directory_iterator
// promises no order, so the sort keeps the sessions in the same order on each run.
std::vector<fs::path> tours() {
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(SONOLYX_SOURCE_DIR "/docs/tour"))
        if (e.path().extension() == ".txt") found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ReadmePictures, EachIsWhatItsSessionShowsNow) {
    std::vector<fs::path> sessions = tours();
    // With no sessions the loop below would compare nothing and still pass.
    ASSERT_FALSE(sessions.empty());
    for (const fs::path& session : sessions) {
        // The stem ties three files together: intro.txt must shoot intro.png, which is compared
        // with docs/intro.png.
        const std::string name = session.stem().string();
        SCOPED_TRACE(name);
        TempFolder folder;
        // Each session gets its own copies in a new folder, so nothing it writes there reaches the
        // next one.
        for (const char* sample : {"x.wav", "x16.wav", "filter1.mul", "sonolyx.xpl"})
            fs::copy_file(fs::path(SONOLYX_BINARY_DIR "/samples") / sample,
                          fs::path(folder.path) / sample);
        std::string script;
        {
            FILE* f = std::fopen(session.c_str(), "rb");
            ASSERT_NE(nullptr, f);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) script.append(buffer, n);
            std::fclose(f);
        }
        int status = -1;
        run_session(folder, script, &status);
        EXPECT_EQ(0, status);
        RgbPicture now, kept;
        // The results of load can be ignored: a failed load leaves rgb empty, which the assertions
        // below catch.
        now.load(folder.file(name + ".png"));
        kept.load(SONOLYX_SOURCE_DIR "/docs/" + name + ".png");
        ASSERT_FALSE(now.rgb.empty()) << "the session took no picture " << name << ".png";
        ASSERT_FALSE(kept.rgb.empty()) << "docs/" << name << ".png is missing";
        // The sizes count too: 2x3 and 3x2 pictures both hold 18 bytes.
        EXPECT_TRUE(now.width == kept.width && now.height == kept.height && now.rgb == kept.rgb)
            << "docs/" << name << ".png is not what the program shows now: "
            << "run scripts/readme-pictures.sh and commit the pictures";
    }
}

}  // namespace
