// Files the program reads under a fixed or typed name (the palette, the
// plots' samples, .bmp pictures): a named pipe, a device or a folder under
// that name is refused at once, never waited on.
#include "tests/app_fixture.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "app/base/palette.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "toolkit/events.h"
#include "toolkit/items.h"

namespace {

std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

struct NamedFiles : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};

    void SetUp() override {
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        alarm(20);  // a wait on a pipe fails the test
    }
    void TearDown() override { alarm(0); }
};

TEST_F(NamedFiles, APalettePipeOrFolderIsReportedAndTheGreyRampSet) {
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        ASSERT_EQ(0, pipe ? mkfifo("sonolyx.xpl", 0600) : mkdir("sonolyx.xpl", 0700));
        transcript.clear();
        setrgbpalette(135, 1, 2, 3);
        sg_palette->value = 1;
        load_palette(sg_palette);
        EXPECT_EQ("Palette file sonolyx.xpl is not a regular file\n", transcript);
        EXPECT_EQ(31, framebuffer.palette[135][0]);
        EXPECT_EQ(31, framebuffer.palette[135][2]);
        ASSERT_EQ(0, remove("sonolyx.xpl"));
    }
}

TEST_F(NamedFiles, ThePlotsGetNoSamplesFromAPipeOrADevice) {
    signal_loaded = 1;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = 100;
    ASSERT_EQ(0, mkfifo("pipe.wav", 0600));
    for (const char* name : {"pipe.wav", "/dev/zero", "."}) {
        SCOPED_TRACE(name);
        std::snprintf(files_file_name->text, LABEL_SIZE, "%s", name);
        SampleStream stream;
        EXPECT_FALSE(open_samples(&stream, 1));
        EXPECT_EQ(nullptr, stream.file);
    }
    signal_loaded = 0;
}

TEST_F(NamedFiles, APicturePipeDrawsNothing) {
    ASSERT_EQ(0, mkfifo("picture.bmp", 0600));
    unsetenv("BMP");
    Framebuffer before = framebuffer;
    int w = -7, h = -7;
    ImageStore* cache = nullptr;
    draw_bitmap(0, 0, &w, &h, &cache, "picture.bmp");
    draw_bitmap(0, 0, &w, &h, &cache, "/dev/zero");
    EXPECT_EQ(0, std::memcmp(before.pixels, framebuffer.pixels, sizeof before.pixels));
    EXPECT_EQ(-7, w);
    EXPECT_EQ(nullptr, cache);
}

}  // namespace
