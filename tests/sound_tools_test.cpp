// The play and record programs on SDL2's disk audio driver: what play sends
// to the device is the file's own samples, what record writes is what the
// device captured under the header asked for, and neither ever leaves a
// half-written or replaced file behind on a failure.
#include "tests/app_fixture.h"
#include "tests/sound_child.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <utility>

namespace {

// The helpers' own limit for a stop to take effect.
const int STOP_DEADLINE_MS = 2000;

std::string random_bytes(size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = (char)(generator() & 0xff);
    return bytes;
}

// Settings for the disk driver: playback into out.raw as fast as it goes,
// capture from in.raw in real time.
std::vector<std::string> disk_playback(const TempFolder& folder) {
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.file("out.raw"),
            "SDL_DISKAUDIODELAY=0"};
}
std::vector<std::string> disk_capture(const TempFolder& folder) {
    return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + folder.file("in.raw")};
}

// True when every byte of text is the silence byte.
bool all_silence(const std::string& text, char silence) {
    return text.find_first_not_of(silence) == std::string::npos;
}

// Waits until a file of the folder whose name starts with prefix has at
// least the given size.
bool wait_for_growth(const TempFolder& folder, const std::string& prefix, off_t size) {
    for (int i = 0; i < 2000; i++) {
        DIR* dir = opendir(folder.path.c_str());
        if (!dir) return false;
        bool grown = false;
        while (dirent* d = readdir(dir)) {
            struct stat info;
            if (std::string(d->d_name).rfind(prefix, 0) == 0 &&
                stat(folder.file(d->d_name).c_str(), &info) == 0 && info.st_size >= size)
                grown = true;
        }
        closedir(dir);
        if (grown) return true;
        usleep(5000);
    }
    return false;
}

// The names in a folder, "." and ".." left out.
std::set<std::string> names_in(const std::string& folder) {
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (dir)
        if (dirent* d = readdir(dir)) {
            if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
                names.insert(d->d_name);
        } else {
            break;
        }
    if (dir) closedir(dir);
    return names;
}

// Whether the process has its descriptor fd open for writing, by the flags
// in /proc/<pid>/fdinfo/<fd>.
bool open_for_writing(pid_t pid, const std::string& fd) {
    std::string info = file_bytes("/proc/" + std::to_string(pid) + "/fdinfo/" + fd);
    size_t at = info.find("flags:");
    if (at == std::string::npos) return false;
    unsigned long flags = std::strtoul(info.c_str() + at + 6, nullptr, 8);
    return (flags & O_ACCMODE) != O_RDONLY;
}

// The file a recording into `target` is being written into, as far as it
// has been found yet.
struct Written {
    bool found = false;
    off_t size = 0;
    bool unnamed = false;  // it has no name in any folder
};

// Finds the file through the record process's descriptors: the regular file
// in the target's folder that it has open for writing, beyond its standard
// output and error, named or not (what it inherited from us lies
// elsewhere). Without /proc the file can only be a named one beside the
// target, ".<name>.sonolyx-record-XXXXXX".
Written being_written(pid_t pid, const std::string& target) {
    Written written;
    size_t slash = target.rfind('/');
    std::string name = target.substr(slash + 1);
    char folder[PATH_MAX];
    if (!realpath(target.substr(0, slash).c_str(), folder)) return written;
    std::string inside = std::string(folder) + "/";
    struct stat info;
    std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    if (DIR* dir = opendir(fds.c_str())) {
        while (dirent* d = readdir(dir)) {
            std::string fd = fds + "/" + d->d_name;
            char link[PATH_MAX];
            ssize_t length = readlink(fd.c_str(), link, sizeof link - 1);
            if (d->d_name[0] == '.' || std::atoi(d->d_name) <= 2 || length <= 0) continue;
            if (std::string(link, (size_t)length).rfind(inside, 0) == 0 &&
                stat(fd.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                open_for_writing(pid, d->d_name)) {
                written.found = true;
                written.size = info.st_size;
                written.unnamed = info.st_nlink == 0;
            }
        }
        closedir(dir);
        return written;
    }
    const std::string beside = "." + name + ".sonolyx-record-";
    for (const std::string& other : names_in(folder))
        if (other.size() == beside.size() + 6 && other.rfind(beside, 0) == 0 &&
            stat((inside + other).c_str(), &info) == 0) {
            written.found = true;
            written.size = info.st_size;
        }
    return written;
}

// Whether files with no name can be made in the folder and linked in
// through /proc, so that record must write one.
bool takes_unnamed_files(const std::string& folder) {
    if (access("/proc/self/fd", X_OK) != 0) return false;
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
    return fd >= 0;
}

// Waits until the recording that is to become `target` (the file a link
// leads to, for a link) has at least the given size.
Written wait_for_recording(const SoundChild& record, const std::string& target, off_t size) {
    for (int i = 0; i < 2000; i++) {
        Written written = being_written(record.pid, target);
        if (written.found && written.size >= size) return written;
        usleep(5000);
    }
    return Written();
}

// ---- play ----

std::string wav_with(const std::string& format_contents, const std::string& samples) {
    return riff(chunk("fmt ", format_contents) + chunk("data", samples));
}

// 24-bit samples reach the device as 32-bit ones, the low byte zero; 64-bit
// floating point ones as 32-bit floats.
std::string widened_24(const std::string& samples) {
    std::string out;
    for (size_t i = 0; i + 3 <= samples.size(); i += 3) out += '\0' + samples.substr(i, 3);
    return out;
}

std::string doubles_as_floats(const std::vector<double>& values) {
    std::string out;
    for (double v : values) {
        float f = (float)v;
        out.append(reinterpret_cast<const char*>(&f), 4);
    }
    return out;
}

std::string doubles_bytes(const std::vector<double>& values) {
    return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 8);
}

