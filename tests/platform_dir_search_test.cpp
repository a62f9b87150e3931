// DOS directory search and path splitting over a small folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {

// Runs findfirst and findnext against a real temporary folder, and fnsplit against literal paths.
// Each DirSearch case gets a fresh folder whose names differ in letter case, length, permissions
// and kind, so that masks, attributes and name order each have something to tell apart. search()
// drives one whole findfirst/findnext loop and hands back the names in the order they came, which
// the tables compare exactly. The FnSplit cases need no folder and check both the split parts and
// the returned flags.
class DirSearch : public testing::Test {
  protected:
    std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/sonolyx_dir_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
        // The text of each file is its own name, so its size is the length of the name: "b.WAV"
        // holds 5 bytes. A.wav and a.wav must be two separate files, so /tmp has to tell upper
        // case from lower.
        for (const char* name : {"b.WAV", "A.wav", "c.wav", "a.wav", ".hidden.wav", "note.txt",
                                 "x1.wav", "x22.wav", "README"})
            write_file(name, name);
        ASSERT_EQ(0, mkdir((dir + "/Sub.wav").c_str(), 0755));
        ASSERT_EQ(0, chmod((dir + "/c.wav").c_str(), 0444));
    }

    void TearDown() override {
        std::string command = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }

    // Returns void because gtest's ASSERT_ macros can only be used in a function that does.
    void write_file(const std::string& name, const std::string& text) {
        FILE* file = std::fopen((dir + "/" + name).c_str(), "w");
        ASSERT_NE(nullptr, file);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }

    // ff_name is copied into a string before findnext fills the same ffblk again.
    std::vector<std::string> search(const std::string& mask, int attributes) {
        std::vector<std::string> names;
        ffblk found;
        for (int r = findfirst((dir + "/" + mask).c_str(), &found, attributes); r == 0;
             r = findnext(&found))
            names.push_back(found.ff_name);
        return names;
    }
};

TEST_F(DirSearch, MasksAndAttributes) {
    using Names = std::vector<std::string>;
    // A "?" stands for exactly one character, so "x?.wav" finds x1.wav but not x22.wav. The ".*"
    // in "readme.*" also fits a name without a dot. An empty mask finds nothing, even with
    // directories asked for.
    const struct {
        const char* mask;
        int attributes;
        Names names;
    } cases[] = {
        // Case does not matter; names come in name order, then A before a.
        {"*.wav", 0, {"A.wav", "a.wav", "b.WAV", "c.wav", "x1.wav", "x22.wav"}},
        {"*.WAV", 0, {"A.wav", "a.wav", "b.WAV", "c.wav", "x1.wav", "x22.wav"}},
        // Directories only when asked for; dot files never with 0x31.
        {"*.wav", 0x31, {"A.wav", "a.wav", "b.WAV", "c.wav", "Sub.wav", "x1.wav", "x22.wav"}},
        {"x?.wav", 0, {"x1.wav"}},
        {"x*.wav", 0, {"x1.wav", "x22.wav"}},
        {"*2*", 0, {"x22.wav"}},
        {"?.w?v", 0, {"A.wav", "a.wav", "b.WAV", "c.wav"}},
        {"readme.*", 0, {"README"}},
        {"*.mp3", 0x31, {}},
        {"", 0x31, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.names, search(c.mask, c.attributes)) << c.mask;
}

TEST_F(DirSearch, EntryAttributesAndSize) {
    // Sizes come from SetUp, where content equals name; a directory counts as 0. Under uid 0 the
    // 0444 mode of c.wav is not expected to show as FA_RDONLY.
    const struct {
        const char* mask;
        int attributes;
        long size;
    } cases[] = {
        {"b.wav", FA_ARCH, 5},
        {"c.wav", getuid() == 0 ? FA_ARCH : FA_ARCH | FA_RDONLY, 5},
        {"sub.wav", FA_DIREC, 0},
    };
    for (const auto& c : cases) {
        ffblk found;
        ASSERT_EQ(0, findfirst((dir + "/" + c.mask).c_str(), &found, 0x31)) << c.mask;
        EXPECT_EQ(c.attributes, found.ff_attrib) << c.mask;
        EXPECT_EQ(c.size, found.ff_fsize) << c.mask;
        findclose(&found);
    }
}

TEST_F(DirSearch, AFinishedSearchStaysFinished) {
    ffblk found;
    ASSERT_EQ(0, findfirst((dir + "/x1.wav").c_str(), &found, 0));
    EXPECT_EQ(-1, findnext(&found));
    EXPECT_EQ(-1, findnext(&found));
    findclose(&found);
    // A findfirst that fails on a missing folder must still leave the block in a state where
    // findnext answers -1.
    EXPECT_EQ(-1, findfirst((dir + "/nothing/*.*").c_str(), &found, 0x31));
    EXPECT_EQ(-1, findnext(&found));
}

TEST(FnSplit, Parts) {
    // The last slash ends the directory and the last dot after it starts the extension, so
    // "/a/b.c/x" has none and "x.tar.gz" gives "x.tar" and ".gz". A dot that opens the name
    // belongs to the name. Backslashes do not separate, so a DOS path stays whole in the name
    // part.
    const struct {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
        int flags;
    } cases[] = {
        {"sounds/*.wav", "sounds/", "*", ".wav",
         FNS_WILDCARDS | FNS_DIRECTORY | FNS_FILENAME | FNS_EXTENSION},
        {"/a/b.c/x", "/a/b.c/", "x", "", FNS_DIRECTORY | FNS_FILENAME},
        {"x.tar.gz", "", "x.tar", ".gz", FNS_FILENAME | FNS_EXTENSION},
        {".profile", "", ".profile", "", FNS_FILENAME},
        {"dir/", "dir/", "", "", FNS_DIRECTORY},
        {"", "", "", "", 0},
        {"C:\\SOUNDS\\*.WAV", "", "C:\\SOUNDS\\*", ".WAV",
         FNS_WILDCARDS | FNS_FILENAME | FNS_EXTENSION},
    };
    for (const auto& c : cases) {
        // Starting drive as "?" proves that fnsplit writes the empty string itself.
        char drive[MAXDRIVE] = "?", dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
        EXPECT_EQ(c.flags, fnsplit(c.path, drive, dir, name, ext)) << c.path;
        EXPECT_STREQ("", drive) << c.path;
        EXPECT_STREQ(c.dir, dir) << c.path;
        EXPECT_STREQ(c.name, name) << c.path;
        EXPECT_STREQ(c.ext, ext) << c.path;
    }
}

TEST(FnSplit, LongPartsAreCutToTheirBuffers) {
    std::string long_dir(400, 'd'), long_name(400, 'n');
    std::string path = long_dir + "/" + long_name + ".wav";
    char dir[MAXDIR], name[MAXFILE], ext[MAXEXT];
    // A null pointer skips the drive part. The directory loses its closing slash to the cut, while
    // the short extension after the overlong name still arrives whole.
    fnsplit(path.c_str(), nullptr, dir, name, ext);
    EXPECT_EQ(std::string(MAXDIR - 1, 'd'), dir);
    EXPECT_EQ(std::string(MAXFILE - 1, 'n'), name);
    EXPECT_STREQ(".wav", ext);
}

}  // namespace
