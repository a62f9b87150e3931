// Whole sessions of the program, headless: picking from the Files list with
// the mouse, and playing and recording through the real play and record
// programs on SDL2's disk audio driver.
#include "tests/app_fixture.h"
#include "tests/sound_child.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/framebuffer.h"
#include "tests/screen_fixture.h"

namespace {

// Screen places with the Files window at the top left: the Mask field, the
// Play and Record buttons, the second name of the list, and the Sound
// Recording window's Start button.
const char* const MASK = "click 150 56\n";
const char* const PLAY = "click 115 43\n";
const char* const RECORD = "click 60 43\n";
const char* const SECOND_NAME = "click 96 73\n";
const char* const START = "click 60 128\n";

// How many pixels of a rectangle of a shot are not white, the list's
// background (or, with red_only, are red).
int ink(const std::string& path, int x0, int y0, int x1, int y1, bool red_only = false) {
    RgbPicture shot;
    if (!shot.load(path)) return -1;
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const unsigned char* p = shot.at(x, y);
            n += red_only ? p[0] > 100 && p[1] < 50 && p[2] < 50
                          : !(p[0] == 255 && p[1] == 255 && p[2] == 255);
        }
    return n;
}

// The list's cells on the screen: name k of a three-column list.
int ink_of_name(const std::string& path, int k) {
    int x = 6 + (k % 3) * 78 + 3, y = 68 + (k / 3) * 8;
    return ink(path, x, y, x + 70, y + 7);
}