std::string extensible(unsigned channels, uint32_t rate, unsigned bits, unsigned sub_format) {
    unsigned align = channels * bits / 8;
    return u16(0xFFFE) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits) +
           u16(22) + u16(bits) + u32(0) + u16(sub_format) +
           "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
}

TEST(Play, SendsTheFilesOwnSamplesToTheDevice) {
    std::string bytes8 = random_bytes(3001, 1), bytes16 = random_bytes(6000, 2);
    std::string bytes24 = random_bytes(3000, 3), bytes32 = random_bytes(4000, 4);
    std::vector<double> values = {0.5, -0.25, 0.125, 1.0 / 3, -0.75, 0.0625};
    const struct {
        const char* what;
        std::string file;
        std::string sent;
        char silence;
    } cases[] = {
        {"8-bit mono", wav_with(fmt_contents(1, 1, 11025, 8), bytes8), bytes8, '\x80'},
        {"16-bit mono", wav_with(fmt_contents(1, 1, 22050, 16), bytes16), bytes16, 0},
        {"16-bit stereo", wav_with(fmt_contents(1, 2, 44100, 16), bytes16), bytes16, 0},
        {"8-bit stereo", wav_with(fmt_contents(1, 2, 8000, 8), bytes8.substr(0, 3000)),
         bytes8.substr(0, 3000), '\x80'},
        {"24-bit mono", wav_with(fmt_contents(1, 1, 8000, 24), bytes24), widened_24(bytes24), 0},
        {"32-bit mono", wav_with(fmt_contents(1, 1, 8000, 32), bytes32), bytes32, 0},
        {"32-bit float", wav_with(fmt_contents(3, 1, 8000, 32), doubles_as_floats(values)),
         doubles_as_floats(values), 0},
        {"64-bit float", wav_with(fmt_contents(3, 1, 8000, 64), doubles_bytes(values)),
         doubles_as_floats(values), 0},
        {"extensible 16-bit", wav_with(extensible(1, 11025, 16, 1), bytes16), bytes16, 0},
        // Chunks we do not know are stepped over; a data chunk that says
        // more than the file holds plays what is there.
        {"a chunk before the format",
         riff(chunk("LIST", "INFOsome") + fmt_pcm(1, 11025, 8) + chunk("data", bytes8)), bytes8,
         '\x80'},
        {"data cut short", riff(fmt_pcm(1, 11025, 16)) + chunk_header("data", 100000) + bytes16,
         bytes16, 0},
    };
    // All at once: each waits a moment at its end for the last blocks.
    const size_t n = sizeof cases / sizeof cases[0];
    std::vector<TempFolder> folders(n);
    std::vector<SoundChild> players(n);
    for (size_t i = 0; i < n; i++) {
        ASSERT_TRUE(folders[i].write("in.wav", cases[i].file));
        ASSERT_TRUE(
            players[i].start(folders[i].path, "play", {"in.wav", "/Q"}, disk_playback(folders[i])));
    }
    for (size_t i = 0; i < n; i++) {
        const auto& c = cases[i];
        EXPECT_EQ(0, players[i].wait()) << c.what << ": " << file_bytes(players[i].err_file);
        std::string out = file_bytes(folders[i].file("out.raw"));
        size_t at = out.find(c.sent);
        ASSERT_NE(std::string::npos, at) << c.what;
        EXPECT_TRUE(all_silence(out.substr(0, at), c.silence)) << c.what;
        EXPECT_TRUE(all_silence(out.substr(at + c.sent.size()), c.silence)) << c.what;
        EXPECT_EQ("", file_bytes(players[i].out_file)) << c.what << ": /Q is quiet";
    }
}

