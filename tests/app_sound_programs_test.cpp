// Play and Start in the process, with stand-ins for the sound programs that
// write down the arguments they were given: what is run, what is said, and
// the recording status.
#include "tests/app_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "app/base/windows.h"
#include "app/layout.h"
#include "app/sound_programs.h"
#include "platform/framebuffer.h"
#include "platform/host_input.h"
#include "platform/script.h"
#include "tests/screen_fixture.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/frames.h"

namespace {

// Kept outside the fixture because the sink is a plain function. Tests that run several cases
// clear it before each, so they can compare the whole text.
std::string transcript;
void keep_transcript(const char* text) { transcript += text; }

// A stand-in that writes its name and arguments, one a line, beside itself
// into NAME.args, and ends with the given status.
std::string stand_in(int status, const char* pause = "0") {
    return "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.args\"\nsleep " + std::string(pause) +
           "\nexit " + std::to_string(status) + "\n";
}

// SOUND belongs to the whole process, so it is removed before and after every test; a value from
// the user's own environment or from another test would change which program runs.
struct SoundProgramsTest : ::testing::Test {
    TempFolder folder;
    CurrentFolder here{folder};
    std::string sound;  // the SOUND folder

    void SetUp() override {
        sound = folder.file("sound");
        ASSERT_EQ(0, mkdir(sound.c_str(), 0755));
        unsetenv("SOUND");
        init_toolkit(0, 0);
        create_layout();
        transcript.clear();
        set_transcript_sink(keep_transcript);
    }
    void TearDown() override { unsetenv("SOUND"); }

