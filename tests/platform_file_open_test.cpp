// Opening a named file for reading: only regular files open, and nothing
// (a pipe with no writer, a device, a folder) makes the open wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_open.h"

namespace {

// Makes one entry of each kind in a temporary folder and checks both results of open_regular_file:
// the stream, and the OpenFailure it reports. The two must agree, with a stream exactly when the
// answer is OPEN_OK. Links are judged by what they point to, so a link to a pipe is refused like
// the pipe and a dangling one counts as missing.
struct FileOpen : ::testing::Test {
    std::string folder;
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "file_open_XXXXXX";
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        // A hang fails the test instead of stopping the run.
        alarm(10);
    }
    void TearDown() override {
        // Cancels the pending alarm, which would otherwise go off during a later test.
        alarm(0);
        std::system(("rm -rf '" + folder + "'").c_str());
    }
    std::string path(const char* name) const { return folder + "/" + name; }
};

TEST_F(FileOpen, OnlyRegularFilesOpenAndNothingWaits) {
    FILE* f = std::fopen(path("plain").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("contents", f);
    std::fclose(f);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    // A relative link target is looked up from the folder holding the link, not from the current
    // directory.
    ASSERT_EQ(symlink("plain", path("to_plain").c_str()), 0);
    ASSERT_EQ(symlink("pipe", path("to_pipe").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", path("dangling").c_str()), 0);
    const struct {
        std::string name;
        OpenFailure why;
    } cases[] = {
        {path("plain"), OPEN_OK},           {path("to_plain"), OPEN_OK},
        {path("pipe"), OPEN_NOT_REGULAR},   {path("to_pipe"), OPEN_NOT_REGULAR},
        {path("folder"), OPEN_NOT_REGULAR}, {"/dev/null", OPEN_NOT_REGULAR},
        {"/dev/zero", OPEN_NOT_REGULAR},    {path("missing"), OPEN_MISSING},
        {path("dangling"), OPEN_MISSING},   {"", OPEN_MISSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a failure value, so OPEN_OK has to be written by the call.
        OpenFailure why = OPEN_MISSING;
        FILE* file = open_regular_file(c.name.c_str(), &why);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(file != nullptr, c.why == OPEN_OK);
        if (file) {
            // The stream reads normally, without O_NONBLOCK's short reads.
            char text[16] = {};
            EXPECT_EQ(std::fread(text, 1, sizeof text, file), 8u);
            EXPECT_STREQ(text, "contents");
            EXPECT_EQ(fcntl(fileno(file), F_GETFL) & O_NONBLOCK, 0);
            std::fclose(file);
        }
    }
}

TEST_F(FileOpen, APipeWithAWriterIsStillRefused) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // On Linux O_RDWR opens a pipe at once with no other end present; O_WRONLY with O_NONBLOCK
    // would fail for want of a reader.
    int writer = open(path("pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // With bytes waiting a read would succeed at once, so only the kind of file is left as a
    // reason to refuse.
    ASSERT_EQ(write(writer, "RIFF", 4), 4);
    OpenFailure why = OPEN_OK;
    EXPECT_EQ(open_regular_file(path("pipe").c_str(), &why), nullptr);
    EXPECT_EQ(why, OPEN_NOT_REGULAR);
    close(writer);
}

}  // namespace