// An encoding we do not stream is decoded by SDL2.
TEST(Play, PlaysWhatSdlDecodes) {
    TempFolder folder;
    std::string a_law(4000, '\x35');
    ASSERT_TRUE(folder.write("alaw.wav", riff(chunk("fmt ", fmt_contents(6, 1, 8000, 8) + u16(0)) +
                                              chunk("data", a_law))));
    SoundChild play;
    ASSERT_TRUE(play.start(folder.path, "play", {"alaw.wav"}, disk_playback(folder)));
    EXPECT_EQ(0, play.wait()) << file_bytes(play.err_file);
    std::string out = file_bytes(folder.file("out.raw"));
    EXPECT_FALSE(all_silence(out, 0));
    EXPECT_NE(std::string::npos, file_bytes(play.out_file).find("Playing alaw.wav"));
}

TEST(Play, RefusesWhatItCannotPlayWithOneLine) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("text.wav", "just some text, no RIFF at all"));
    ASSERT_TRUE(folder.write("nodata.wav", riff(fmt_pcm(1, 11025, 8))));
    ASSERT_TRUE(folder.write("nochannels.wav", riff(fmt_pcm(0, 11025, 8) + data_chunk(100))));
    ASSERT_TRUE(folder.write("adpcm.wav",
                             riff(chunk("fmt ", fmt_contents(2, 1, 8000, 4)) + data_chunk(100))));
    ASSERT_TRUE(folder.write("good.wav", mono_8bit(100)));
    // Rates the audio layer can't take; those from 2^31 up were once a
    // negative int, on which play hung.
    for (uint32_t rate : {0u, 768001u, 2147483648u, 4294967000u, 4294967295u})
        ASSERT_TRUE(folder.write("rate" + std::to_string(rate) + ".wav",
                                 riff(fmt_pcm(1, rate, 16) + data_chunk(20000))));
    ASSERT_EQ(0, mkdir(folder.file("folder.wav").c_str(), 0755));
    ASSERT_EQ(0, mkfifo(folder.file("pipe.wav").c_str(), 0644));
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        int status;
    } cases[] = {
        {"missing file", {"missing.wav"}, 1},
        {"a folder", {"folder.wav"}, 1},
        {"a named pipe, never waited on", {"pipe.wav"}, 1},
        {"not a WAV file", {"text.wav"}, 1},
        {"no data chunk", {"nodata.wav"}, 1},
        {"no channels", {"nochannels.wav"}, 1},
        {"ADPCM that SDL2 cannot decode", {"adpcm.wav"}, 1},
        {"a rate of 0", {"rate0.wav"}, 1},
        {"a rate of 2^31", {"rate2147483648.wav"}, 1},
        {"a rate of 4294967000", {"rate4294967000.wav"}, 1},
        {"the largest rate", {"rate4294967295.wav"}, 1},
        {"a rate above 768000", {"rate768001.wav"}, 1},
        {"unknown option", {"good.wav", "/X"}, 2},
        {"no file", {}, 2},
    };
    for (const auto& c : cases) {
        SoundChild play;
        // On the disk driver at its own pace, which took the huge rates and
        // then hung.
        ASSERT_TRUE(
            play.start(folder.path, "play", c.arguments,
                       {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.file("out.raw")}));
        EXPECT_EQ(c.status, play.wait(5000)) << c.what;
        std::vector<std::string> lines = own_lines(file_bytes(play.err_file));
        ASSERT_EQ(1u, lines.size()) << c.what;
        EXPECT_EQ(0u, lines[0].rfind("play: ", 0)) << lines[0];
        EXPECT_EQ("", file_bytes(play.out_file)) << c.what;
    }
}

TEST(Play, SayWhatTheyDoWithHelp) {
    for (const char* program : {"play", "record"}) {
        TempFolder folder;
        SoundChild child;
        ASSERT_TRUE(child.start(folder.path, program, {"--help"}));
        EXPECT_EQ(0, child.wait(5000));
        EXPECT_EQ(0u,
                  file_bytes(child.out_file).rfind(std::string("Usage: ") + program + " FILE", 0));
    }
}

// A minute of sound at the speed it plays.
std::string long_file() { return mono_8bit(60 * 8000, 8000); }

TEST(Play, StopsAtOnceOnSigintAndSigterm) {
    for (int signal_number : {SIGINT, SIGTERM}) {
        TempFolder folder;
        ASSERT_TRUE(folder.write("long.wav", long_file()));
        SoundChild play;
        ASSERT_TRUE(
            play.start(folder.path, "play", {"long.wav", "/Q"},
                       {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.file("out.raw")}));
        ASSERT_TRUE(wait_for_growth(folder, "out.raw", 4000));
        kill(play.pid, signal_number);
        EXPECT_EQ(0, play.wait(3000)) << strsignal(signal_number);
    }
}

// A program started on a terminal of its own, in the foreground there as
// in a shell; what it writes to standard error goes to the file err.
struct OnTerminal {
    SoundChild child;
    int master = -1;
    std::string terminal;

