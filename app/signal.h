// The signal state left by the WAV reader, and the one sample access rule
// through which the plots and the listing read the file: sample n (1-based)
// lies at data_offset + bytes_per_sample * (n - 1) and is read as a signed
// 16-bit value. (The filter reads in each sample's own width through
// spectrum/wav_samples.h, from the same positions.)
#pragma once

#include <cstdio>

#include "spectrum/wav_samples.h"

// The widest sample the signal state describes, in bytes: 64-bit floats.
constexpr int SIGNAL_MAX_SAMPLE_BYTES = 8;

extern int signal_loaded;                // 1 once some file passed every check
extern unsigned short channels;
extern double sampling_rate;
extern unsigned short bytes_per_sample;  // 1 to WAV_MAX_SAMPLE_BYTES once loaded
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

// Decodes one sample into the signed 16-bit value: 8-bit bytes less 128,
// 16-bit words as they are, 24- and 32-bit samples by their top 16 bits
// (never more than 2 bytes go into the value); 0 for any other width.
short decode_sample_16(const unsigned char* bytes, int width);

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
// read (fewer at the end of the file; none for a sample width outside
// 1..WAV_MAX_SAMPLE_BYTES).
int read_samples(SampleStream* stream, short* out, int count);
void close_samples(SampleStream* stream);

// Closes wav_stream if it is open.
void close_wav_stream();
