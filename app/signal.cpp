// The signal state and the one reader of samples that every plot, the
// listing and the filter go through.
#include "app/signal.h"

#include <climits>

#include "app/windows.h"

int signal_loaded = 0;
unsigned short channels = 0;
double sampling_rate = 0.0;
unsigned short bytes_per_sample = 0;
unsigned long data_offset = 0;
unsigned long sample_count = 0;
FILE* wav_stream = nullptr;

enum { MAX_SAMPLE_WIDTH = 4, READ_CHUNK = 4096 };

int full_scale() { return bytes_per_sample == 1 ? 127 : 32767; }

// Modular arithmetic: sample 0 lies one sample before the data.
unsigned long sample_position(unsigned long n) {
    return data_offset + (unsigned long)bytes_per_sample * (n - 1);
}

short decode_sample(const unsigned char* bytes, int width) {
    switch (width) {
    case 1: return (short)(bytes[0] - 128);
    // Wider samples keep their top 16 bits: the last two bytes.
    case 2:
    case 3:
    case 4: {
        unsigned top = (unsigned)bytes[width - 2] | ((unsigned)bytes[width - 1] << 8);
        return (short)(top >= 0x8000 ? (int)top - 0x10000 : (int)top);
    }
    default: return 0;
    }
}

long decode_sample_full(const unsigned char* bytes, int width) {
    if (width == 1) return (long)bytes[0] - 128;
    if (width < 2 || width > MAX_SAMPLE_WIDTH) return 0;
    unsigned long value = 0;
    for (int i = width - 1; i >= 0; i--) value = (value << 8) | bytes[i];
    unsigned long sign = 1ul << (8 * width - 1);
    return value >= sign ? (long)value - (long)(sign << 1) : (long)value;
}

bool open_samples(unsigned long first) {
    close_samples();
    if (!files_file_name) return false;
    wav_stream = std::fopen(files_file_name->text, "rb");
    if (!wav_stream) return false;
    // A position the stream can't reach reads as the end of the file.
    unsigned long position = sample_position(first);
    if (position > (unsigned long)LONG_MAX || std::fseek(wav_stream, (long)position, SEEK_SET) != 0)
        std::fseek(wav_stream, 0, SEEK_END);
    return true;
}

int read_samples(short* out, int count) {
    int width = bytes_per_sample;
    if (!wav_stream || count <= 0 || width < 1 || width > MAX_SAMPLE_WIDTH) return 0;
    unsigned char bytes[READ_CHUNK * MAX_SAMPLE_WIDTH];
    int done = 0;
    while (done < count) {
        int want = count - done < READ_CHUNK ? count - done : READ_CHUNK;
        int got = (int)std::fread(bytes, (size_t)width, (size_t)want, wav_stream);
        for (int i = 0; i < got; i++) out[done + i] = decode_sample(bytes + i * width, width);
        done += got;
        if (got < want) break;
    }
    return done;
}

void close_samples() {
    if (wav_stream) std::fclose(wav_stream);
    wav_stream = nullptr;
}