    bool start(const TempFolder& folder, const std::string& command,
               const std::vector<std::string>& settings) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
        terminal = ptsname(master);
        // In a session of its own, the terminal opened first becomes its
        // controlling terminal, with it in the foreground.
        std::string script =
            "exec 0<>'" + terminal + "' 1>&0 2>'" + folder.file("err") + "'; exec " + command;
        return child.start(folder.path, "/usr/bin/setsid", {"-w", "/bin/sh", "-c", script},
                           settings);
    }
    bool type(const char* keys) {
        return write(master, keys, std::strlen(keys)) == (ssize_t)std::strlen(keys);
    }
    // True when the terminal has its echo and line editing back.
    bool restored() {
        int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
        termios settings;
        bool ok = slave >= 0 && tcgetattr(slave, &settings) == 0 && (settings.c_lflag & ECHO) &&
                  (settings.c_lflag & ICANON);
        if (slave >= 0) close(slave);
        return ok;
    }
    ~OnTerminal() {
        if (master >= 0) close(master);
    }
};

// Esc typed on the terminal it runs in stops it, and the terminal gets its
// echo back. (The program reads its terminal once it starts, before it
// plays.)
TEST(Play, StopsOnEscAtItsTerminal) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("long.wav", long_file()));
    OnTerminal play;
    ASSERT_TRUE(
        play.start(folder, "'" SONOLYX_BINARY_DIR "/sound/play' long.wav /Q",
                   {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.file("out.raw")}));
    ASSERT_TRUE(wait_for_growth(folder, "out.raw", 4000));
    ASSERT_TRUE(play.type("\x1b"));
    EXPECT_EQ(0, play.child.wait(3000)) << file_bytes(folder.file("err"));
    EXPECT_TRUE(play.restored());
}

// ---- record ----

struct WavHeader {
    std::string riff, wave, fmt, data;
    uint32_t riff_size, fmt_size, data_size;
    unsigned tag, channels, align, bits;
    uint32_t rate, byte_rate;
};

uint32_t get_u32(const std::string& b, size_t at) {
    return (unsigned char)b[at] | ((unsigned char)b[at + 1] << 8) |
           ((unsigned char)b[at + 2] << 16) | ((uint32_t)(unsigned char)b[at + 3] << 24);
}
unsigned get_u16(const std::string& b, size_t at) {
    return (unsigned char)b[at] | ((unsigned char)b[at + 1] << 8);
}

WavHeader header_of(const std::string& b) {
    WavHeader h;
    h.riff = b.substr(0, 4);
    h.riff_size = get_u32(b, 4);
    h.wave = b.substr(8, 4);
    h.fmt = b.substr(12, 4);
    h.fmt_size = get_u32(b, 16);
    h.tag = get_u16(b, 20);
    h.channels = get_u16(b, 22);
    h.rate = get_u32(b, 24);
    h.byte_rate = get_u32(b, 28);
    h.align = get_u16(b, 32);
    h.bits = get_u16(b, 34);
    h.data = b.substr(36, 4);
    h.data_size = get_u32(b, 40);
    return h;
}

