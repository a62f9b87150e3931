// record FILE "/A:SOURCE /M:MODE /R:BITS /S:RATE /Q": records from SDL2's
// default capture device until Esc, SIGINT, SIGTERM or SIGHUP, then leaves
// FILE as a PCM WAV file.
//
// The file is written the way the filter writes its output: as a file of
// its own in FILE's folder, with no name at all where the file system
// allows it (else the dot file ".FILE.sonolyx-record-XXXXXX" beside it),
// put under FILE's name only once its header is complete and it is on the
// disk, and the folder synced after. An existing FILE is never
// half-written, and a recording that fails or is killed leaves it as it
// was and, where the file has no name, nothing else. A symbolic link as
// FILE is followed: the file it leads to is written and the link stays,
// unless it is another user's link in a sticky folder that anyone may
// write in. An existing FILE keeps its permissions.
#include <SDL2/SDL.h>
#include <signal.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/wav/wav_writer.h"
#include "spectrum/kernel/filter_output.h"
#include "tools/sound_stop.h"

namespace {

enum { EXIT_FAILED = 1, EXIT_USAGE = 2 };
enum { MIN_RATE = 1000, MAX_RATE = 192000 };

const char* const USAGE =
    "Usage: record FILE \"/A:SOURCE /M:MODE /R:BITS /S:RATE /Q\"\n"
    "Records from the default capture device until Esc on the terminal, Ctrl+C\n"
    "(SIGINT), SIGTERM or SIGHUP, then writes FILE as an uncompressed PCM WAV file.\n"
    "The options come as one argument or as separate words, in any order:\n"
    "  /A:MIC, /A:CD, /A:LINE, /A:FM  the source; all four record from the default\n"
    "                                 capture device (choose its input in the\n"
    "                                 system's mixer); MIC when not given\n"
    "  /M:MONO, /M:STEREO             one or two channels; MONO when not given\n"
    "  /R:8, /R:16                    bits per sample; 16 when not given\n"
    "  /S:RATE                        samples per second, 1000 to 192000;\n"
    "                                 11025 when not given\n"
    "  /Q                             quiet: no informational output\n"
    "FILE is replaced only by a complete recording.\n"
    "Exit status: 0 when recorded, 1 on an error (one line on standard error),\n"
    "2 on a bad command line.\n";

struct Options {
    std::string source = "MIC";
    unsigned channels = 1;
    unsigned bits = 16;
    unsigned long rate = 11025;
    bool quiet = false;
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "record: %s\n", message.c_str());
    return false;
}

bool same_text(const std::string& a, const char* b) { return SDL_strcasecmp(a.c_str(), b) == 0; }

bool read_option(const std::string& word, Options* o) {
    std::string key = word.substr(0, 3), value = word.size() > 3 ? word.substr(3) : "";
    if (same_text(word, "/Q")) {
        o->quiet = true;
    } else if (same_text(key, "/A:") && (same_text(value, "MIC") || same_text(value, "CD") ||
                                         same_text(value, "LINE") || same_text(value, "FM"))) {
        o->source = value;
        for (char& c : o->source) c = (char)std::toupper((unsigned char)c);
    } else if (same_text(key, "/M:") && (same_text(value, "MONO") || same_text(value, "STEREO"))) {
        o->channels = same_text(value, "MONO") ? 1 : 2;
    } else if (same_text(key, "/R:") && (value == "8" || value == "16")) {
        o->bits = value == "8" ? 8 : 16;
    } else if (same_text(key, "/S:") && !value.empty() &&
               value.find_first_not_of("0123456789") == std::string::npos && value.size() <= 6 &&
               std::stoul(value) >= MIN_RATE && std::stoul(value) <= MAX_RATE) {
        o->rate = std::stoul(value);
    } else {
        return fail("unknown option " + word + " (record --help tells more)");
    }
    return true;
}

// Every argument after FILE, split at blanks.
bool read_options(int argc, char** argv, Options* o) {
    for (int i = 2; i < argc; i++) {
        std::string text = argv[i];
        size_t at = 0;
        while ((at = text.find_first_not_of(" \t", at)) != std::string::npos) {
            size_t end = text.find_first_of(" \t", at);
            if (end == std::string::npos) end = text.size();
            if (!read_option(text.substr(at, end - at), o)) return false;
            at = end;
        }
    }
    return true;
}

struct Recording {
    std::string target;
    FilterOutput output;
    bool open = false;  // output holds a file being written
    uint64_t data_bytes = 0;
};

// Leaves nothing of a recording that did not complete.
void discard(Recording* r) {
    if (r->open) discard_filter_output(&r->output);
    r->open = false;
}

