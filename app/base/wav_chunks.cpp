// The RIFF chunk walk: reports every chunk and format field of a file and,
// on an uncompressed file of 1 to 8 channels (PCM, or IEEE float of 32 or
// 64 bits, plain or as WAVE_FORMAT_EXTENSIBLE), leaves the signal state.
//
// The walk ends on any file: a short read is the end of the file, and
// positions are 64-bit, so no chunk size can move the walk backwards. A RIFF
// size of 0, FFFFFFFFh or FFFFFFF8h (what a recorder writes that could not
// go back to fill in the size) means the chunks run to the end of the file.
// A data chunk that promises more than the file holds counts the samples
// that are there.
#include "app/base/wav_chunks.h"

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/base/messages.h"
#include "app/base/signal.h"
#include "app/base/signal_file.h"
#include "app/base/windows.h"
#include "toolkit/frames.h"

MessageSink wav_report_sink = show_message;

enum {
    TAG_NONE = 0x0000,  // no format chunk read yet
    TAG_PCM = 0x0001,
    TAG_ADPCM = 0x0002,
    TAG_IEEE_FLOAT = 0x0003,
    TAG_DVI_ADPCM = 0x0011,
    TAG_SONARC = 0x0021,
    TAG_TRUESPEECH = 0x0022,
    TAG_CREATIVE_ADPCM = 0x0200,
    TAG_EXTENSIBLE = 0xFFFE
};

// Bytes of a "fmt " chunk's contents up to and including the extra size,
// and up to the end of the extension of WAVE_FORMAT_EXTENSIBLE.
enum { FORMAT_WITH_EXTRA_SIZE = 18, EXTENSION_SIZE = 22, FORMAT_WITH_EXTENSION = 40 };

// What the last "fmt " chunk says about the samples.
enum SampleKind { KIND_NONE, KIND_PCM, KIND_FLOAT };

struct Format {
    unsigned tag;     // TAG_NONE: no format chunk read yet
    SampleKind kind;  // the samples as the reader can take them, if at all
    unsigned bits;    // bits per sample
};

struct FormatName {
    unsigned tag;
    const char* name;
};

static const FormatName FORMAT_NAMES[] = {
    {0x0001, "WAVE_FORMAT_PCM\n"},
    {0x0002, "WAVE_FORMAT_ADPCM\n"},
    {0x0003, "WAVE_FORMAT_IEEE_FLOAT\n"},
    {0x0005, "WAVE_FORMAT_IBM_CVSD\n"},
    {0x0006, "WAVE_FORMAT_ALAW\n"},
    {0x0007, "WAVE_FORMAT_MULAW\n"},
    {0x0010, "WAVE_FORMAT_OKI_ADPCM\n"},
    {0x0011, "WAVE_FORMAT_DVI_ADPCM or WAVE_FORMAT_IMA_ADPCM\n"},
    {0x0015, "WAVE_FORMAT_DIGISTD\n"},
    {0x0016, "WAVE_FORMAT_DIGIFIX\n"},
    {0x0020, "WAVE_FORMAT_YAMAHA_ADPCM\n"},
    {0x0021, "WAVE_FORMAT_SONARC\n"},
    {0x0022, "WAVE_FORMAT_DSPGROUP_TRUESPEECH\n"},
    {0x0023, "WAVE_FORMAT_ECHOSC1\n"},
    {0x0024, "WAVE_FORMAT_AUDIOFILE_AF18\n"},
    {0x0101, "IBM_FORMAT_MULAW\n"},
    {0x0102, "IBM_FORMAT_ALAW\n"},
    {0x0103, "IBM_FORMAT_ADPCM\n"},
    {0x0200, "WAVE_FORMAT_CREATIVE_ADPCM\n"},
    {0xFFFE, "WAVE_FORMAT_EXTENSIBLE\n"},
};

static const char* format_tag_name(unsigned tag) {
    for (const FormatName& f : FORMAT_NAMES)
        if (f.tag == tag) return f.name;
    return "WAVE_FORMAT_UNKNOWN\n";
}

