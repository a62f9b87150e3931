// Ctrl+S and Options, Save screen: the picture is the session runner's shot
// of the same screen, in the next free numbered file, and no file already
// there is ever written over.
#include "tests/app_fixture.h"

#include <string>

namespace {

struct SaveCase {
    const char* name;
    // The script lines that take the runner's shot and then save the
    // screen, with the pointer in the same place for both.
    const char* shot_and_save;
};

// The Options menu popped up over the Waveform window; "Save screen" is its
// eleventh item, below Quit.
const SaveCase SAVES[] = {
    {"ctrl_s", "move 300 100\nshot shot.png\nkey Ctrl+S\n"},
    {"menu", "move 340 200\nshot shot.png\nmove 300 100\ndown right\nup right\nclick 340 200\n"},
};

TEST(ScreenSave, PictureIsTheShotInTheNextFreeFile) {
    for (const SaveCase& c : SAVES) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ASSERT_EQ(
            0, std::system(
                   ("cd '" + folder.path + "' && '" SONOLYX_BINARY_DIR "/make-samples'").c_str()));
        // A picture of that name is already there: it must stay as it is.
        ASSERT_TRUE(folder.write("sonolyx-0001.png", "not mine"));
        std::string script = "click 23 43\nclick 20 127\n";
        script += c.shot_and_save;
        script += "shift off\nquit\n";
        int status = -1;
        std::string said = run_session(folder, script, &status);
        EXPECT_EQ(0, status);
        EXPECT_NE(std::string::npos, said.find("Screen saved as sonolyx-0002.png\n")) << said;
        std::string old, shot, saved;
        ASSERT_TRUE(folder.read("sonolyx-0001.png", &old));
        EXPECT_EQ("not mine", old);
        ASSERT_TRUE(folder.read("shot.png", &shot));
        ASSERT_TRUE(folder.read("sonolyx-0002.png", &saved));
        EXPECT_FALSE(shot.empty());
        EXPECT_TRUE(shot == saved) << "the saved picture is not the runner's shot";
    }
}

TEST(ScreenSave, EachSaveTakesTheNextNumber) {
    TempFolder folder;
    std::string said = run_session(folder, "key Ctrl+S\nshift off\nkey Ctrl+S\nshift off\nquit\n");
    EXPECT_NE(std::string::npos, said.find("Screen saved as sonolyx-0001.png\n"
                                           "Screen saved as sonolyx-0002.png\n"))
        << said;
}

TEST(ScreenSave, AnUnwritableFolderIsReportedNotSaved) {
    TempFolder folder;
    ASSERT_EQ(0, std::system(("chmod a-w '" + folder.path + "'").c_str()));
    std::string said = run_session(folder, "key Ctrl+S\nshift off\nquit\n");
    std::system(("chmod u+w '" + folder.path + "'").c_str());
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    EXPECT_NE(std::string::npos, said.find("Cannot create sonolyx-0001.png: Permission denied\n"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("Screen saved"));
}

}  // namespace