TEST(Record, WritesWhatWasCapturedUnderTheHeaderAskedFor) {
    const struct {
        const char* what;
        std::vector<std::string> options;
        unsigned channels, bits;
        uint32_t rate;
        int stop_signal;
    } cases[] = {
        {"one argument", {"/A:LINE /M:MONO /R:8 /S:22050 /Q"}, 1, 8, 22050, SIGINT},
        {"separate words",
         {"/A:MIC", "/M:STEREO", "/R:16", "/S:44100", "/Q"},
         2,
         16,
         44100,
         SIGTERM},
        {"lower case", {"/a:cd /m:mono /r:16 /s:11025 /q"}, 1, 16, 11025, SIGINT},
        {"stereo 8-bit", {"/A:FM /M:STEREO /R:8 /S:11025 /Q"}, 2, 8, 11025, SIGTERM},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        std::string input = random_bytes(4000, 7);
        ASSERT_TRUE(folder.write("in.raw", input));
        SoundChild record;
        std::vector<std::string> arguments = {"new.wav"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_TRUE(record.start(folder.path, "record", arguments, disk_capture(folder)));
        ASSERT_TRUE(wait_for_recording(record, folder.file("new.wav"), 44 + 4000 + 1000).found)
            << c.what;
        kill(record.pid, c.stop_signal);
        ASSERT_EQ(0, record.wait(3000)) << c.what << ": " << file_bytes(record.err_file);

        std::string file = file_bytes(folder.file("new.wav"));
        ASSERT_GT(file.size(), 44u + input.size()) << c.what;
        WavHeader h = header_of(file);
        unsigned align = c.channels * c.bits / 8;
        EXPECT_EQ("RIFF", h.riff);
        EXPECT_EQ("WAVE", h.wave);
        EXPECT_EQ("fmt ", h.fmt);
        EXPECT_EQ("data", h.data);
        EXPECT_EQ(file.size() - 8, h.riff_size) << c.what;
        EXPECT_EQ(16u, h.fmt_size);
        EXPECT_EQ(1u, h.tag);
        EXPECT_EQ(c.channels, h.channels) << c.what;
        EXPECT_EQ(c.bits, h.bits) << c.what;
        EXPECT_EQ(c.rate, h.rate) << c.what;
        EXPECT_EQ(c.rate * align, h.byte_rate) << c.what;
        EXPECT_EQ(align, h.align) << c.what;
        EXPECT_EQ(file.size() - 44 - (h.data_size & 1), h.data_size) << c.what;
        EXPECT_EQ(0u, h.data_size % align) << c.what;
        std::string data = file.substr(44, h.data_size);
        EXPECT_TRUE(input == data.substr(0, input.size())) << c.what;
        EXPECT_TRUE(all_silence(data.substr(input.size()), c.bits == 8 ? '\x80' : 0)) << c.what;
        EXPECT_EQ((std::set<std::string>{"in.raw", "new.wav", "child.out", "child.err"}),
                  names_in(folder.path))
            << c.what;
        EXPECT_EQ("", file_bytes(record.out_file)) << c.what << ": /Q is quiet";
    }
}

// A recording ended by SIGKILL never completes: the file it would replace
// keeps its old contents, and where the file being written has no name
// nothing else is left in the folder.
TEST(Record, AKilledRecordingLeavesTheOldFileAlone) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("in.raw", random_bytes(4000, 8)));
    ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
    SoundChild record;
    ASSERT_TRUE(record.start(folder.path, "record", {"old.wav", "/A:MIC /M:MONO /R:8 /S:11025 /Q"},
                             disk_capture(folder)));
    Written written = wait_for_recording(record, folder.file("old.wav"), 44 + 2000);
    ASSERT_TRUE(written.found);
    bool unnamed = takes_unnamed_files(folder.path);
    EXPECT_EQ(unnamed, written.unnamed) << "a file with a name where one without can be had";
    const std::set<std::string> before = {"in.raw", "old.wav", "child.out", "child.err"};
    if (unnamed) {
        EXPECT_EQ(before, names_in(folder.path)) << "the file being written shows a name";
    }
    kill(record.pid, SIGKILL);
    EXPECT_EQ(-1, record.wait());
    EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("old.wav")));
    if (!unnamed) GTEST_SKIP() << "this file system has no unnamed files";
    EXPECT_EQ(before, names_in(folder.path));
}

TEST(Record, RefusesWithOneLineAndLeavesTheOldFileAlone) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("in.raw", random_bytes(4000, 9)));
    ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
    ASSERT_EQ(0, mkdir(folder.file("folder.wav").c_str(), 0755));
    ASSERT_EQ(0, mkfifo(folder.file("pipe.wav").c_str(), 0644));
    ASSERT_EQ(0, symlink("pipe.wav", folder.file("pipelink.wav").c_str()));
    const std::string good = "/A:MIC /M:MONO /R:8 /S:11025 /Q";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> settings;
        int status;
        std::string line;  // the whole line, where it is known
    } cases[] = {
        {"unknown option", {"old.wav", "/A:MIC /X:1 /Q"}, disk_capture(folder), 2, ""},
        {"sample size not offered", {"old.wav", "/R:12"}, disk_capture(folder), 2, ""},
        {"rate not a number", {"old.wav", "/S:fast"}, disk_capture(folder), 2, ""},
        {"source not offered", {"old.wav", "/A:TAPE"}, disk_capture(folder), 2, ""},
        {"no file", {}, disk_capture(folder), 2, ""},
        {"target is a folder",
         {"folder.wav", good},
         disk_capture(folder),
         1,
         "record: folder.wav: cannot be written"},
        {"folder of the target missing",
         {"no/such/folder/new.wav", good},
         disk_capture(folder),
         1,
         "record: no/such/folder/new.wav: cannot be written"},
        {"target is a named pipe, never opened",
         {"pipe.wav", good},
         disk_capture(folder),
         1,
         "record: pipe.wav: not a regular file"},
        {"target is a link to a named pipe",
         {"pipelink.wav", good},
         disk_capture(folder),
         1,
         "record: pipelink.wav: not a regular file"},
        {"no capture device",
         {"old.wav", good},
         {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILEIN=" + folder.file("missing.raw")},
         1,
         ""},
    };
    const std::set<std::string> names = {"in.raw",       "old.wav",   "folder.wav", "pipe.wav",
                                         "pipelink.wav", "child.out", "child.err"};
    for (const auto& c : cases) {
        SoundChild record;
        ASSERT_TRUE(record.start(folder.path, "record", c.arguments, c.settings));
        EXPECT_EQ(c.status, record.wait(5000)) << c.what;
        std::vector<std::string> lines = own_lines(file_bytes(record.err_file));
        ASSERT_EQ(1u, lines.size()) << c.what << ": " << file_bytes(record.err_file);
        EXPECT_EQ(0u, lines[0].rfind("record: ", 0)) << lines[0];
        if (!c.line.empty()) {
            EXPECT_EQ(c.line, lines[0]) << c.what;
        }
        EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("old.wav"))) << c.what;
        EXPECT_EQ(names, names_in(folder.path)) << c.what;
    }
}

