// A file dropped on the window is read as `sonolyx FILE` reads one, and the
// Files window's list scrolls under the wheel: whole sessions through the
// runner's drop and wheel lines.
#include "tests/app_fixture.h"

#include <sys/stat.h>

#include <string>

namespace {

struct DropCase {
    const char* what;
    std::string dropped;  // relative to the folder unless it starts with '/'
    const char* said;     // what the Messages window must show
};

TEST(FileDropSession, ADroppedFileIsReadAsTheCommandLineReadsIt) {
    TempFolder folder;
    const std::string deep = "a_folder_whose_name_is_long_enough/to_make_the_path/too_long";
    ASSERT_EQ(0, std::system(
                     ("cd '" + folder.path + "' && mkdir -p '" + deep + "' 'with blank'").c_str()));
    ASSERT_TRUE(folder.write("short.wav", mono_8bit(300)));
    ASSERT_TRUE(folder.write(deep + "/deep.wav", mono_8bit(200)));
    ASSERT_TRUE(folder.write("with blank/b c.wav", mono_8bit(100)));
    const DropCase cases[] = {
        {"a name in the folder", "short.wav", "The file short.wav is valid\n"},
        {"a full path inside the folder becomes its relative name", folder.file("short.wav"),
         "The file short.wav is valid\n"},
        {"blanks in the name", "with blank/b c.wav", "The file with blank/b c.wav is valid\n"},
        {"a path too long for File name enters the file's folder", folder.file(deep + "/deep.wav"),
         "The file deep.wav is valid\n"},
        {"a missing file", "gone.wav", "File gone.wav not found\n"},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        int status = -1;
        std::string said =
            after_banner(run_session(folder, "drop " + c.dropped + "\nshift off\nquit\n", &status));
        EXPECT_EQ(0, status);
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
    }
}

TEST(FileDropSession, ANameThatFitsNoWayIsRefused) {
    TempFolder folder;
    std::string name = "/nowhere/" + std::string(70, 'n') + ".wav";
    std::string said = after_banner(run_session(folder, "drop " + name + "\nshift off\nquit\n"));
    EXPECT_NE(std::string::npos, said.find("was not read: the file name is 83 characters long"))
        << said;
}

// 40 names in 3 columns: two notches down put the seventh name at the top
// left, and a click there picks it.
TEST(FileDropSession, TheWheelScrollsTheFileList) {
    TempFolder folder;
    for (int i = 1; i <= 40; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "w%02d.wav", i);
        ASSERT_TRUE(folder.write(name, mono_8bit(100)));
    }
    const struct {
        const char* what;
        const char* scroll;
        const char* picked;
    } cases[] = {
        {"two notches down", "wheel 30 80 -2\n", "w07.wav"},
        {"down and back up", "wheel 30 80 -3\nwheel 30 80 1\n", "w07.wav"},
        {"a page down", "move 30 80\nkey PgDn\n", "w13.wav"},
        {"a page down and up again", "move 30 80\nkey PgDn\nkey PgUp\n", "w01.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string script = std::string(c.scroll) + "shift off\nclick 20 70\nclick " +
                             std::to_string(READ_X) + " " + std::to_string(READ_Y) + "\nquit\n";
        std::string said = after_banner(run_session(folder, script));
        EXPECT_NE(std::string::npos, said.find("The file " + std::string(c.picked) + " is valid\n"))
            << said;
    }
}

}  // namespace
