// The filter's output file: what it replaces and keeps, what it refuses,
// and that nothing of a discarded or killed run is left in the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "spectrum/kernel/filter_output.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, a fixed umask and a time limit, and undoes all three afterwards.
// The helpers take names relative to that folder, so a test can compare the whole listing with
// what it expects and catch any stray file.
struct FilterOutputTest : ::testing::Test {
    fs::path folder;
    mode_t old_mask = 0;
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "filter_output_XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, which
        // afterwards holds the real folder name.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        // The umask belongs to the whole process, so the old one is kept for TearDown. With 022, a
        // new file asked for with 0666 gets 0644, the mode the tests expect.
        old_mask = umask(022);
        // Opening a pipe for writing can block until a reader comes. SIGALRM then ends the process
        // after 20 seconds instead of letting the run hang.
        alarm(20);
    }
    void TearDown() override {
        alarm(0);
        umask(old_mask);
        fs::remove_all(folder);
    }
    std::string path(const std::string& name) const { return (folder / name).string(); }
    // The temporary stream is closed at the end of its statement, so the text is on file before
    // chmod. Setting the mode separately makes it exact, whatever the umask.
    void write(const std::string& name, const std::string& text, mode_t mode = 0644) {
        std::ofstream(path(name), std::ios::binary) << text;
        ASSERT_EQ(chmod(path(name).c_str(), mode), 0);
    }
    // A missing file reads as an empty string, the same as an empty one.
    std::string read(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    // Follows links, so it gives the target's mode. The mask drops the file type: 0100644 becomes
    // 0644. A missing file gives 0.
    mode_t mode_of(const std::string& name) const {
        struct stat st;
        return stat(path(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    bool is_link(const std::string& name) const { return fs::is_symlink(path(name)); }
    // Every name in the folder and its subfolders, relative to it.
    std::set<std::string> names() const {
        // Links are listed under their own names and linked folders are not entered, so a dangling
        // or looping link is harmless here.
        std::set<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            all.insert(e.path().lexically_relative(folder).string());
        return all;
    }
    // Writes `text` as the output for `name` and commits it.
    bool put(const std::string& name, const std::string& text) {
        FilterOutput out;
        if (open_filter_output(&out, path(name).c_str(), text.size()) != OUTPUT_OPEN) return false;
        std::fwrite(text.data(), 1, text.size(), out.stream);
        return commit_filter_output(&out);
    }
};

// Writes through plain names and several kinds of link, checking each result before the next case,
// since link.wav and chain.wav both end at target.wav. The text contains the case's name, so
// contents left by an earlier case can't pass for new ones.
TEST_F(FilterOutputTest, AnOutputKeepsTheModeAndTheLinksThatLeadToIt) {
    fs::create_directory(folder / "sub");
    write("private.wav", "old", 0600);
    write("script.wav", "old", 0755);
    write("target.wav", "old", 0640);
    fs::create_symlink("target.wav", folder / "link.wav");
    fs::create_symlink("made.wav", folder / "dangling.wav");
    fs::create_symlink("link.wav", folder / "chain.wav");
    // A relative target counts from the link's own folder, so this leads to sub/inner.wav and not
    // to inner.wav beside sub.
    fs::create_symlink("inner.wav", folder / "sub" / "relative.wav");  // from sub/
    fs::create_symlink(path("absolute_made.wav"), folder / "absolute.wav");
    const struct {
        const char* name;     // what the output field names
        const char* written;  // the file that gets the contents
        mode_t mode;
    } cases[] = {
        {"new.wav", "new.wav", 0644},
        {"private.wav", "private.wav", 0600},
        {"script.wav", "script.wav", 0755},
        {"link.wav", "target.wav", 0640},
        {"chain.wav", "target.wav", 0640},
        {"dangling.wav", "made.wav", 0644},
        {"sub/relative.wav", "sub/inner.wav", 0644},
        {"absolute.wav", "absolute_made.wav", 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = std::string("new contents for ") + c.name;
        ASSERT_TRUE(put(c.name, text));
        EXPECT_EQ(read(c.written), text);
        EXPECT_EQ(mode_of(c.written), c.mode);
        EXPECT_FALSE(is_link(c.written));
    }
    for (const char* link :
         {"link.wav", "dangling.wav", "chain.wav", "sub/relative.wav", "absolute.wav"})
        EXPECT_TRUE(is_link(link)) << link;
    // The full listing also shows that no temporary file outlived a commit.
    EXPECT_EQ(names(), (std::set<std::string>{"new.wav", "private.wav", "script.wav", "target.wav",
                                              "link.wav", "chain.wav", "dangling.wav", "made.wav",
                                              "sub", "sub/relative.wav", "sub/inner.wav",
                                              "absolute.wav", "absolute_made.wav"}));
}

TEST_F(FilterOutputTest, WhatMustNotBeReplacedByAFileIsRefused) {
    write("old.wav", "old");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    fs::create_directory(folder / "folder");
    fs::create_symlink("pipe", folder / "to_pipe");
    fs::create_symlink("/dev/null", folder / "to_null");
    // The two links point at each other, so following them never reaches a file.
    fs::create_symlink("loop_b", folder / "loop_a");
    fs::create_symlink("loop_a", folder / "loop_b");
    const struct {
        std::string name;
        unsigned long long bytes;
        FilterOutputStatus status;
    } cases[] = {
        {path("pipe"), 10, OUTPUT_NOT_REGULAR},
        {path("to_pipe"), 10, OUTPUT_NOT_REGULAR},
        {path("to_null"), 10, OUTPUT_NOT_REGULAR},
        {"/dev/null", 10, OUTPUT_NOT_REGULAR},
        {path("folder"), 10, OUTPUT_CANT_OPEN},
        {path("folder") + "/", 10, OUTPUT_CANT_OPEN},
        {path("loop_a"), 10, OUTPUT_CANT_OPEN},
        {path("no_folder/out.wav"), 10, OUTPUT_CANT_OPEN},
        {"", 10, OUTPUT_CANT_OPEN},
        {std::string(OUTPUT_PATH_SIZE, 'x'), 10, OUTPUT_CANT_OPEN},
        {path("old.wav"), 1ULL << 62, OUTPUT_NO_ROOM},
    };
    // Taken after the setup and compared after the loop: a refused open must not create anything,
    // nor remove the pipe or a link.
    std::set<std::string> before = names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 200));
        FilterOutput out;
        EXPECT_EQ(open_filter_output(&out, c.name.c_str(), c.bytes), c.status);
        // Nothing is discarded after a refusal, so an open stream or folder descriptor left here
        // would leak.
        EXPECT_EQ(out.stream, nullptr);
        EXPECT_EQ(out.folder, -1);
    }
    EXPECT_EQ(names(), before);
    EXPECT_EQ(read("old.wav"), "old");
}

TEST_F(FilterOutputTest, ADiscardedRunLeavesTheOldFileAndNothingElse) {
    write("out.wav", "old");
    FilterOutput out;
    // Announces 5 bytes, of which only the 4 of "half" are written before the run is given up.
    ASSERT_EQ(open_filter_output(&out, path("out.wav").c_str(), 5), OUTPUT_OPEN);
    std::fputs("half", out.stream);
    std::fflush(out.stream);
    // Only an unnamed file can stay out of the listing while it is being written; otherwise the
    // folder is checked just after the discard.
    if (out.unnamed) {
        EXPECT_EQ(names(), (std::set<std::string>{"out.wav"}));
    }
    discard_filter_output(&out);
    EXPECT_EQ(names(), (std::set<std::string>{"out.wav"}));
    EXPECT_EQ(read("out.wav"), "old");
}

// The child writes a full megabyte (16 blocks of 65536 bytes) without committing, reports one byte
// through the pipe and waits to be killed. That byte is 'u' for an unnamed file, 'f' for a named
// one and 'n' if the open failed.
TEST_F(FilterOutputTest, ARunKilledInTheMiddleLeavesNothingBehind) {
    write("out.wav", "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FilterOutput out;
        char unnamed = 'n';
        if (open_filter_output(&out, path("out.wav").c_str(), 1 << 20) == OUTPUT_OPEN) {
            std::string block(1 << 16, 'x');
            for (int i = 0; i < 16; i++) std::fwrite(block.data(), 1, block.size(), out.stream);
            // Flushed before the report, so the parent looks at the folder only once the data has
            // left the child's buffer.
            std::fflush(out.stream);
            unnamed = out.unnamed ? 'u' : 'f';
        }
        if (::write(ready[1], &unnamed, 1) != 1) _exit(1);
        // Keeps the child alive with its output still open until the parent kills it.
        for (;;) pause();
    }
    char unnamed = 0;
    ASSERT_EQ(::read(ready[0], &unnamed, 1), 1);
    EXPECT_EQ(names(), (std::set<std::string>{"out.wav"})) << "the file being written shows a name";
    // SIGKILL can't be caught, so no cleanup code of the child runs; whatever is left in the
    // folder is what a sudden death leaves.
    kill(child, SIGKILL);
    int status;
    // Waits until the child is really gone, its files closed, before the folder is listed again.
    // The checks that may leave the test early come after this, so they don't leave the child
    // running.
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    ASSERT_NE(unnamed, 'n') << "the output could not be opened";
    if (unnamed == 'f') GTEST_SKIP() << "this file system has no unnamed files";
    EXPECT_EQ(names(), (std::set<std::string>{"out.wav"}));
    EXPECT_EQ(read("out.wav"), "old");
}

}  // namespace
