// Files the program reads under a fixed or typed name (the palette, the
// plots' samples, .bmp pictures): a named pipe, a device or a folder under
// that name is refused at once, never waited on.
#include "tests/app_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/base/palette.h"
#include "app/base/signal.h"
#include "app/base/start_folder.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/program.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "spectrum/filter.h"
#include "toolkit/events.h"
#include "toolkit/items.h"

namespace {

// At file scope because the sink is a plain function with no fixture to append to; SetUp empties
// it for each test.
std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

struct NamedFiles : ::testing::Test {
    TempFolder folder;
    // Declared after folder, so it is destroyed first: the process leaves the folder before that
    // is deleted.
    CurrentFolder here{folder};

    void SetUp() override {
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
        alarm(20);  // a wait on a pipe fails the test
    }
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    void TearDown() override { alarm(0); }
};

TEST_F(NamedFiles, APalettePipeOrFolderIsReportedAndTheGreyRampSet) {
    for (bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        ASSERT_EQ(0, pipe ? mkfifo("sonolyx.xpl", 0600) : mkdir("sonolyx.xpl", 0700));
        transcript.clear();
        // A colour unlike the ramp's, so the checks below show that load_palette wrote this entry.
        setrgbpalette(135, 1, 2, 3);
        sg_palette->value = 1;
        load_palette(sg_palette);
        EXPECT_EQ("Palette file sonolyx.xpl is not a regular file\n", transcript);
        // The ramp climbs from 0 at entry 16 to 63 at 255, so entry 135 gets 63 * 119 / 239, about
        // 31.4, kept as 31.
        EXPECT_EQ(31, framebuffer.palette[135][0]);
        EXPECT_EQ(31, framebuffer.palette[135][2]);
        // Frees the name for the next pass, which makes a folder of it.
        ASSERT_EQ(0, remove("sonolyx.xpl"));
    }
}

TEST_F(NamedFiles, ThePlotsGetNoSamplesFromAPipeOrADevice) {
    // Stands for a loaded 16-bit signal of 100 samples, so a refusal comes from the file itself.
    signal_loaded = 1;
    bytes_per_sample = 2;
    data_offset = 44;
    sample_count = 100;
    // No writer ever opens this pipe, so a plain blocking open for reading would hang until the
    // alarm.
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
    // No picture has a width of -7, so finding it unchanged shows that neither call stored a size.
    int w = -7, h = -7;
    ImageStore* cache = nullptr;
    draw_bitmap(0, 0, &w, &h, &cache, "picture.bmp");
    draw_bitmap(0, 0, &w, &h, &cache, "/dev/zero");
    EXPECT_EQ(0, std::memcmp(before.pixels, framebuffer.pixels, sizeof before.pixels));
    EXPECT_EQ(-7, w);
    EXPECT_EQ(nullptr, cache);
}

// A file opened by a path too long for File name moves the program into the
// file's folder; the filter file, the output and the palette are still
// those of the folder it started in, and a filter file that is not there is
// the bundled one.
TEST_F(NamedFiles, OpeningAFileByALongPathLeavesTheOtherFilesWhereTheyWere) {
    std::string deep = folder.path + "/recordings_of_the_whole_first_week_of_may" +
                       "/the_second_session_in_the_afternoon";
    ASSERT_EQ(0, mkdir(deep.substr(0, deep.rfind('/')).c_str(), 0700));
    ASSERT_EQ(0, mkdir(deep.c_str(), 0700));
    ASSERT_TRUE(folder.write(deep.substr(folder.path.size() + 1) + "/x.wav", mono_8bit(300)));
    ASSERT_TRUE(folder.write("filter1.mul", "SR=8000 n 0"));
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\x40')));
    ASSERT_EQ(0, mkdir(folder.file("data").c_str(), 0700));
    ASSERT_TRUE(folder.write("data/filter1.mul", "SR=11025 n 0"));

    std::string name = enter_folder_of(deep + "/x.wav");
    ASSERT_EQ("x.wav", name);
    std::snprintf(files_file_name->text, LABEL_SIZE, "%s", name.c_str());
    read_wav_file(files_read);
    ASSERT_EQ(1, signal_loaded);
    std::snprintf(filter_input_file->text, LABEL_SIZE, "%s", name.c_str());

    transcript.clear();
    apply_filter(filter_apply);
    EXPECT_NE(std::string::npos, transcript.find("Filter sampling rate: 8000 Hz\n")) << transcript;
    EXPECT_NE(std::string::npos, transcript.find("Filtered sample saved as filter1.wav\n"))
        << transcript;
    std::string bytes;
    EXPECT_TRUE(folder.read("filter1.wav", &bytes));
    EXPECT_EQ(44u + 300, bytes.size());
    EXPECT_NE(0, access((deep + "/filter1.wav").c_str(), F_OK));

    transcript.clear();
    sg_palette->value = 1;
    load_palette(sg_palette);
    EXPECT_EQ("", transcript);
    EXPECT_EQ(16, framebuffer.palette[135][0]);

    // No filter file where the program started: the bundled one.
    ASSERT_EQ(0, std::remove(folder.file("filter1.mul").c_str()));
    setenv("SONOLYX_DATA_DIR", folder.file("data").c_str(), 1);
    transcript.clear();
    apply_filter(filter_apply);
    EXPECT_NE(std::string::npos,
              transcript.find("Using the bundled filter file " + folder.file("data/filter1.mul")))
        << transcript;
    EXPECT_NE(std::string::npos, transcript.find("Filter sampling rate: 11025 Hz\n")) << transcript;
    EXPECT_NE(std::string::npos, transcript.find("Filtered sample saved as filter1.wav\n"))
        << transcript;
    setenv("SONOLYX_DATA_DIR", "", 1);
    forget_start_folder();
}

}  // namespace