TEST(Record, StopsOnEscAtItsTerminal) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("in.raw", random_bytes(2000, 11)));
    OnTerminal record;
    ASSERT_TRUE(record.start(folder, "'" SONOLYX_BINARY_DIR "/sound/record' new.wav /R:8 /Q",
                             disk_capture(folder)));
    ASSERT_TRUE(wait_for_recording(record.child, folder.file("new.wav"), 44 + 2000).found);
    ASSERT_TRUE(record.type("\x1b"));
    EXPECT_EQ(0, record.child.wait(3000)) << file_bytes(folder.file("err"));
    EXPECT_TRUE(record.restored());
    std::string file = file_bytes(folder.file("new.wav"));
    ASSERT_GT(file.size(), 44u + 2000);
    EXPECT_EQ(file.size() - 8, header_of(file).riff_size);
    EXPECT_TRUE(random_bytes(2000, 11) == file.substr(44, 2000));
}

// Stopped before the device gave its first samples (at 1000 samples a
// second a block of 1024 takes a second), nothing replaces the old file.
TEST(Record, NothingRecordedLeavesTheOldFileAlone) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("in.raw", random_bytes(4000, 12)));
    ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
    SoundChild record;
    ASSERT_TRUE(record.start(folder.path, "record", {"old.wav", "/A:MIC /M:MONO /R:8 /S:1000 /Q"},
                             disk_capture(folder)));
    ASSERT_TRUE(wait_for_recording(record, folder.file("old.wav"), 44).found);
    kill(record.pid, SIGINT);
    EXPECT_EQ(1, record.wait(3000));
    EXPECT_EQ(std::vector<std::string>{"record: nothing was recorded, so old.wav was not written"},
              own_lines(file_bytes(record.err_file)));
    EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("old.wav")));
    EXPECT_EQ((std::set<std::string>{"in.raw", "old.wav", "child.out", "child.err"}),
              names_in(folder.path));
}

// A complete recording replaces an existing file, keeping its permissions.
TEST(Record, ACompleteRecordingReplacesTheOldFile) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("in.raw", random_bytes(2000, 10)));
    ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
    ASSERT_EQ(0, chmod(folder.file("old.wav").c_str(), 0640));
    SoundChild record;
    ASSERT_TRUE(record.start(folder.path, "record", {"old.wav", "/A:MIC /M:MONO /R:8 /S:11025"},
                             disk_capture(folder)));
    ASSERT_TRUE(wait_for_recording(record, folder.file("old.wav"), 44 + 2000).found);
    kill(record.pid, SIGINT);
    ASSERT_EQ(0, record.wait(3000)) << file_bytes(record.err_file);
    std::string file = file_bytes(folder.file("old.wav"));
    EXPECT_EQ(file.size() - 8, header_of(file).riff_size);
    EXPECT_TRUE(random_bytes(2000, 10) == file.substr(44, 2000));
    struct stat info;
    ASSERT_EQ(0, stat(folder.file("old.wav").c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777);
    // Without /Q it says what it records.
    EXPECT_NE(std::string::npos, file_bytes(record.out_file).find("Recording old.wav: 11025 Hz"));
}

