// The next free numbered name: whatever already has a name, a file, a
// dangling link or a pipe, is passed over and never opened or changed.
#include "tests/app_fixture.h"

#include <sys/stat.h>

#include <string>

#include "app/base/messages.h"
#include "app/base/numbered_file.h"
#include "platform/host_input.h"

namespace {

// Filled by keep_transcript, a plain function with no context argument, so the text has to live at
// file scope and be cleared by the test that uses it.
std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

TEST(NumberedFile, TakesTheFirstFreeNumberAndTouchesNothingElse) {
    const struct {
        const char* what;
        const char* make;  // shell commands run in the folder first
        const char* expected;
        const char* untouched;  // a file that must keep its "a\n", or none
    } cases[] = {
        {"an empty folder", "true", "out-0001.txt", nullptr},
        {"two taken", "echo a > out-0001.txt; echo a > out-0002.txt", "out-0003.txt",
         "out-0002.txt"},
        {"a gap is filled", "echo a > out-0002.txt", "out-0001.txt", "out-0002.txt"},
        {"a dangling link: nothing is made behind it", "ln -s nowhere out-0001.txt", "out-0002.txt",
         nullptr},
        {"a pipe", "mkfifo out-0001.txt", "out-0002.txt", nullptr},
        {"another extension is no matter", "echo a > out-0001.csv", "out-0001.txt", "out-0001.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        // Both the shell command and create_numbered_file use bare names, so the fresh folder must
        // be the current directory before either runs. A new one for each case keeps one case's
        // files from taking another's numbers.
        CurrentFolder here(folder);
        ASSERT_EQ(0, std::system(c.make));
        std::string name;
        FILE* file = create_numbered_file("out", "txt", &name);
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(c.expected, name);
        EXPECT_EQ(4, (int)std::fwrite("new\n", 1, 4, file));
        // The four bytes may still sit in the stdio buffer until this call, so the file is read
        // back by name only afterwards.
        EXPECT_TRUE(finish_numbered_file(file, name, true));
        std::string bytes;
        ASSERT_TRUE(folder.read(name, &bytes));
        EXPECT_EQ("new\n", bytes);
        std::string old;
        // Null where no ordinary file was made beforehand. In the pipe case a read would block, as
        // nothing writes to it.
        if (c.untouched) {
            ASSERT_TRUE(folder.read(c.untouched, &old));
            EXPECT_EQ("a\n", old);
        }
        struct stat st;
        // Opening out-0001.txt for writing through the link would create its target, so a file
        // called nowhere is the trace to look for.
        EXPECT_NE(0, stat(folder.file("nowhere").c_str(), &st)) << "a file was made behind a link";
    }
}

TEST(NumberedFile, AFailedWriteRemovesTheFileAndSaysSo) {
    set_transcript_sink(keep_transcript);
    transcript.clear();
    TempFolder folder;
    CurrentFolder here(folder);
    std::string name;
    FILE* file = create_numbered_file("out", "txt", &name);
    ASSERT_NE(nullptr, file);
    // Nothing has really failed: the false below reports the failure, and errno is set right
    // before it so that no call in between can change the reason.
    errno = ENOSPC;
    EXPECT_FALSE(finish_numbered_file(file, name, false));
    struct stat st;
    EXPECT_NE(0, stat(name.c_str(), &st)) << "the partial file is still there";
}

}  // namespace
