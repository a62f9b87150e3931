// The signal state left by the WAV reader, and the one sample access rule
// through which the plots and the listing read the file: sample n (1-based)
// lies at data_offset + bytes_per_sample * (n - 1) and is read as a signed
// 16-bit value. (The filter reads PCM in each sample's own width through
// app/wav/wav_samples.h, from the same positions; it takes no float files.)
#pragma once

#include <cstdio>

#include "app/wav/wav_samples.h"

// The widest sample the signal state describes, in bytes: 64-bit floats.
// PCM samples are at most WAV_MAX_SAMPLE_BYTES wide.
constexpr int SIGNAL_MAX_SAMPLE_BYTES = 8;

enum SampleFormat {
    SAMPLE_PCM = 0,   // 8-bit unsigned, 16- to 32-bit signed integers
    SAMPLE_FLOAT = 1  // IEEE float of 32 or 64 bits, full scale at +-1.0
};

extern int signal_loaded;  // 1 once some file passed every check
extern unsigned short channels;
extern double sampling_rate;
extern unsigned short bytes_per_sample;  // PCM 1 to 4, float 4 or 8 once loaded
extern SampleFormat sample_format;       // from the last "fmt " chunk read
extern unsigned long data_offset;        // file position of the first sample
extern unsigned long sample_count;
// The stream of the reader and the filter, open only during one of their
// calls. The plots never use it: each paint reads through a SampleStream of
// its own, so a paint that runs while a message is shown in the middle of
// a read or a filter run cannot move or close their stream.
extern FILE* wav_stream;

// Full-scale value M: 127 for 8-bit samples, 32767 otherwise.
int full_scale();

// File position of 1-based sample n.
unsigned long sample_position(unsigned long n);

// Decodes one sample into the signed 16-bit value. PCM: 8-bit bytes less
// 128, 16-bit words as they are, 24- and 32-bit samples by their top 16 bits
// (never more than 2 bytes go into the value). Float (width 4 or 8): the
// value times 32768, truncated toward zero and clamped to -32768..32767, so
// -1.0 gives -32768, +1.0 gives 32767 and a NaN 0. 0 for any other width.
short decode_sample_16(const unsigned char* bytes, int width, SampleFormat format = SAMPLE_PCM);

// decode_sample_16 over `count` samples stored one after the other, giving
// the same value for each: one loop per width and format over the whole
// run, which the compiler can vectorise. Zeros for a width that can't be
// decoded, as decode_sample_16 gives.
void decode_samples_16(const unsigned char* bytes, int width, SampleFormat format, short* out,
                       int count);

// Whether samples of this width and format can be decoded.
bool sample_width_supported(int width, SampleFormat format);

// The File name field's file, open for reading samples during one call.
struct SampleStream {
    FILE* file = nullptr;
};

// Opens the File name field's file and seeks to sample `first`; false (no
// stream) when the file can't be opened. A position the stream can't reach
// leaves it at the end of the file.
bool open_samples(SampleStream* stream, unsigned long first);
// Moves to sample n; a position the stream can't reach reads as the end.
void seek_samples(SampleStream* stream, unsigned long n);
// Reads up to `count` consecutive samples into out; returns how many were
// read (fewer at the end of the file; none for a width and sample_format
// that can't be decoded).
int read_samples(SampleStream* stream, short* out, int count);
// read_samples the plain way: one sample at a time, each read on its own
// and decoded by decode_sample_16. Kept as what read_samples must give,
// value for value, and leaving the stream at the same place.
int read_samples_reference(SampleStream* stream, short* out, int count);
void close_samples(SampleStream* stream);

// Closes wav_stream if it is open.
void close_wav_stream();