// A symbolic link as the target is followed, dangling or not and through a
// chain: the file at its end gets the recording, keeping its permissions
// when it exists, and every link stays as it was.
TEST(Record, ALinkAsTheTargetIsWrittenThroughAndStays) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // name, what it holds
        std::string end;
        bool exists;
    } cases[] = {
        {"a link to a file", {{"link.wav", "takes/old.wav"}}, "takes/old.wav", true},
        {"a dangling link", {{"link.wav", "takes/new.wav"}}, "takes/new.wav", false},
        {"a chain of links, dangling at its end",
         {{"link.wav", "chain.wav"}, {"chain.wav", "takes/new.wav"}},
         "takes/new.wav",
         false},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        ASSERT_TRUE(folder.write("in.raw", random_bytes(2000, 13)));
        ASSERT_EQ(0, mkdir(folder.file("takes").c_str(), 0755));
        std::set<std::string> names = {"in.raw", "takes", "child.out", "child.err"};
        for (const auto& link : c.links) {
            ASSERT_EQ(0, symlink(link.second.c_str(), folder.file(link.first).c_str()));
            names.insert(link.first);
        }
        if (c.exists) {
            ASSERT_TRUE(folder.write(c.end, mono_8bit(500)));
            ASSERT_EQ(0, chmod(folder.file(c.end).c_str(), 0640));
        }
        SoundChild record;
        ASSERT_TRUE(record.start(folder.path, "record", {"link.wav", "/R:8 /S:11025 /Q"},
                                 disk_capture(folder)));
        ASSERT_TRUE(wait_for_recording(record, folder.file(c.end), 44 + 2000).found) << c.what;
        kill(record.pid, SIGINT);
        ASSERT_EQ(0, record.wait(3000)) << c.what << ": " << file_bytes(record.err_file);

        for (const auto& link : c.links) {
            char held[256] = {};
            EXPECT_EQ((ssize_t)link.second.size(),
                      readlink(folder.file(link.first).c_str(), held, sizeof held - 1))
                << c.what << ": " << link.first << " is no longer a link";
            EXPECT_EQ(link.second, held) << c.what;
        }
        std::string file = file_bytes(folder.file(c.end));
        ASSERT_GT(file.size(), 44u + 2000) << c.what;
        EXPECT_EQ(file.size() - 8, header_of(file).riff_size) << c.what;
        EXPECT_TRUE(random_bytes(2000, 13) == file.substr(44, 2000)) << c.what;
        struct stat info;
        ASSERT_EQ(0, stat(folder.file(c.end).c_str(), &info));
        if (c.exists) {
            EXPECT_EQ(0640u, info.st_mode & 07777) << c.what;
        }
        EXPECT_EQ(names, names_in(folder.path)) << c.what;
        EXPECT_EQ(std::set<std::string>{c.end.substr(c.end.find('/') + 1)},
                  names_in(folder.file("takes")))
            << c.what;
    }
}

// A read-only target is treated as the filter treats its output file: a
// user, whom its mode forbids to write it, is refused and the file stays;
// root, whom the mode does not bind, replaces it, and the new file keeps
// the mode. Root runs the user's case as nobody.
TEST(Record, AReadOnlyTargetIsRefusedToAUserAndReplacedByRoot) {
    const bool root = geteuid() == 0;
    const char* const setpriv = "/usr/bin/setpriv";
    const struct {
        const char* what;
        bool as_root;
    } cases[] = {{"as a user", false}, {"as root", true}};
    std::string not_run;
    for (const auto& c : cases) {
        if (c.as_root != root && (c.as_root || access(setpriv, X_OK) != 0)) {
            not_run += std::string(not_run.empty() ? "" : ", ") + c.what;
            continue;
        }
        TempFolder folder;
        // Anyone may make files here: only the target's own mode forbids.
        ASSERT_EQ(0, chmod(folder.path.c_str(), 0777));
        ASSERT_TRUE(folder.write("in.raw", random_bytes(2000, 14)));
        ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
        ASSERT_EQ(0, chmod(folder.file("old.wav").c_str(), 0444));
        std::string program = "record";
        std::vector<std::string> arguments = {"old.wav", "/R:8 /S:11025 /Q"};
        if (c.as_root != root) {
            program = setpriv;
            arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                 SONOLYX_BINARY_DIR "/sound/record"});
        }
        SoundChild record;
        ASSERT_TRUE(record.start(folder.path, program, arguments, disk_capture(folder)));
        if (c.as_root) {
            ASSERT_TRUE(wait_for_recording(record, folder.file("old.wav"), 44 + 2000).found);
            kill(record.pid, SIGINT);
            ASSERT_EQ(0, record.wait(3000)) << file_bytes(record.err_file);
            std::string file = file_bytes(folder.file("old.wav"));
            ASSERT_GT(file.size(), 44u + 2000);
            EXPECT_TRUE(random_bytes(2000, 14) == file.substr(44, 2000));
        } else {
            EXPECT_EQ(1, record.wait(5000)) << c.what;
            EXPECT_EQ(std::vector<std::string>{"record: old.wav: cannot be written"},
                      own_lines(file_bytes(record.err_file)));
            EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("old.wav")));
        }
        struct stat info;
        ASSERT_EQ(0, stat(folder.file("old.wav").c_str(), &info));
        EXPECT_EQ(0444u, info.st_mode & 07777) << c.what;
        EXPECT_EQ((std::set<std::string>{"in.raw", "old.wav", "child.out", "child.err"}),
                  names_in(folder.path))
            << c.what;
    }
    if (!not_run.empty()) GTEST_SKIP() << "not run " << not_run;
}

// A file size limit makes a write fail rather than kill record: it ends
// with its one line and the old file as it was.
TEST(Record, AFileSizeLimitIsAWriteErrorAndTheOldFileStays) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("in.raw", random_bytes(40000, 15)));
    ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
    SoundChild record;
    ASSERT_TRUE(record.start(folder.path, "/bin/sh",
                             {"-c", "ulimit -f 20 && exec '" SONOLYX_BINARY_DIR
                                    "/sound/record' old.wav '/R:8 /S:44100 /Q'"},
                             disk_capture(folder)));
    EXPECT_EQ(1, record.wait(10000)) << "not ended by a write error";
    EXPECT_EQ(std::vector<std::string>{"record: old.wav: cannot write: File too large"},
              own_lines(file_bytes(record.err_file)));
    EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("old.wav")));
    EXPECT_EQ((std::set<std::string>{"in.raw", "old.wav", "child.out", "child.err"}),
              names_in(folder.path));
}

