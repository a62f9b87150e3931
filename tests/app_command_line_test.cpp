// A file named on the command line: the name it takes in the File name
// field, the field's length limit, and the read at start-up.
#include "tests/app_fixture.h"

#include <sys/wait.h>

#include <string>

#include "app/program.h"
#include "platform/host_input.h"
#include "platform/script.h"

namespace {

struct InFolder : ::testing::Test {
    TempFolder folder;
    std::string saved;
    std::string real;  // the folder's path with every link resolved
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        saved = cwd;
        ASSERT_EQ(0, chdir(folder.path.c_str()));
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        real = cwd;
    }
    void TearDown() override { EXPECT_EQ(0, chdir(saved.c_str())); }
};

TEST_F(InFolder, AnAbsoluteNameUnderTheCurrentFolderBecomesRelative) {
    const struct {
        std::string given, field;
    } cases[] = {
        {real + "/take.wav", "take.wav"},
        {real + "/sub/take.wav", "sub/take.wav"},
        {"take.wav", "take.wav"},
        {"../take.wav", "../take.wav"},
        // A folder whose name only starts like the current one is another.
        {real + "x/take.wav", real + "x/take.wav"},
        {"/elsewhere/take.wav", "/elsewhere/take.wav"},
        // The folder itself names no file inside it.
        {real + "/", real + "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field, file_field_name(c.given.c_str())) << c.given;
}

TEST_F(InFolder, ANameTooLongForTheFieldIsReadFromInsideItsFolder) {
    std::string deep = real + "/" + std::string(40, 'd') + "/" + std::string(30, 'e');
    ASSERT_EQ(0, std::system(("mkdir -p '" + deep + "'").c_str()));
    const struct {
        std::string given, field, current;
    } cases[] = {
        {deep + "/take.wav", "take.wav", deep},
        // A name that fits stays as it is, and so does the current folder.
        {"take.wav", "take.wav", real},
        {std::string(60, 'a'), std::string(60, 'a'), real},
        {deep + "/" + std::string(60, 'f'), deep + "/" + std::string(60, 'f'), real},
        {deep + "x/take.wav", deep + "x/take.wav", real},  // no such folder
    };
    for (const auto& c : cases) {
        ASSERT_EQ(0, chdir(real.c_str()));
        EXPECT_EQ(c.field, enter_folder_of(c.given)) << c.given;
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        EXPECT_EQ(c.current, cwd) << c.given;
    }
}

TEST(FileNameFits, UpTo59CharactersFitTheField) {
    std::string why;
    EXPECT_TRUE(file_name_fits(std::string(59, 'a').c_str(), &why));
    EXPECT_TRUE(file_name_fits("x.wav", &why));
    EXPECT_FALSE(file_name_fits(std::string(60, 'a').c_str(), &why));
    EXPECT_EQ("the file name is 60 characters long; the File name field holds at most 59", why);
    EXPECT_FALSE(file_name_fits("", &why));
    EXPECT_EQ("the file name is empty", why);
}

// Runs the session runner in the folder with the given arguments; returns
// its standard output, and its exit status through *status.
std::string run_runner(const TempFolder& folder, const std::string& args, int* status) {
    std::string command = "cd '" + folder.path +
                          "' && timeout 30 '" SONOLYX_BINARY_DIR "/sonolyx-script' " + args +
                          " 2>stderr.txt";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    int result = pclose(pipe);
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

TEST(StartupFile, IsReadAsIfTypedIntoFileNameAndReadPressed) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    ASSERT_TRUE(folder.write("take.wav", mono_8bit(300, 8000)));
    ASSERT_TRUE(folder.write("typed.txt", read_script("take.wav") + "shot typed.png\n"));
    // The pointer where the typed session's click on Read left it.
    ASSERT_TRUE(folder.write("given.txt", "move " + std::to_string(READ_X) + " " +
                                              std::to_string(READ_Y) + "\nshot given.png\n"));
    int typed_status, given_status;
    std::string typed = run_runner(folder, "typed.txt", &typed_status);
    std::string given = run_runner(folder, "given.txt take.wav", &given_status);
    EXPECT_EQ(0, typed_status);
    EXPECT_EQ(0, given_status);
    EXPECT_NE(std::string::npos, given.find("Reading file take.wav:\n")) << given;
    EXPECT_NE(std::string::npos, given.find("The file take.wav is valid\n")) << given;
    EXPECT_EQ(after_banner(typed), after_banner(given));
    // The same screen: the parameter windows Read opens lie over the Files
    // window in both.
    std::string typed_screen, given_screen;
    ASSERT_TRUE(folder.read("typed.png", &typed_screen));
    ASSERT_TRUE(folder.read("given.png", &given_screen));
    EXPECT_TRUE(typed_screen == given_screen);
}

TEST(StartupFile, AMissingFileIsReportedAsReadReportsIt) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    ASSERT_TRUE(folder.write("empty.txt", ""));
    int status;
    std::string output = run_runner(folder, "empty.txt gone.wav", &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("File gone.wav not found\n", after_banner(output));
}

TEST(StartupFile, TheRunnerRefusesANameLongerThanTheField) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("empty.txt", ""));
    int status;
    std::string output = run_runner(folder, "empty.txt " + std::string(60, 'a'), &status);
    EXPECT_EQ(2, status);
    EXPECT_EQ("", output);
    std::string error;
    ASSERT_TRUE(folder.read("stderr.txt", &error));
    EXPECT_NE(std::string::npos, error.find("holds at most 59")) << error;
}

void transcript_to_stderr(const char* text) { std::fputs(text, stderr); }

// The program itself still starts, and says in its Messages window why the
// file was not read.
TEST(StartupFileDeathTest, TheProgramSaysWhyATooLongNameWasNotRead) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    ASSERT_EQ(0, chdir(folder.path.c_str()));
    std::string too_long(70, 'b');
    EXPECT_EXIT(
        {
            std::string error;
            if (!script_load("quit\n", &error)) std::exit(3);
            set_transcript_sink(transcript_to_stderr);
            sonolyx_main(too_long.c_str());
        },
        ::testing::ExitedWithCode(0),
        "The file given at start-up was not read: the file name is 70 characters long; "
        "the File name field holds at most 59\n$");
}

}  // namespace
