// play FILE [/Q]: plays a WAV file through SDL2's default audio output.
//
// PCM of 8, 16, 24 and 32 bits and IEEE floating point of 32 and 64 bits,
// with 1 to 8 channels, are streamed from the file as they play: the audio
// callback reads the next block itself, so playback never runs dry and the
// bytes sent are the file's own (24-bit and 64-bit samples are widened or
// narrowed into the nearest format SDL2 takes). Any other encoding is handed
// to SDL_LoadWAV, which decodes ADPCM, A-law and mu-law into memory.
#include <SDL2/SDL.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_open.h"
#include "tools/sound_stop.h"

namespace {

enum { EXIT_FAILED = 1, EXIT_USAGE = 2 };
enum { TAG_PCM = 1, TAG_FLOAT = 3, TAG_EXTENSIBLE = 0xFFFE };
enum { MAX_CHANNELS = 8, DEVICE_FRAMES = 2048 };
// The rates the audio layer takes: sound servers and drivers go up to 16
// times 48000; SDL2 holds the rate in an int, which larger values overflow.
enum { MIN_RATE = 1, MAX_RATE = 768000 };

const char* const USAGE =
    "Usage: play FILE [/Q]\n"
    "Plays the WAV file FILE through the default audio output and ends at its end.\n"
    "It plays PCM of 8, 16, 24 and 32 bits, floating point of 32 and 64 bits,\n"
    "1 to 8 channels at 1 to 768000 samples per second, and the compressed\n"
    "encodings SDL2 decodes (IMA and Microsoft ADPCM, A-law, mu-law).\n"
    "  /Q   quiet: no informational output\n"
    "Esc on the terminal, Ctrl+C (SIGINT), SIGTERM or SIGHUP stop it at once.\n"
    "Exit status: 0 when played or stopped, 1 on an error (one line on standard\n"
    "error), 2 on a bad command line.\n";

// How the file's samples become what the device is fed.
enum Conversion { COPY, WIDEN_24_TO_32, DOUBLE_TO_FLOAT };

struct Format {
    unsigned tag = 0;  // the extensible format's sub-format when it has one
    unsigned channels = 0;
    uint32_t rate = 0;
    unsigned block_align = 0;
    unsigned bits = 0;
};

struct Stream {
    FILE* file = nullptr;
    uint64_t data_offset = 0;
    uint64_t data_bytes = 0;  // what is in the file, whole frames only
    bool found_format = false;
    bool found_data = false;
    Format format;
};

// What the audio callback plays from: the file, or a buffer SDL decoded.
struct Player {
    FILE* file = nullptr;
    uint64_t remaining = 0;  // bytes of the file still to play
    Conversion conversion = COPY;
    unsigned in_sample = 1;           // bytes of one sample in the file
    unsigned out_sample = 1;          // and as the device takes it
    std::vector<unsigned char> in;    // a block of the file before conversion
    Uint8* decoded_buffer = nullptr;  // SDL2's, freed with SDL_FreeWAV
    const Uint8* decoded = nullptr;   // what is still to play of it
    Uint32 decoded_left = 0;
    Uint8 silence = 0;
    bool read_failed = false;
    SDL_atomic_t finished;
};

uint32_t u32_at(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}
unsigned u16_at(const unsigned char* p) { return p[0] | (p[1] << 8); }

bool fail(const std::string& message) {
    std::fprintf(stderr, "play: %s\n", message.c_str());
    return false;
}

void read_format(const unsigned char* contents, uint32_t size, Format* format) {
    format->tag = u16_at(contents);
    format->channels = u16_at(contents + 2);
    format->rate = u32_at(contents + 4);
    format->block_align = u16_at(contents + 12);
    format->bits = u16_at(contents + 14);
    // The extensible format names its encoding in the first two bytes of
    // its sub-format GUID.
    if (format->tag == TAG_EXTENSIBLE && size >= 26) format->tag = u16_at(contents + 24);
}

// Walks the chunks up to the end of the file, whatever the RIFF size says,
// for the first format chunk and the first data chunk.
bool walk_chunks(Stream* stream, const char* name) {
    unsigned char header[12];
    if (std::fread(header, 1, 12, stream->file) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return fail(std::string(name) + ": not a WAV file");
    if (fseeko(stream->file, 0, SEEK_END) != 0) return fail(std::string(name) + ": cannot seek");
    uint64_t file_size = (uint64_t)ftello(stream->file);
    uint64_t position = 12;
    while (position + 8 <= file_size && !(stream->found_format && stream->found_data)) {
        unsigned char chunk[8];
        if (fseeko(stream->file, (off_t)position, SEEK_SET) != 0 ||
            std::fread(chunk, 1, 8, stream->file) != 8)
            break;
        uint32_t size = u32_at(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !stream->found_format && size >= 16) {
            unsigned char contents[40] = {};
            size_t wanted = size < sizeof contents ? size : sizeof contents;
            if (std::fread(contents, 1, wanted, stream->file) != wanted) break;
            read_format(contents, size, &stream->format);
            stream->found_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !stream->found_data) {
            stream->data_offset = position + 8;
            uint64_t in_file = file_size - stream->data_offset;
            stream->data_bytes = size < in_file ? size : in_file;
            stream->found_data = true;
        }
        position += 8 + (uint64_t)size + (size & 1);
    }
    if (!stream->found_format) return fail(std::string(name) + ": no format chunk");
    if (!stream->found_data) return fail(std::string(name) + ": no data chunk");
    return true;
}

// Bytes of one sample as stored: the width the bits give, or for bits that
// are not whole bytes the container the block alignment gives.
unsigned stored_sample_bytes(const Format& f) {
    if (f.bits % 8 == 0) return f.bits / 8;
    unsigned container = f.channels ? f.block_align / f.channels : 0;
    return container * 8 >= f.bits ? container : 0;
}

// True when the callback streams this file; *device gets the format the
// audio device is opened in.
bool streams(const Stream& stream, Player* player, SDL_AudioSpec* device) {
    const Format& f = stream.format;
    unsigned bytes = stored_sample_bytes(f);
    if (f.tag == TAG_PCM && bytes == 1)
        device->format = AUDIO_U8;
    else if (f.tag == TAG_PCM && bytes == 2)
        device->format = AUDIO_S16LSB;
    else if (f.tag == TAG_PCM && (bytes == 3 || bytes == 4))
        device->format = AUDIO_S32LSB;
    else if (f.tag == TAG_FLOAT && (bytes == 4 || bytes == 8))
        device->format = AUDIO_F32LSB;
    else
        return false;
    player->in_sample = bytes;
    player->out_sample = SDL_AUDIO_BITSIZE(device->format) / 8;
    player->conversion = bytes == 3 ? WIDEN_24_TO_32 : bytes == 8 ? DOUBLE_TO_FLOAT : COPY;
    device->channels = (Uint8)f.channels;
    device->freq = (int)f.rate;
    return true;
}

void convert(const Player& p, const unsigned char* in, size_t samples, unsigned char* out) {
    for (size_t i = 0; i < samples; i++) {
        if (p.conversion == WIDEN_24_TO_32) {
            out[4 * i] = 0;
            std::memcpy(out + 4 * i + 1, in + 3 * i, 3);
        } else {
            double value;
            std::memcpy(&value, in + 8 * i, 8);
            float narrowed = (float)value;
            std::memcpy(out + 4 * i, &narrowed, 4);
        }
    }
}

// Fills up to len bytes from the file; returns how many.
size_t stream_block(Player* p, Uint8* out, size_t len) {
    size_t samples = len / p->out_sample;
    uint64_t left = p->remaining / p->in_sample;
    if (samples > left) samples = (size_t)left;
    size_t in_bytes = samples * p->in_sample;
    unsigned char* target = p->conversion == COPY ? out : p->in.data();
    size_t got = std::fread(target, 1, in_bytes, p->file);
    if (got < in_bytes && std::ferror(p->file)) p->read_failed = true;
    samples = got / p->in_sample;
    p->remaining -= got;
    if (got < in_bytes) p->remaining = 0;
    if (p->conversion != COPY) convert(*p, p->in.data(), samples, out);
    return samples * p->out_sample;
}

void SDLCALL fill_device(void* userdata, Uint8* out, int len) {
    Player* p = static_cast<Player*>(userdata);
    size_t written = 0;
    if (!SDL_AtomicGet(&p->finished)) {
        if (p->file) {
            written = stream_block(p, out, (size_t)len);
        } else {
            written = p->decoded_left < (Uint32)len ? p->decoded_left : (Uint32)len;
            std::memcpy(out, p->decoded, written);
            p->decoded += written;
            p->decoded_left -= (Uint32)written;
        }
    }
    if (written < (size_t)len) {
        std::memset(out + written, p->silence, (size_t)len - written);
        SDL_AtomicSet(&p->finished, 1);
    }
}

// Waits until the callback has played everything or a stop comes; false
// when stopped.
bool wait_until_finished(Player* player) {
    while (!stop_requested()) {
        if (SDL_AtomicGet(&player->finished)) return true;
        SDL_Delay(5);
    }
    return false;
}

// Waits for the given time unless a stop comes first.
void wait_unless_stopped(Uint32 milliseconds) {
    Uint32 start = SDL_GetTicks();
    while (!stop_requested() && SDL_GetTicks() - start < milliseconds) SDL_Delay(5);
}

// Reads the file's layout and readies the player: a stream from the file,
// or the samples SDL2 decoded. *want gets their format.
bool load(const char* name, Player* player, SDL_AudioSpec* want, Format* format) {
    Stream stream;
    OpenFailure why;
    stream.file = open_regular_file(name, &why);
    if (!stream.file)
        return fail(std::string(name) + ": " +
                    (why == OPEN_NOT_REGULAR ? "not a regular file" : std::strerror(errno)));
    bool walked = walk_chunks(&stream, name);
    const Format& f = *format = stream.format;
    if (walked &&
        (f.channels < 1 || f.channels > MAX_CHANNELS || f.rate < MIN_RATE || f.rate > MAX_RATE))
        walked = fail(std::string(name) + ": " + std::to_string(f.channels) + " channels at " +
                      std::to_string(f.rate) + " Hz cannot be played");
    if (walked && streams(stream, player, want)) {
        uint64_t frame = (uint64_t)player->in_sample * f.channels;
        player->remaining = stream.data_bytes / frame * frame;
        if (fseeko(stream.file, (off_t)stream.data_offset, SEEK_SET) == 0) {
            player->file = stream.file;
            return true;
        }
        walked = fail(std::string(name) + ": cannot seek to the samples");
    } else if (walked) {
        std::rewind(stream.file);
        SDL_RWops* source = SDL_RWFromFP(stream.file, SDL_FALSE);
        Uint8* decoded = nullptr;
        Uint32 bytes = 0;
        walked = (source && SDL_LoadWAV_RW(source, 1, want, &decoded, &bytes)) ||
                 fail(std::string(name) + ": " + SDL_GetError());
        player->decoded_buffer = decoded;
        player->decoded = decoded;
        player->decoded_left = bytes;
    }
    std::fclose(stream.file);
    return walked;
}

bool play(const char* name, bool quiet) {
    Player player;
    SDL_AtomicSet(&player.finished, 0);
    SDL_AudioSpec want = {};
    Format f;
    if (!load(name, &player, &want, &f)) return false;
    want.samples = DEVICE_FRAMES;
    want.callback = fill_device;
    want.userdata = &player;
    // The device takes the samples in exactly this format; SDL2 converts
    // for the hardware behind it when it must.
    SDL_AudioSpec have;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    bool played = device != 0 || fail(std::string("no audio output: ") + SDL_GetError());
    if (played) {
        player.silence = have.silence;
        // The callback is asked for have.size bytes at most.
        player.in.resize(have.size / player.out_sample * player.in_sample);
        if (!quiet)
            std::printf("Playing %s: %u Hz, %u channel%s, %u bits (Esc to stop)\n", name,
                        (unsigned)f.rate, f.channels, f.channels == 1 ? "" : "s", f.bits);
        std::fflush(stdout);
        SDL_PauseAudioDevice(device, 0);
        // Played to the end, the last blocks handed over still have to sound.
        if (wait_until_finished(&player))
            wait_unless_stopped(2000u * have.samples / (Uint32)have.freq + 100);
        SDL_CloseAudioDevice(device);
        audio_let_go();
        if (player.read_failed) played = fail(std::string(name) + ": read error");
    }
    if (player.file) std::fclose(player.file);
    SDL_FreeWAV(player.decoded_buffer);
    return played;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    bool quiet = false;
    for (int i = 2; i < argc; i++) {
        if (SDL_strcasecmp(argv[i], "/Q") == 0) {
            quiet = true;
        } else {
            std::fprintf(stderr, "play: unknown option %s (play --help tells more)\n", argv[i]);
            return EXIT_USAGE;
        }
    }
    if (argc < 2) {
        std::fputs("play: no file named (play --help tells more)\n", stderr);
        return EXIT_USAGE;
    }
    // We stop on SIGINT, SIGTERM and SIGHUP ourselves, in order, from the
    // start.
    watch_for_stop("play");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "play: no audio: %s\n", SDL_GetError());
        return EXIT_FAILED;
    }
    bool played = play(argv[1], quiet);
    SDL_Quit();
    return played ? 0 : EXIT_FAILED;
}