// Little-endian reads; false at the end of the file, with *value untouched.
static bool read_u16(unsigned* value) {
    unsigned char b[2];
    if (std::fread(b, 1, 2, wav_stream) != 2) return false;
    *value = (unsigned)b[0] | ((unsigned)b[1] << 8);
    return true;
}

static bool read_u32(uint32_t* value) {
    unsigned char b[4];
    if (std::fread(b, 1, 4, wav_stream) != 4) return false;
    *value =
        (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
    return true;
}

static bool read_id(char id[5]) {
    std::memset(id, 0, 5);
    return std::fread(id, 1, 4, wav_stream) == 4;
}

static bool read_and_print_u16(const char* format) {
    unsigned value;
    if (!read_u16(&value)) return false;
    wav_report_sink(format, value);
    return true;
}

// The words that follow the extra size for the tags that have them.
static bool read_format_specific(unsigned tag) {
    switch (tag) {
    case TAG_ADPCM: {
        if (!read_and_print_u16("  %u samples per block\n")) return false;
        unsigned pairs;
        if (!read_u16(&pairs)) return false;
        wav_report_sink("  %u coefficients:\n", pairs);
        for (unsigned i = 0; i < pairs; i++) {
            unsigned first, second;
            if (!read_u16(&first) || !read_u16(&second)) return false;
            wav_report_sink("    %u  %u\n", first, second);
        }
        return true;
    }
    case TAG_DVI_ADPCM:
    case TAG_TRUESPEECH: return read_and_print_u16("  %u samples per block\n");
    case TAG_SONARC: return read_and_print_u16("  %u CompType\n");
    case TAG_CREATIVE_ADPCM: return read_and_print_u16("  Revision %u\n");
    default: return true;
    }
}

// A sub-format GUID is a format tag in its first two bytes when the other
// fourteen are these.
static const unsigned char GUID_BASE[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The extension of WAVE_FORMAT_EXTENSIBLE: valid bits, channel mask and the
// sub-format GUID. *sub_tag is the sub-format's tag, TAG_NONE for a GUID of
// another kind. False when the file ends inside it.
static bool read_extension(unsigned* sub_tag) {
    unsigned valid;
    uint32_t mask;
    unsigned char g[16];
    if (!read_u16(&valid)) return false;
    wav_report_sink("  %u valid bits per sample\n", valid);
    if (!read_u32(&mask)) return false;
    wav_report_sink("  Channel mask %08lXh\n", (unsigned long)mask);
    if (std::fread(g, 1, sizeof g, wav_stream) != sizeof g) return false;
    bool standard = std::memcmp(g + 2, GUID_BASE, sizeof GUID_BASE) == 0;
    *sub_tag = standard ? (unsigned)g[0] | ((unsigned)g[1] << 8) : (unsigned)TAG_NONE;
    // Written as GUIDs are: the first three fields little-endian.
    wav_report_sink(
        "  Sub-format %02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X:  %s",
        g[3], g[2], g[1], g[0], g[5], g[4], g[7], g[6], g[8], g[9], g[10], g[11], g[12], g[13],
        g[14], g[15], standard ? format_tag_name(*sub_tag) : "WAVE_FORMAT_UNKNOWN\n");
    return true;
}

static SampleKind kind_of(unsigned tag) {
    if (tag == TAG_PCM) return KIND_PCM;
    if (tag == TAG_IEEE_FLOAT) return KIND_FLOAT;
    return KIND_NONE;
}

// The "fmt " chunk's fields, from the start of its contents whatever its
// size says; only the two newer formats, float and extensible, look at the
// size before reading past the first 16 bytes. False when the file ends
// inside the fields.
static bool read_format(uint32_t size, Format* format) {
    unsigned value, bits;
    uint32_t rate, bytes_per_second;
    format->kind = KIND_NONE;
    if (!read_u16(&format->tag)) return false;
    unsigned tag = format->tag;
    wav_report_sink("  Format tag %04Xh:  %s", tag, format_tag_name(tag));
    if (!read_u16(&value)) return false;
    channels = (unsigned short)value;
    wav_report_sink("  %u channels\n", value);
    if (!read_u32(&rate)) return false;
    sampling_rate = (double)rate;
    wav_report_sink("  %lu samples per second\n", (unsigned long)rate);
    if (!read_u32(&bytes_per_second)) return false;
    wav_report_sink("  %lu average bytes per second\n", (unsigned long)bytes_per_second);
    if (!read_and_print_u16("  Block align %u\n")) return false;
    if (!read_u16(&bits)) return false;
    bytes_per_sample = (unsigned short)(bits / 8);
    format->bits = bits;
    sample_format = tag == TAG_IEEE_FLOAT ? SAMPLE_FLOAT : SAMPLE_PCM;
    wav_report_sink("  %u bits per sample\n", bits);
    if (tag == TAG_PCM) {
        format->kind = KIND_PCM;
        return true;
    }
    bool newer = tag == TAG_IEEE_FLOAT || tag == TAG_EXTENSIBLE;
    if (newer && size < FORMAT_WITH_EXTRA_SIZE) {
        format->kind = kind_of(tag);  // an extensible format without its extension is none
        return true;
    }
    unsigned extra;
    if (!read_u16(&extra)) return false;
    wav_report_sink("  %u bytes of extra information\n", extra);
    if (tag == TAG_IEEE_FLOAT) {
        format->kind = KIND_FLOAT;
        return true;
    }
    if (tag != TAG_EXTENSIBLE) return read_format_specific(tag);
    if (extra < EXTENSION_SIZE || size < FORMAT_WITH_EXTENSION) return true;
    unsigned sub_tag;
    if (!read_extension(&sub_tag)) return false;
    format->kind = kind_of(sub_tag);
    sample_format = format->kind == KIND_FLOAT ? SAMPLE_FLOAT : SAMPLE_PCM;
    return true;
}

// Whether the sample reader can take the samples the format describes:
// PCM of 1 to 4 bytes, IEEE float of 32 or 64 bits.
static bool readable(const Format& format) {
    if (format.kind == KIND_PCM)
        return bytes_per_sample >= 1 && bytes_per_sample <= WAV_MAX_SAMPLE_BYTES;
    if (format.kind == KIND_FLOAT) return format.bits == 32 || format.bits == 64;
    return false;
}

enum WalkResult { WALK_DONE, WALK_DATA_BEFORE_FORMAT };

// The size field that a streaming recorder leaves unfilled.
static bool size_unknown(uint32_t size) { return size == 0xFFFFFFFFu || size == 0xFFFFFFF8u; }

// Length of the open file, or LENGTH_UNKNOWN when it can't be told; leaves
// the position where it was.
const uint64_t LENGTH_UNKNOWN = UINT64_MAX;

static uint64_t file_length(FILE* file) {
    off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0) return LENGTH_UNKNOWN;
    off_t end = ftello(file);
    if (fseeko(file, here, SEEK_SET) != 0 || end < 0) return LENGTH_UNKNOWN;
    return (uint64_t)end;
}

// The bytes of a chunk's contents that lie in the file: all of them but
// when the file ends first.
static uint64_t contents_present(uint64_t position, uint64_t contents, uint64_t length) {
    if (length == LENGTH_UNKNOWN) return contents;
    uint64_t there = length > position + 8 ? length - position - 8 : 0;
    return contents < there ? contents : there;
}

// `streamed`: the RIFF size is 0, left unfilled by a recorder.
static WalkResult walk_chunks(uint64_t end, uint64_t length, bool streamed, Format* format,
                              bool* data_found) {
    uint64_t position = 12;
    while (position < end) {
        char id[5];
        uint32_t size;
        // A position lies at most one chunk (2^32 + 9 bytes) past the end.
        if (fseeko(wav_stream, (off_t)position, SEEK_SET) != 0) break;
        if (!read_id(id) || !read_u32(&size)) break;
        bool is_data = std::memcmp(id, "data", 4) == 0;
        uint64_t contents = size;
        // A streamed data chunk holds whatever the file holds after its
        // header: its size is FFFFFFFFh, or 0 where the RIFF size is 0 too.
        bool data_unfilled = size == 0xFFFFFFFFu || (size == 0 && streamed);
        if (is_data && data_unfilled && length != LENGTH_UNKNOWN)
            contents = contents_present(position, UINT64_MAX, length);
        uint64_t next = position + 8 + contents + (contents & 1);
        wav_report_sink("Chunk ID: %s; Size %llu\n", id, (unsigned long long)contents);
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // A format cut short by the end of the file is no format.
            if (!read_format(size, format)) {
                format->tag = TAG_NONE;
                format->kind = KIND_NONE;
                break;
            }
        } else if (is_data) {
            if (format->tag == TAG_NONE) return WALK_DATA_BEFORE_FORMAT;
            data_offset = (unsigned long)(position + 8);
            // Whole frames; a format of no channels counts as one.
            uint64_t present = contents_present(position, contents, length);
            sample_count = bytes_per_sample ? (unsigned long)(present / frame_bytes()) : 0;
            if (present < contents)
                wav_report_sink("  Only %llu bytes of it are in the file: %lu samples\n",
                                (unsigned long long)present, sample_count);
            *data_found = true;
        } else {
            wav_report_sink("Warning: Unknown chunk\n");
        }
        position = next;
    }
    return WALK_DONE;
}