struct SoundSession : ::testing::Test {
    TempFolder folder;
    void SetUp() override { ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0'))); }
    void TearDown() override {
        unsetenv("SOUND");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIOFILEIN");
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void use_the_sound_programs() {
        setenv("SOUND", SONOLYX_BINARY_DIR "/sound", 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", folder.file("out.raw").c_str(), 1);
        setenv("SDL_DISKAUDIOFILEIN", folder.file("in.raw").c_str(), 1);
    }
};

// A new Mask lists at once on Enter; a press on the second name puts the
// Mask's folder and that name into File name, and Read reads it.
TEST_F(SoundSession, PickingFromTheListOfAnotherFolder) {
    ASSERT_EQ(0, mkdir(folder.file("sounds").c_str(), 0755));
    ASSERT_TRUE(folder.write("here.wav", mono_8bit(100)));
    ASSERT_TRUE(folder.write("sounds/a.wav", mono_8bit(100)));
    ASSERT_TRUE(folder.write("sounds/b.wav", mono_8bit(200)));
    std::string script = std::string("shift off\nshot before.png\n") + MASK +
                         "type sounds/*.wav\nkey Enter\nshot after.png\n" + SECOND_NAME +
                         "click 24 43\n";
    int status = -1;
    std::string said = after_banner(run_session(folder, script, &status));
    EXPECT_EQ(0, status);
    EXPECT_GT(ink_of_name(folder.file("before.png"), 0), 0);
    EXPECT_EQ(0, ink_of_name(folder.file("before.png"), 1));
    EXPECT_GT(ink_of_name(folder.file("after.png"), 0), 0);
    EXPECT_GT(ink_of_name(folder.file("after.png"), 1), 0);
    EXPECT_EQ(0, ink_of_name(folder.file("after.png"), 2));
    EXPECT_EQ(0u, said.find("Reading file sounds/b.wav:\n")) << said;
    EXPECT_NE(std::string::npos, said.find("The file sounds/b.wav is valid\n")) << said;
}

// The user hears the file: play sends its samples; nothing goes wrong.
TEST_F(SoundSession, PlayPlaysTheFileNamed) {
    use_the_sound_programs();
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    std::string samples(3000, '\0');
    for (size_t i = 0; i < samples.size(); i++) samples[i] = (char)(1 + i % 250);
    ASSERT_TRUE(folder.write("tune.wav", riff(fmt_pcm(1, 11025, 8) + chunk("data", samples))));
    int status = -1;
    std::string said = after_banner(run_session(
        folder, "click 121 26\ntype tune.wav\nkey Enter\n" + std::string(PLAY), &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(0u, said.find("Playing the file tune.wav\nTouch ESC to interrupt\nFree memory: "))
        << said;
    EXPECT_EQ(std::string::npos, said.find("Some error occurred"));
    std::string out;
    ASSERT_TRUE(folder.read("out.raw", &out));
    EXPECT_NE(std::string::npos, out.find(samples));
}

// Esc stops the program at once, and the program goes on with the next
// input: a file that would play for a minute, then Read.
TEST_F(SoundSession, EscStopsPlayingAndTheLoopGoesOn) {
    use_the_sound_programs();
    ASSERT_TRUE(folder.write("long.wav", mono_8bit(60 * 8000, 8000)));
    std::string script =
        "click 121 26\ntype long.wav\nkey Enter\n" + std::string(PLAY) + "key Esc\nclick 24 43\n";
    int status = -1;
    std::string said = after_banner(run_session(folder, script, &status));
    EXPECT_EQ(0, status) << "the session did not end in time";
    size_t playing = said.find("Playing the file long.wav\nTouch ESC to interrupt\nFree memory: ");
    size_t reading = said.find("Reading file long.wav:\n");
    EXPECT_EQ(0u, playing) << said;
    EXPECT_LT(playing, reading) << said;
    EXPECT_EQ(std::string::npos, said.find("Some error occurred")) << said;
}

// Record, Start and Esc leave a new WAV file that Read accepts.
TEST_F(SoundSession, ARecordingThatReadAccepts) {
    use_the_sound_programs();
    ASSERT_TRUE(folder.write("in.raw", std::string(20000, '\x40')));
    // The shots while record runs give it time to capture something.
    std::string script = std::string(RECORD) + START + "shot during.png\n" + "shot during.png\n" +
                         "shot during.png\n" + "shot during.png\n" + "shot during.png\n" +
                         "shot during.png\n" + "key Esc\n" +
                         // A move waits for the program's end.
                         "move 300 300\nshot after.png\n" +
                         // The Files window's title bar, beside the Sound Recording window.
                         "click 20 11\nclick 121 26\ntype out.wav\nkey Enter\nclick 24 43\n";
    int status = -1;
    std::string said = after_banner(run_session(folder, script, &status));
    EXPECT_EQ(0, status);
    EXPECT_EQ(0u, said.find("Free memory: ")) << said;
    EXPECT_EQ(std::string::npos, said.find("Some error occurred")) << said;
    EXPECT_NE(std::string::npos, said.find("  1 channels\n  11025 samples per second\n")) << said;
    EXPECT_NE(std::string::npos, said.find("  16 bits per sample\n")) << said;
    EXPECT_NE(std::string::npos, said.find("The file out.wav is valid\n")) << said;
    // The red status text while recording, and its "*" after.
    EXPECT_GT(ink(folder.file("during.png"), 98, 122, 290, 134, true), 200);
    // The new file is in the Files window's list, left of the Sound
    // Recording window, with that window still above the list.
    EXPECT_GT(ink(folder.file("after.png"), 9, 68, 38, 75), 0) << "out.wav is not listed";
    int star = ink(folder.file("after.png"), 98, 122, 290, 134, true);
    EXPECT_GT(star, 0);
    EXPECT_LT(star, 40);
}

// ---- The helper ends with the program ----

// The state letter of a process ('Z' for one that has ended and waits to be
// reaped), or 0 when there is none.
char process_state(pid_t pid) {
    std::string stat = file_bytes("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? 0 : stat[end + 2];
}

// A child of `parent` whose command is `name`, or 0.
pid_t child_named(pid_t parent, const std::string& name) {
    pid_t found = 0;
    DIR* dir = opendir("/proc");
    while (dir && !found)
        if (dirent* d = readdir(dir)) {
            pid_t pid = std::atoi(d->d_name);
            std::string stat = file_bytes("/proc/" + std::string(d->d_name) + "/stat");
            size_t open = stat.find('('), end = stat.rfind(')');
            if (pid <= 0 || open == std::string::npos || end == std::string::npos) continue;
            if (stat.substr(open + 1, end - open - 1) == name &&
                std::atoi(stat.c_str() + end + 4) == parent)
                found = pid;
        } else {
            break;
        }
    if (dir) closedir(dir);
    return found;
}

// Every file of a folder with its size.
std::map<std::string, off_t> sizes_in(const std::string& folder) {
    std::map<std::string, off_t> sizes;
    DIR* dir = opendir(folder.c_str());
    while (dir)
        if (dirent* d = readdir(dir)) {
            struct stat info;
            if (d->d_name[0] != '.' && stat((folder + "/" + d->d_name).c_str(), &info) == 0)
                sizes[d->d_name] = info.st_size;
        } else {
            break;
        }
    if (dir) closedir(dir);
    return sizes;
}

// However the program ends while it records, by a signal it may catch or
// by SIGKILL, record ends too: no record process is left capturing into a
// file that grows until the disk is full.
TEST(SoundHelpers, ARecordingEndsWhenTheProgramEndsHoweverItEnds) {
    for (int signal_number : {SIGKILL, SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal_number));
        TempFolder folder;
        ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
        ASSERT_TRUE(folder.write("in.raw", std::string(400000, '\x40')));
        // Record and Start, then steps that keep the program waiting for
        // record for far longer than the test waits.
        std::string script = std::string(RECORD) + START;
        for (int i = 0; i < 400; i++) script += "shift off\n";
        ASSERT_TRUE(folder.write("session.txt", script));
        SoundChild program;
        ASSERT_TRUE(program.start(folder.path, SONOLYX_BINARY_DIR "/sonolyx-script",
                                  {"session.txt"},
                                  {"SOUND=" SONOLYX_BINARY_DIR "/sound", "SDL_AUDIODRIVER=disk",
                                   "SDL_DISKAUDIOFILEIN=" + folder.file("in.raw")}));
        pid_t record = 0;
        for (int i = 0; i < 1000 && !record; i++) {
            record = child_named(program.pid, "record");
            usleep(5000);
        }
        ASSERT_NE(0, record) << "record never ran: " << file_bytes(program.err_file);
        usleep(300000);  // capturing by now
        kill(program.pid, signal_number);
        EXPECT_EQ(-1, program.wait(5000)) << "the program did not end by the signal";
        char state = 'R';
        for (int i = 0; i < 600 && state && state != 'Z'; i++) {
            usleep(5000);
            state = process_state(record);
        }
        EXPECT_TRUE(!state || state == 'Z') << "record still runs, in state " << state;
        if (state && state != 'Z') kill(record, SIGKILL);
        std::map<std::string, off_t> before = sizes_in(folder.path);
        usleep(300000);
        EXPECT_EQ(before, sizes_in(folder.path)) << "a file still grows";
    }
}

}  // namespace
