// The program's own files: the current directory first, then the data
// folders; a name found nowhere is given back unchanged.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/data_files.h"

namespace {

bool write_file(const std::string& path, const char* text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fputs(text, f) >= 0;
    return std::fclose(f) == 0 && ok;
}

struct DataFiles : ::testing::Test {
    std::string root, saved;
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "sonolyx_data_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(&pattern[0]));
        root = pattern;
        ASSERT_EQ(0, mkdir((root + "/cwd").c_str(), 0700));
        ASSERT_EQ(0, mkdir((root + "/data").c_str(), 0700));
        char cwd[4096];
        ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
        saved = cwd;
        ASSERT_EQ(0, chdir((root + "/cwd").c_str()));
        setenv("SONOLYX_DATA_DIR", (root + "/data").c_str(), 1);
    }
    void TearDown() override {
        EXPECT_EQ(0, chdir(saved.c_str()));
        std::system(("rm -rf '" + root + "'").c_str());
    }
};

TEST_F(DataFiles, TheCurrentDirectoryComesFirstThenTheDataFolder) {
    ASSERT_TRUE(write_file(root + "/data/both.xpl", "data"));
    ASSERT_TRUE(write_file(root + "/cwd/both.xpl", "cwd"));
    ASSERT_TRUE(write_file(root + "/data/only-data.xpl", "data"));
    EXPECT_EQ("both.xpl", find_data_file("both.xpl"));
    EXPECT_EQ(root + "/data/only-data.xpl", find_data_file("only-data.xpl"));
    EXPECT_EQ("nowhere.xpl", find_data_file("nowhere.xpl"));
}

TEST_F(DataFiles, WhatTheCurrentDirectoryHoldsUnderTheNameIsTheOneMeant) {
    // A folder there is not passed over for the data folder's file: opening
    // it reports it.
    ASSERT_EQ(0, mkdir((root + "/cwd/folder.xpl").c_str(), 0700));
    ASSERT_TRUE(write_file(root + "/data/folder.xpl", "data"));
    EXPECT_EQ("folder.xpl", find_data_file("folder.xpl"));
    // In a data folder only a regular file counts.
    ASSERT_EQ(0, mkdir((root + "/data/sub.xpl").c_str(), 0700));
    EXPECT_EQ("sub.xpl", find_data_file("sub.xpl"));
}

TEST_F(DataFiles, TheVariableNamesTheOnlyFolderAndEmptyNamesNone) {
    EXPECT_EQ(std::vector<std::string>{root + "/data"}, data_folders());
    setenv("SONOLYX_DATA_DIR", "", 1);
    EXPECT_TRUE(data_folders().empty());
    ASSERT_TRUE(write_file(root + "/data/x.xpl", "data"));
    EXPECT_EQ("x.xpl", find_data_file("x.xpl"));
}

TEST(DataFolders, WithoutTheVariableTheInstalledFolderComesBeforeTheBuildTree) {
    unsetenv("SONOLYX_DATA_DIR");
    std::vector<std::string> folders = data_folders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(SONOLYX_BINARY_DIR "/share/sonolyx", folders.back());
    // The first is beside the running program's bin/ folder.
    EXPECT_NE(std::string::npos, folders.front().find("/../share/sonolyx")) << folders.front();
}

// Nothing is installed beside the test programs, so the play and record the
// build made are the ones found; installed ones would come first.
TEST(HelperFolder, FindsTheBuildTreesHelpersWhenNoneAreInstalled) {
    std::string installed = helper_folder();
    if (access("/usr/local/libexec/sonolyx/play", X_OK) == 0 ||
        access("/usr/libexec/sonolyx/play", X_OK) == 0)
        GTEST_SKIP() << "helpers are installed on this machine: " << installed;
    EXPECT_EQ(SONOLYX_BINARY_DIR "/sound", installed);
    EXPECT_EQ(0, access((installed + "/play").c_str(), X_OK));
}

}  // namespace
