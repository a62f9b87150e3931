// The signal state left by the WAV reader, and the one shared reader of
// samples through which the plots, the listing and the filter read the file.
#pragma once

#include <cstdio>

extern int signal_loaded;              // 1 once some file passed every check
extern unsigned short channels;
extern double sampling_rate;
extern unsigned short bytes_per_sample;  // 1, 2, 3 or 4
extern unsigned long data_offset;      // file position of the first sample
extern unsigned long sample_count;
extern FILE* wav_stream;               // open only during one procedure call

// Full-scale value M: 127 for 8-bit samples, 32767 otherwise.
int full_scale();

// File position of 1-based sample n.
unsigned long sample_position(unsigned long n);

// Decodes one sample into the signed 16-bit value: 8-bit bytes less 128,
// 16-bit words as they are, 24- and 32-bit samples by their top 16 bits.
short decode_sample(const unsigned char* bytes, int width);
// Decodes one sample in its own width: 8-bit less 128, 16-, 24- and 32-bit
// signed as stored.
long decode_sample_full(const unsigned char* bytes, int width);

// Opens the File name field's file as wav_stream and seeks to sample
// `first`; false (no stream) when the file can't be opened. A position the
// stream can't reach leaves it at the end of the file.
bool open_samples(unsigned long first);
// Reads up to `count` consecutive samples from wav_stream into out; returns
// how many were read (fewer at the end of the file; none for a sample width
// other than 1 to 4 bytes).
int read_samples(short* out, int count);
void close_samples();
