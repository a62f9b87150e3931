// The signal state and the one reader of samples that every plot and the
// listing go through.
#include "app/base/signal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "app/base/windows.h"
#include "app/wav/byte_order.h"
#include "app/wav/vector_lanes.h"
#include "app/wav/vector_width.h"
#include "platform/file_open.h"

int signal_loaded = 0;
unsigned short channels = 0;
double sampling_rate = 0.0;
unsigned short bytes_per_sample = 0;
SampleFormat sample_format = SAMPLE_PCM;
unsigned long data_offset = 0;
unsigned long sample_count = 0;
int channel_choice = CHANNEL_MIX;
FILE* wav_stream = nullptr;

// Samples (of all channels) read and decoded at a time.
enum { READ_CHUNK = 4096 };

int full_scale() { return bytes_per_sample == 1 ? 127 : 32767; }

int channel_count() { return channels ? channels : 1; }

int channel_read() {
    return channel_choice >= 1 && channel_choice <= channel_count() ? channel_choice : CHANNEL_MIX;
}

unsigned long frame_bytes() {
    return (unsigned long)bytes_per_sample * (unsigned long)channel_count();
}

int next_channel_choice(int choice, int count) {
    return choice >= 0 && choice < count ? choice + 1 : CHANNEL_MIX;
}

void step_channel_choice() {
    channel_choice = next_channel_choice(channel_read(), channel_count());
}

void channel_choice_suffix(char* out, int size) {
    int count = channel_count(), choice = channel_read();
    if (size <= 0) return;
    if (choice != CHANNEL_MIX)
        std::snprintf(out, (size_t)size, " [%d/%d]", choice, count);
    else if (count > 1)
        std::snprintf(out, (size_t)size, " [mix of %d]", count);
    else
        out[0] = '\0';
}

// Modular arithmetic: sample 0 lies one frame before the data.
unsigned long sample_position(unsigned long n) { return data_offset + frame_bytes() * (n - 1); }

// A float sample scaled to 16 bits; NaN gives 0.
static short float_to_16(double x) {
    double v = x * 32768.0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return v == v ? (short)v : 0;
}

static short decode_float_16(const unsigned char* bytes, int width) {
    uint64_t bits = 0;
    for (int i = width - 1; i >= 0; i--) bits = (bits << 8) | bytes[i];
    if (width == 4) {
        uint32_t narrow = (uint32_t)bits;
        float x;
        std::memcpy(&x, &narrow, sizeof x);
        return float_to_16(x);
    }
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return float_to_16(x);
}

bool sample_width_supported(int width, SampleFormat format) {
    if (format == SAMPLE_FLOAT) return width == 4 || width == 8;
    return width >= 1 && width <= WAV_MAX_SAMPLE_BYTES;
}