// Makes the file to be written, beginning with a header to be completed.
bool prepare(Recording* r) {
    switch (open_filter_output(&r->output, r->target.c_str(), WAV_HEADER_SIZE)) {
    case OUTPUT_OPEN: break;
    case OUTPUT_NOT_REGULAR: return fail(r->target + ": not a regular file");
    case OUTPUT_NO_ROOM: return fail(r->target + ": no room on its file system");
    case OUTPUT_SHARED_LINK:
        return fail(r->target + ": another user's link in a shared folder: not followed");
    case OUTPUT_CANT_OPEN:
    default: return fail(r->target + ": cannot be written");
    }
    r->open = true;
    unsigned char header[WAV_HEADER_SIZE] = {};
    if (std::fwrite(header, 1, WAV_HEADER_SIZE, r->output.stream) != WAV_HEADER_SIZE ||
        std::fflush(r->output.stream) != 0) {
        int error = errno;
        discard(r);
        return fail(r->target + ": cannot write: " + std::strerror(error));
    }
    return true;
}

bool append(Recording* r, const Uint8* samples, uint64_t bytes) {
    if (bytes == 0) return true;
    // Written out at once, so what has been recorded is on its way to the disk.
    FILE* file = r->output.stream;
    if (std::fwrite(samples, 1, (size_t)bytes, file) != bytes || std::fflush(file) != 0)
        return fail(r->target + ": cannot write: " + std::strerror(errno));
    r->data_bytes += bytes;
    return true;
}

// Completes the header, then puts the file on the disk under its name.
bool complete(Recording* r, const Options& o) {
    unsigned char header[WAV_HEADER_SIZE];
    unsigned frame = o.channels * (o.bits / 8);
    make_wav_header(header, (unsigned long)(r->data_bytes / frame), (int)(o.bits / 8),
                    (double)o.rate, (int)o.channels);
    FILE* file = r->output.stream;
    if ((r->data_bytes % 2 != 0 && std::fputc(0, file) != 0) ||
        std::fseek(file, 0, SEEK_SET) != 0 ||
        std::fwrite(header, 1, WAV_HEADER_SIZE, file) != WAV_HEADER_SIZE)
        return fail(r->target + ": cannot write: " + std::strerror(errno));
    // The commit closes the file, and removes it on a failure.
    r->open = false;
    errno = 0;
    if (!commit_filter_output(&r->output))
        return fail(r->target + ": cannot write" +
                    (errno ? std::string(": ") + std::strerror(errno) : std::string()));
    return true;
}

// Moves what the device has captured into the file, up to the WAV size
// limit; false on a write error, *full once the limit is reached.
bool take_captured(SDL_AudioDeviceID device, Recording* r, bool* full) {
    Uint8 block[16384];  // a multiple of every frame size
    for (;;) {
        Uint32 got = SDL_DequeueAudio(device, block, sizeof block);
        if (got == 0) return true;
        // The most bytes whose sizes, pad byte included, fit the header.
        uint64_t room = max_wav_samples(1) - r->data_bytes;
        if (got >= room) {
            *full = true;
            return append(r, block, room / 4 * 4);
        }
        if (!append(r, block, got)) return false;
    }
}

bool record(Recording* r, const Options& o) {
    SDL_AudioSpec want = {}, have;
    want.freq = (int)o.rate;
    want.format = o.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = (Uint8)o.channels;
    want.samples = 1024;
    // The samples come in exactly this format; SDL2 converts from the
    // hardware's when it must.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (!device) return fail(std::string("no capture device: ") + SDL_GetError());
    if (!o.quiet) {
        std::printf("Recording %s: %lu Hz, %u bits, %s, source %s (Esc to stop)\n",
                    r->target.c_str(), o.rate, o.bits, o.channels == 1 ? "mono" : "stereo",
                    o.source.c_str());
        std::fflush(stdout);
    }
    SDL_PauseAudioDevice(device, 0);
    bool ok = true, full = false;
    while (ok && !full && !stop_requested()) {
        ok = take_captured(device, r, &full);
        SDL_Delay(5);
    }
    SDL_PauseAudioDevice(device, 1);
    if (ok && !full) ok = take_captured(device, r, &full);
    SDL_CloseAudioDevice(device);
    audio_let_go();
    if (full) std::fprintf(stderr, "record: the largest size a WAV file can have is reached\n");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '\0') {
        std::fputs("record: no file named (record --help tells more)\n", stderr);
        return EXIT_USAGE;
    }
    Options options;
    if (!read_options(argc, argv, &options)) return EXIT_USAGE;
    // We stop on SIGINT, SIGTERM and SIGHUP ourselves, in order, from the
    // start; a file size limit makes a write fail rather than kill us.
    set_output_program_name("sonolyx-record");
    watch_for_stop("record", remove_unfinished_output);
    signal(SIGXFSZ, SIG_IGN);
    Recording recording;
    recording.target = argv[1];
    if (!prepare(&recording)) return EXIT_FAILED;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool ok = SDL_Init(SDL_INIT_AUDIO) == 0 || fail(std::string("no audio: ") + SDL_GetError());
    ok = ok && record(&recording, options);
    // Stopped before the first samples came: an existing file is worth more
    // than an empty one.
    if (ok && recording.data_bytes == 0)
        ok = fail("nothing was recorded, so " + recording.target + " was not written");
    ok = ok && complete(&recording, options);
    if (!ok) discard(&recording);
    SDL_Quit();
    return ok ? 0 : EXIT_FAILED;
}