// In a sticky folder anyone may write in, another user's link is not
// followed: record refuses it with its one line and writes nothing. The
// user's own link there is followed. Needs root to plant the link and to
// run the user as nobody.
TEST(Record, AnotherUsersLinkInASharedFolderIsRefused) {
    const char* const setpriv = "/usr/bin/setpriv";
    if (geteuid() != 0 || access(setpriv, X_OK) != 0)
        GTEST_SKIP() << "needs root and setpriv to plant another user's link";
    TempFolder folder;
    ASSERT_EQ(0, chmod(folder.path.c_str(), 0755));
    ASSERT_TRUE(folder.write("in.raw", random_bytes(2000, 16)));
    ASSERT_EQ(0, mkdir(folder.file("victim").c_str(), 0777));
    ASSERT_EQ(0, chmod(folder.file("victim").c_str(), 0777));
    ASSERT_TRUE(folder.write("victim/target.wav", mono_8bit(500)));
    ASSERT_EQ(0, chown(folder.file("victim/target.wav").c_str(), 65534, 65534));
    ASSERT_EQ(0, mkdir(folder.file("shared").c_str(), 0777));
    ASSERT_EQ(0, chmod(folder.file("shared").c_str(), 01777));
    const struct {
        const char* link;
        uid_t owner;
        bool followed;
    } cases[] = {{"planted.wav", 65533, false}, {"mine.wav", 65534, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        std::string link = folder.file(std::string("shared/") + c.link);
        ASSERT_EQ(0, symlink("../victim/target.wav", link.c_str()));
        ASSERT_EQ(0, lchown(link.c_str(), c.owner, c.owner));
        SoundChild record;
        ASSERT_TRUE(record.start(
            folder.path, setpriv,
            {"--reuid=65534", "--regid=65534", "--clear-groups", SONOLYX_BINARY_DIR "/sound/record",
             std::string("shared/") + c.link, "/R:8 /S:11025 /Q"},
            disk_capture(folder)));
        if (c.followed) {
            usleep(500000);  // at 11025 bytes a second, the 2000 bytes are in by now
            kill(record.pid, SIGINT);
            EXPECT_EQ(0, record.wait(3000)) << file_bytes(record.err_file);
            EXPECT_TRUE(random_bytes(2000, 16) ==
                        file_bytes(folder.file("victim/target.wav")).substr(44, 2000));
        } else {
            EXPECT_EQ(1, record.wait(5000));
            EXPECT_EQ(std::vector<std::string>{"record: shared/planted.wav: another user's link "
                                               "in a shared folder: not followed"},
                      own_lines(file_bytes(record.err_file)));
            EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("victim/target.wav")));
        }
        ASSERT_EQ(0, unlink(link.c_str()));
        EXPECT_EQ(std::set<std::string>{}, names_in(folder.file("shared")));
    }
}

// A helper whose audio device does not let go (the disk driver told to wait
// a minute for each block) still ends soon after SIGTERM, with one line
// saying so, and leaves an old file as it was.
TEST(Play, StuckInTheAudioLayerTheyStillEndOnSigterm) {
    const struct {
        const char* program;
        std::vector<std::string> arguments;
    } cases[] = {
        {"play", {"long.wav", "/Q"}},
        {"record", {"old.wav", "/R:8 /S:11025 /Q"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TempFolder folder;
        ASSERT_TRUE(folder.write("long.wav", long_file()));
        ASSERT_TRUE(folder.write("in.raw", random_bytes(100000, 17)));
        ASSERT_TRUE(folder.write("old.wav", mono_8bit(500)));
        SoundChild child;
        ASSERT_TRUE(child.start(
            folder.path, c.program, c.arguments,
            {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + folder.file("out.raw"),
             "SDL_DISKAUDIOFILEIN=" + folder.file("in.raw"), "SDL_DISKAUDIODELAY=60000"}));
        usleep(500000);
        kill(child.pid, SIGTERM);
        EXPECT_EQ(1, child.wait(STOP_DEADLINE_MS + 2000)) << "still running";
        EXPECT_EQ(std::vector<std::string>{std::string(c.program) +
                                           ": stopped at once: the audio device did not let go "
                                           "within 2 seconds"},
                  own_lines(file_bytes(child.err_file)));
        EXPECT_TRUE(mono_8bit(500) == file_bytes(folder.file("old.wav")));
    }
}

}  // namespace