    void install(const std::string& program, const std::string& script) {
        ASSERT_TRUE(folder.write("sound/" + program, script));
        ASSERT_EQ(0, chmod((sound + "/" + program).c_str(), 0755));
    }
    // The result of the read is ignored on purpose: with no .args file the text stays empty, and
    // tests take "" to mean that the program never ran.
    std::string arguments_of(const std::string& program) {
        std::string text;
        folder.read("sound/" + program + ".args", &text);
        return text;
    }
    // Calls the button's procedure directly, with no mouse event and no hit test in between.
    void press(Widget* button) { call_procedure(button->notify_proc, button); }
    void start_recording_from_its_window() {
        open_frame(recording_frame);
        press(rec_start);
    }
};

// "Free memory: N\n" with some number of bytes.
::testing::AssertionResult ends_with_free_memory(const std::string& said,
                                                 const std::string& before) {
    // Also refuses a text shorter than the expected start, since compare then finds a difference.
    if (said.compare(0, before.size(), before) != 0)
        return ::testing::AssertionFailure() << "said: " << said;
    std::string rest = said.substr(before.size());
    unsigned long bytes = 0;
    char end = 0;
    // Two conversions are needed: the number and the character right after it, which must be a
    // newline and the last one in the text. The sscanf test has to come first, because back() may
    // not be called on an empty string, which it rules out.
    if (std::sscanf(rest.c_str(), "Free memory: %lu%c", &bytes, &end) != 2 || end != '\n' ||
        rest.back() != '\n' || rest.find('\n') != rest.size() - 1 || bytes == 0)
        return ::testing::AssertionFailure() << "then: " << rest;
    return ::testing::AssertionSuccess();
}

TEST_F(SoundProgramsTest, WithoutSoundNothingRuns) {
    install("play", stand_in(0));
    install("record", stand_in(0));
    // The null case runs first, while SetUp has left SOUND unset; the second sets it to an empty
    // string, which must be treated the same way.
    for (const char* value : {(const char*)nullptr, ""}) {
        if (value) setenv("SOUND", value, 1);
        transcript.clear();
        press(files_play);
        start_recording_from_its_window();
        // One line from Play and one from Start. Neither goes on to report free memory, as a run
        // does.
        EXPECT_EQ("SOUND environment variable not found\nSOUND environment variable not found\n",
                  transcript);
        EXPECT_STREQ("*", rec_status->label);
    }
    EXPECT_EQ("", arguments_of("play"));
    EXPECT_EQ("", arguments_of("record"));
}

TEST_F(SoundProgramsTest, PlayRunsPlayOnTheFileName) {
    install("play", stand_in(0));
    setenv("SOUND", sound.c_str(), 1);
    std::snprintf(files_file_name->text, LABEL_SIZE, "my file.wav");
    press(files_play);
    EXPECT_TRUE(ends_with_free_memory(transcript,
                                      "Playing the file my file.wav\nTouch ESC to interrupt\n"));
    // The name with its blank is one argument.
    EXPECT_EQ(sound + "/play\nmy file.wav\n/Q\n", arguments_of("play"));
}

TEST_F(SoundProgramsTest, TheMenusPlaySignalPlaysToo) {
    install("play", stand_in(0));
    setenv("SOUND", sound.c_str(), 1);
    // Item 6 of the options menu is the one that plays the signal. The name passed is x.wav, with
    // which the File name field starts.
    options_menu->selected = 6;
    call_procedure(options_menu->notify_proc, options_menu);
    EXPECT_EQ(sound + "/play\nx.wav\n/Q\n", arguments_of("play"));
}

TEST_F(SoundProgramsTest, StartPassesTheOptionsAsOneArgument) {
    install("record", stand_in(0));
    setenv("SOUND", sound.c_str(), 1);
    const struct {
        int source, mode, bits, rate;
        const char* options;
    } cases[] = {
        {1, 1, 2, 1, "/A:MIC /M:MONO /R:16 /S:11025 /Q"},  // as the window starts
        {3, 1, 1, 2, "/A:LINE /M:MONO /R:8 /S:22050 /Q"},
        {2, 2, 2, 3, "/A:CD /M:STEREO /R:16 /S:44100 /Q"},
        {4, 2, 1, 1, "/A:FM /M:STEREO /R:8 /S:11025 /Q"},
    };
    for (const auto& c : cases) {
        rec_source->value = c.source;
        rec_mode->value = c.mode;
        rec_sample_size->value = c.bits;
        rec_sampling_rate->value = c.rate;
        transcript.clear();
        start_recording_from_its_window();
        EXPECT_TRUE(ends_with_free_memory(transcript, ""));
        EXPECT_EQ(sound + "/record\nout.wav\n" + c.options + "\n", arguments_of("record"));
        EXPECT_STREQ("*", rec_status->label);
    }
}

// After "Some error occurred" comes the program's own reason: the last line
// it wrote on its standard error, or why it could not be run.
TEST_F(SoundProgramsTest, AMissingOrFailingProgramIsAnErrorWithItsReason) {
    const std::string complaint = "printf 'a note\\nplay: the tune is out of tune\\n\\n' >&2\n";
    install("play", "#!/bin/sh\n" + complaint + "exit 3\n");
    install("record", "#!/bin/sh\nprintf 'record: no \\033[1mroom\\n' >&2\nexit 1\n");
    const struct {
        const char* what;
        std::string folder;
        std::string play_reason, record_reason;
    } cases[] = {
        {"missing", folder.file("nothing here"),
         folder.file("nothing here") + "/play: not found or not executable\n",
         folder.file("nothing here") + "/record: not found or not executable\n"},
        {"failing", sound, "play: the tune is out of tune\n", "record: no  [1mroom\n"},
    };
    for (const auto& c : cases) {
        setenv("SOUND", c.folder.c_str(), 1);
        transcript.clear();
        press(files_play);
        EXPECT_TRUE(ends_with_free_memory(transcript,
                                          "Playing the file x.wav\nTouch ESC to interrupt\nSome "
                                          "error occurred\n" +
                                              c.play_reason))
            << c.what;
        transcript.clear();
        start_recording_from_its_window();
        EXPECT_TRUE(ends_with_free_memory(transcript, "Some error occurred\n" + c.record_reason))
            << c.what;
        EXPECT_STREQ("*", rec_status->label) << c.what;
    }
}

// A relative SOUND is taken from the folder the program starts in: moving
// to another folder later still runs the same programs.
TEST_F(SoundProgramsTest, ARelativeSoundFolderIsFixedAtStartUp) {
    install("play", stand_in(0));
    ASSERT_EQ(0, mkdir(folder.file("elsewhere").c_str(), 0755));
    char start[4096];
    ASSERT_TRUE(getcwd(start, sizeof start));
    for (const char* value : {"sound", "./sound", "elsewhere/../sound"}) {
        SCOPED_TRACE(value);
        std::string made = std::string(start) + "/" + value;
        setenv("SOUND", value, 1);
        make_sound_folder_absolute();
        EXPECT_EQ(made, std::getenv("SOUND"));
        ASSERT_EQ(0, chdir("elsewhere"));
        transcript.clear();
        press(files_play);
        ASSERT_EQ(0, chdir(".."));
        EXPECT_EQ(made + "/play\nx.wav\n/Q\n", arguments_of("play"));
        ASSERT_EQ(0, std::remove((sound + "/play.args").c_str()));
    }
    // An absolute one stays as it is.
    setenv("SOUND", sound.c_str(), 1);
    make_sound_folder_absolute();
    EXPECT_EQ(sound, std::getenv("SOUND"));
}

// The program's path must fit its 100-byte buffer: a longer one is refused,
// never cut into the path of another program.
TEST_F(SoundProgramsTest, ASoundFolderTooLongForThePathIsRefused) {
    std::string fits = folder.path + "/";
    // 94 characters, 5 for "/play" and the ending zero fill the 100 bytes exactly; one more is
    // refused. The temporary folder's path with its slash must itself be no longer than 94, or
    // this subtraction wraps.
    fits += std::string(94 - fits.size(), 'd');  // + "/play" makes 99 characters
    std::string too_long = fits + "e";
    // Both folders get a working program, so a refusal can come from the length alone and not from
    // a missing file.
    for (const std::string& f : {fits, too_long}) {
        ASSERT_EQ(0, mkdir(f.c_str(), 0755));
        // write takes names relative to the temporary folder, so its path and the slash after it
        // are cut off.
        ASSERT_TRUE(folder.write(f.substr(folder.path.size() + 1) + "/play", stand_in(0)));
        ASSERT_EQ(0, chmod((f + "/play").c_str(), 0755));
    }
    setenv("SOUND", too_long.c_str(), 1);
    press(files_play);
    EXPECT_EQ("The SOUND folder name is too long (at most 94 characters)\n", transcript);
    EXPECT_FALSE(folder.read(too_long.substr(folder.path.size() + 1) + "/play.args", &transcript));

    setenv("SOUND", fits.c_str(), 1);
    transcript.clear();
    press(files_play);
    EXPECT_TRUE(
        ends_with_free_memory(transcript, "Playing the file x.wav\nTouch ESC to interrupt\n"));
}

// ---- The recording status while the program runs ----

// The palette index of every pixel of a rectangle of a PNG taken by a shot.
std::string shot_pixels(const std::string& path, int x0, int y0, int x1, int y1) {
    std::string pixels;
    RgbPicture shot;
    if (!shot.load(path)) return pixels;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) pixels += (char)shot.colour(x, y);
    return pixels;
}

