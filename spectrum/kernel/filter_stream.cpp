// The sample loop: read a block, decode, filter, encode, write.
#include "spectrum/kernel/filter_stream.h"

#include <climits>

#include "app/wav/wav_samples.h"
#include "app/wav/wav_writer.h"

enum { BLOCK = 4096 };

// Reads up to `want` whole frames starting at the stream's position into
// x, each as the layout's choice, padding with zeros past the end of the
// file. *at_end stays set once the file has ended; *got_frames is the number of
// frames read. Returns false on a read error.
static bool read_block(FILE* in, const SampleLayout& layout, double* x, int want, bool* at_end,
                       int* got_frames) {
    unsigned char bytes[BLOCK * WAV_MAX_SAMPLE_BYTES];
    const int width = layout.width, count = layout.channels;
    const size_t frame = (size_t)width * (size_t)count;
    // As many frames at a time as the bytes hold.
    const int step = BLOCK / count;
    int got = 0;
    while (!*at_end && got < want) {
        int ask = want - got < step ? want - got : step;
        int read = (int)std::fread(bytes, frame, (size_t)ask, in);
        if (count == 1) {
            decode_samples_own_width(bytes, width, x + got, read);
        } else {
            for (int i = 0; i < read; i++)
                x[got + i] = decode_frame_own_width(bytes + frame * i, width, count, layout.choice);
        }
        got += read;
        if (read < ask) {
            if (std::ferror(in)) return false;
            *at_end = true;
        }
    }
    for (int i = got; i < want; i++) x[i] = 0.0;
    *got_frames = got;
    return true;
}

FilterStreamStatus filter_stream(FILE* in, FILE* out, const SampleLayout& layout, long long first,
                                 unsigned long count, Cascade* cascade, FilterProgress progress) {
    const int width = layout.width;
    // A frame must fit the read buffer of one block.
    if (layout.channels < 1 || layout.channels > FILTER_MAX_CHANNELS)
        return FILTER_STREAM_READ_ERROR;
    unsigned char header[WAV_HEADER_SIZE];
    make_wav_header(header, count, width, layout.rate);
    if (std::fwrite(header, 1, WAV_HEADER_SIZE, out) != WAV_HEADER_SIZE)
        return FILTER_STREAM_WRITE_ERROR;

    // Samples whose bytes would start before the file's first byte are
    // zeros; the rest are read from the first one at or after it.
    const long long frame = (long long)width * layout.channels;
    long long position = (long long)layout.data_offset + frame * (first - 1);
    unsigned long leading = 0;
    if (position < 0) {
        long long before = (-position + frame - 1) / frame;
        leading = before < (long long)count ? (unsigned long)before : count;
        position += (long long)leading * frame;
    }
    bool at_end = false;
    if (leading < count && (position > LONG_MAX || std::fseek(in, (long)position, SEEK_SET) != 0))
        at_end = true;

    reset_cascade(cascade);
    double x[BLOCK];
    unsigned char encoded[BLOCK * WAV_MAX_SAMPLE_BYTES];
    unsigned long done = 0;
    while (done < count) {
        int want = count - done < BLOCK ? (int)(count - done) : BLOCK;
        int zeros = 0;
        if (done < leading) {
            unsigned long left = leading - done;
            zeros = left < (unsigned long)want ? (int)left : want;
        }
        for (int i = 0; i < zeros; i++) x[i] = 0.0;
        int got = 0;
        if (!read_block(in, layout, x + zeros, want - zeros, &at_end, &got))
            return FILTER_STREAM_READ_ERROR;
        // The first sample the file did not give, where it gave fewer.
        long long missing = first + (long long)done + zeros + got;
        if (got < want - zeros && missing >= 1 && missing <= (long long)layout.promised)
            return FILTER_STREAM_INPUT_SHORT;
        filter_block(cascade, x, want);
        encode_samples(x, want, width, encoded);
        if (std::fwrite(encoded, (size_t)width, (size_t)want, out) != (size_t)want)
            return FILTER_STREAM_WRITE_ERROR;
        done += (unsigned long)want;
        if (progress && done < count && !progress(done, count)) return FILTER_STREAM_STOPPED;
    }
    if ((count * (unsigned long)width) & 1) {
        if (std::fputc(0, out) == EOF) return FILTER_STREAM_WRITE_ERROR;
    }
    return FILTER_STREAM_OK;
}