// Ends the report with its last message and closes the file.
static bool fail(const char* message) {
    wav_report_sink("%s", message);
    close_wav_stream();
    return false;
}

bool report_wav_stream(const char* name) {
    Format format = {TAG_NONE, KIND_NONE, 0};
    wav_report_sink("Reading file %s:\n", name);
    char id[5];
    if (!read_id(id) || std::memcmp(id, "RIFF", 4) != 0) return fail("Not a RIFF format file\n");
    close_frame(files_frame);
    // A file that ends here has no size and no form type.
    uint32_t riff_size = 0;
    // A RIFF size of 0 that is there is one a recorder left unfilled.
    bool streamed = read_u32(&riff_size) && riff_size == 0;
    uint64_t length = file_length(wav_stream);
    uint64_t end = streamed || size_unknown(riff_size) ? length : (uint64_t)riff_size + 8;
    wav_report_sink("File size: %llu bytes\n", (unsigned long long)end);
    if (!read_id(id) || std::memcmp(id, "WAVE", 4) != 0) return fail("Not a WAVE file\n");

    bool data_found = false;
    if (walk_chunks(end, length, streamed, &format, &data_found) == WALK_DATA_BEFORE_FORMAT)
        return fail("Format chunk not defined before data chunk\n");
    // A file the sample reader can't decode would pass as valid and then
    // show nothing.
    if (!readable(format)) return fail("Unsupported format\n");
    if (channels < 1 || channels > SIGNAL_MAX_CHANNELS) {
        wav_report_sink("Files of %u channels are not supported\n", (unsigned)channels);
        close_wav_stream();
        return false;
    }
    // Seconds and frequencies are samples divided by the rate.
    if (!(sampling_rate > 0)) return fail("A sampling rate of 0 can't be analysed\n");
    if (!data_found) return fail("Data chunk not found\n");

    signal_file = identity_of_stream(wav_stream);
    close_wav_stream();
    return true;
}

bool read_wav_chunks(const char* name) {
    close_wav_stream();
    wav_stream = open_named_file(name, wav_report_sink);
    if (!wav_stream) return false;
    return report_wav_stream(name);
}

void report_channel_use() {
    if (channels > 1)
        wav_report_sink("%u channels: the plots show their mix (C picks a channel)\n",
                        (unsigned)channels);
}