short decode_sample_16(const unsigned char* bytes, int width, SampleFormat format) {
    if (format == SAMPLE_FLOAT)
        return sample_width_supported(width, format) ? decode_float_16(bytes, width) : 0;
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

namespace {

// The loops below are inlined (LANE_INLINE) into one function per vector
// width, which the compiler vectorises for that width. Off a little-endian
// host, floats are decoded one sample at a time.

// The signed 16-bit value of a little-endian word, without a branch.
LANE_INLINE short word_16(unsigned char low, unsigned char high) {
    int top = high;
    top -= (top & 0x80) << 1;  // 0x80..0xff stand for -128..-1
    return (short)(top * 256 + low);
}

LANE_INLINE void decode_8(const unsigned char* __restrict bytes, short* __restrict out, int count) {
    for (int i = 0; i < count; i++) out[i] = (short)(bytes[i] - 128);
}

// 2 to 4 bytes a sample: the last two bytes of each.
template <int WIDTH>
LANE_INLINE void decode_top_16(const unsigned char* __restrict bytes, short* __restrict out,
                               int count) {
    for (int i = 0; i < count; i++)
        out[i] = word_16(bytes[WIDTH * i + WIDTH - 2], bytes[WIDTH * i + WIDTH - 1]);
}

// float_to_16 over floats of one width. The clamps run in the float's own
// type: times 32768 (a power of two) is exact there, or overflows to an
// infinity only where the double is past 32767 too, so every value lands
// on the same side of each bound as in double. A NaN is made 0 first, so
// the two clamps (selects that become vector min and max) see numbers only.
template <typename Float>
LANE_INLINE void decode_floats(const unsigned char* __restrict bytes, short* __restrict out,
                               int count) {
    for (int i = 0; i < count; i++) {
        Float x;
        std::memcpy(&x, bytes + sizeof x * (size_t)i, sizeof x);
        Float v = x * (Float)32768;
        v = v == v ? v : (Float)0;
        v = v < (Float)32767 ? v : (Float)32767;
        v = v > (Float)-32768 ? v : (Float)-32768;
        out[i] = (short)(int)v;
    }
}

// The loops of decode_samples_16 for one width and format, inlined into
// each vector path below.
LANE_INLINE void decode_run(const unsigned char* bytes, int width, SampleFormat format, short* out,
                            int count) {
    if (format == SAMPLE_FLOAT) {
        if (width == 4 && LITTLE_ENDIAN_HOST) return decode_floats<float>(bytes, out, count);
        if (width == 8 && LITTLE_ENDIAN_HOST) return decode_floats<double>(bytes, out, count);
        for (int i = 0; i < count; i++)
            out[i] = decode_sample_16(bytes + (size_t)width * i, width, format);
        return;
    }
    switch (width) {
    case 1: return decode_8(bytes, out, count);
    case 2:
        // The bytes are the values already, on a little-endian host.
        if (LITTLE_ENDIAN_HOST) {
            std::memcpy(out, bytes, sizeof(short) * (size_t)count);
            return;
        }
        return decode_top_16<2>(bytes, out, count);
    case 3: return decode_top_16<3>(bytes, out, count);
    case 4: return decode_top_16<4>(bytes, out, count);
    default:
        for (int i = 0; i < count; i++) out[i] = 0;
    }
}

void decode_run_in_pairs(const unsigned char* bytes, int width, SampleFormat format, short* out,
                         int count) {
    decode_run(bytes, width, format, out, count);
}

#if defined(__x86_64__) || defined(__i386__)
#define WIDE_LANES 1
__attribute__((target("avx2"))) void decode_run_in_quads(const unsigned char* bytes, int width,
                                                         SampleFormat format, short* out,
                                                         int count) {
    decode_run(bytes, width, format, out, count);
}

__attribute__((target("avx512f,avx512bw,avx512dq,avx512vl"))) void decode_run_in_octs(
    const unsigned char* bytes, int width, SampleFormat format, short* out, int count) {
    decode_run(bytes, width, format, out, count);
}
#else
#define WIDE_LANES 0
#endif

}  // namespace

void decode_samples_16_in_lanes(const unsigned char* bytes, int width, SampleFormat format,
                                short* out, int count, int lanes) {
    if (count <= 0) return;
#if WIDE_LANES
    if (lanes == VECTOR_LANES_AVX512 && vector_lanes_available(lanes))
        return decode_run_in_octs(bytes, width, format, out, count);
    if (lanes == VECTOR_LANES_AVX2 && vector_lanes_available(lanes))
        return decode_run_in_quads(bytes, width, format, out, count);
#endif
    (void)lanes;
    decode_run_in_pairs(bytes, width, format, out, count);
}

void decode_samples_16(const unsigned char* bytes, int width, SampleFormat format, short* out,
                       int count) {
    decode_samples_16_in_lanes(bytes, width, format, out, count, vector_lanes());
}

short decode_frame_16(const unsigned char* frame, int width, SampleFormat format, int count,
                      int choice) {
    if (count <= 1) return decode_sample_16(frame, width, format);
    if (choice >= 1 && choice <= count)
        return decode_sample_16(frame + (size_t)width * (size_t)(choice - 1), width, format);
    int sum = 0;
    for (int c = 0; c < count; c++)
        sum += decode_sample_16(frame + (size_t)width * c, width, format);
    return channel_mean(sum, count);
}

namespace {

// Channel `choice` (0-based here) of frames of COUNT decoded samples.
template <int COUNT>
void take_channel(const short* __restrict samples, int choice, short* __restrict out, int frames) {
    for (int i = 0; i < frames; i++) out[i] = samples[COUNT * i + choice];
}

// The mean of each frame of COUNT decoded samples, in integers: the
// integer quotient truncates toward zero as channel_mean does, and is the
// same number, since a quotient that is not whole lies at least 1/COUNT
// from the nearest whole number, far more than the double division's
// rounding error on sums below 2^19. The count is a constant, so the
// division becomes a multiplication and the loop vectorises.
template <int COUNT>
void mix_channels(const short* __restrict samples, short* __restrict out, int frames) {
    for (int i = 0; i < frames; i++) {
        int sum = 0;
        for (int c = 0; c < COUNT; c++) sum += samples[COUNT * i + c];
        out[i] = (short)(sum / COUNT);
    }
}

template <int COUNT>
void reduce_frames(const short* samples, int choice, short* out, int frames) {
    if (choice >= 1 && choice <= COUNT)
        take_channel<COUNT>(samples, choice - 1, out, frames);
    else
        mix_channels<COUNT>(samples, out, frames);
}

// One frame's value for each frame of `count` decoded samples.
void reduce_frames(const short* samples, int count, int choice, short* out, int frames) {
    switch (count) {
    case 2: return reduce_frames<2>(samples, choice, out, frames);
    case 3: return reduce_frames<3>(samples, choice, out, frames);
    case 4: return reduce_frames<4>(samples, choice, out, frames);
    case 5: return reduce_frames<5>(samples, choice, out, frames);
    case 6: return reduce_frames<6>(samples, choice, out, frames);
    case 7: return reduce_frames<7>(samples, choice, out, frames);
    case 8: return reduce_frames<8>(samples, choice, out, frames);
    default:
        // Counts beyond the readable ones, sample by sample.
        for (int i = 0; i < frames; i++) {
            const short* f = samples + (size_t)count * (size_t)i;
            if (choice >= 1 && choice <= count) {
                out[i] = f[choice - 1];
            } else {
                int sum = 0;
                for (int c = 0; c < count; c++) sum += f[c];
                out[i] = channel_mean(sum, count);
            }
        }
    }
}

}  // namespace

void decode_frames_16(const unsigned char* bytes, int width, SampleFormat format, int count,
                      int choice, short* out, int frames) {
    if (count <= 1) return decode_samples_16(bytes, width, format, out, frames);
    // Whole frames of decoded samples at a time.
    short samples[READ_CHUNK];
    int step = READ_CHUNK / count;
    if (step < 1) {
        for (int i = 0; i < frames; i++)
            out[i] =
                decode_frame_16(bytes + (size_t)width * count * i, width, format, count, choice);
        return;
    }
    for (int done = 0; done < frames; done += step) {
        int n = frames - done < step ? frames - done : step;
        decode_samples_16(bytes + (size_t)width * (size_t)count * (size_t)done, width, format,
                          samples, n * count);
        reduce_frames(samples, count, choice, out + done, n);
    }
}

bool open_samples(SampleStream* stream, unsigned long first) {
    close_samples(stream);
    if (!files_file_name) return false;
    stream->file = open_regular_file(files_file_name->text);
    if (!stream->file) return false;
    seek_samples(stream, first);
    return true;
}

void seek_samples(SampleStream* stream, unsigned long n) {
    if (!stream->file) return;
    unsigned long position = sample_position(n);
    if (position > (unsigned long)LONG_MAX ||
        std::fseek(stream->file, (long)position, SEEK_SET) != 0)
        std::fseek(stream->file, 0, SEEK_END);
}

// Whether the file holds at least `bytes` more bytes from its position.
static bool holds_bytes(FILE* file, long long bytes) {
    struct stat info;
    long at = std::ftell(file);
    return at >= 0 && fstat(fileno(file), &info) == 0 && (long long)info.st_size - at >= bytes;
}

// Whether the reader can take frames of the signal state's layout.
static bool frames_supported() {
    return sample_width_supported(bytes_per_sample, sample_format) &&
           channel_count() <= SIGNAL_MAX_CHANNELS;
}

int read_samples(SampleStream* stream, short* out, int count) {
    if (!stream->file || count <= 0 || !frames_supported()) return 0;
    int width = bytes_per_sample, channel_total = channel_count(), choice = channel_read();
    SampleFormat format = sample_format;
    size_t frame = frame_bytes();
    // A mono file of 16-bit PCM holds the values themselves, on a
    // little-endian host: they are read straight into out when the file
    // holds them all (a sample cut short would leave a byte in out).
    if (LITTLE_ENDIAN_HOST && channel_total == 1 && width == 2 && format == SAMPLE_PCM &&
        holds_bytes(stream->file, 2 * (long long)count))
        return (int)std::fread(out, sizeof(short), (size_t)count, stream->file);
    int chunk = READ_CHUNK / channel_total;
    unsigned char bytes[READ_CHUNK * SIGNAL_MAX_SAMPLE_BYTES];
    int done = 0;
    while (done < count) {
        int want = count - done < chunk ? count - done : chunk;
        int got = (int)std::fread(bytes, frame, (size_t)want, stream->file);
        decode_frames_16(bytes, width, format, channel_total, choice, out + done, got);
        done += got;
        if (got < want) break;
    }
    return done;
}

// Reads up to `size` bytes at `offset`, as many as the file holds there;
// -1 on an error.
static long read_fully_at(int fd, unsigned char* out, size_t size, unsigned long offset) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = pread(fd, out + done, size - done, (off_t)(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += (size_t)got;
    }
    return (long)done;
}

int read_samples_at(SampleStream* stream, unsigned long n, short* out, int count) {
    if (!stream->file || count <= 0 || !frames_supported()) return 0;
    const unsigned long position = sample_position(n);
    // seek_samples takes a position beyond a long for the end of the file.
    if (position > (unsigned long)LONG_MAX) return 0;
    const int width = bytes_per_sample, channel_total = channel_count(), choice = channel_read();
    const SampleFormat format = sample_format;
    const unsigned long frame = frame_bytes();
    const int fd = fileno(stream->file);
    const int chunk = READ_CHUNK / channel_total;
    unsigned char bytes[READ_CHUNK * SIGNAL_MAX_SAMPLE_BYTES];
    int done = 0;
    while (done < count) {
        const int want = count - done < chunk ? count - done : chunk;
        const unsigned long offset = position + frame * (unsigned long)done;
        if (offset > (unsigned long)LONG_MAX - frame * (unsigned long)want) break;
        const long got_bytes = read_fully_at(fd, bytes, frame * (size_t)want, offset);
        // A frame cut short at the end is not read, as fread leaves it.
        const int got = got_bytes > 0 ? (int)((unsigned long)got_bytes / frame) : 0;
        decode_frames_16(bytes, width, format, channel_total, choice, out + done, got);
        done += got;
        if (got < want) break;
    }
    return done;
}

int read_samples_reference(SampleStream* stream, short* out, int count) {
    if (!stream->file || count <= 0 || !frames_supported()) return 0;
    int width = bytes_per_sample, channel_total = channel_count(), choice = channel_read();
    SampleFormat format = sample_format;
    unsigned char bytes[SIGNAL_MAX_SAMPLE_BYTES * SIGNAL_MAX_CHANNELS];
    int done = 0;
    while (done < count && std::fread(bytes, frame_bytes(), 1, stream->file) == 1)
        out[done++] = decode_frame_16(bytes, width, format, channel_total, choice);
    return done;
}

void close_samples(SampleStream* stream) {
    if (stream->file) std::fclose(stream->file);
    stream->file = nullptr;
}

void close_wav_stream() {
    if (wav_stream) std::fclose(wav_stream);
    wav_stream = nullptr;
}