// Goes row by row like shot_pixels, with both corners included, so that the two strings can be
// compared directly.
std::string screen_pixels(int x0, int y0, int x1, int y1) {
    std::string pixels;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) pixels += (char)framebuffer.pixels[y][x];
    return pixels;
}

// Start returns after the program has ended, when the status is "*" again, so the test cannot look
// at it in between. A script loaded beforehand takes the picture, and the half second of sleep
// gives it time to do so.
TEST_F(SoundProgramsTest, TheStatusSaysRecordingWhileTheProgramRuns) {
    install("record", stand_in(0, "0.5"));
    setenv("SOUND", sound.c_str(), 1);
    std::string error;
    ASSERT_TRUE(script_load("shot during.png\n", &error)) << error;
    start_recording_from_its_window();
    ASSERT_STREQ("*", rec_status->label);

    // The status message's place on the screen, wide enough for the long text.
    int x0 = recording_frame->x + 5 + rec_status->x, y0 = recording_frame->y + 22 + rec_status->y;
    // The text "Recording (Esc to quit)" has 23 characters of 8 pixels each.
    int x1 = x0 + 8 * 23 + 4, y1 = y0 + 12;
    std::string during = shot_pixels(folder.file("during.png"), x0, y0, x1, y1);
    ASSERT_FALSE(during.empty()) << IMG_GetError();
    std::string after = screen_pixels(x0, y0, x1, y1);
    // Rules out a picture taken before the status changed or after it was set back.
    EXPECT_NE(during, after);
    // Draws the expected text now, in the same place, and compares pixels: this shows that the
    // picture held exactly this message and not just something other than "*".
    set_label(rec_status, "Recording (Esc to quit)");
    EXPECT_EQ(during, screen_pixels(x0, y0, x1, y1));
}

}  // namespace
