// The signal state left by the WAV reader, and the one sample access rule
// through which the plots and the listing read the file: sample n (1-based)
// is the n-th frame, one sample of each channel, at data_offset +
// frame_bytes() * (n - 1), and is read as a signed 16-bit value: the chosen
// channel's, or the mean of all channels (see channel_choice). (The filter
// reads PCM in each sample's own width through app/wav/wav_samples.h, from
// the same positions and with the same choice; it takes no float files.)
#pragma once

#include <cstdio>

#include "app/wav/wav_samples.h"

// The widest sample the signal state describes, in bytes: 64-bit floats.
// PCM samples are at most WAV_MAX_SAMPLE_BYTES wide.
constexpr int SIGNAL_MAX_SAMPLE_BYTES = 8;

// The most channels a file the plots read may have.
constexpr int SIGNAL_MAX_CHANNELS = 8;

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
extern unsigned long sample_count;       // frames: one sample of every channel
// What the plots, the listing and the filter read of each frame:
// CHANNEL_MIX (the mean of the channels) or channel 1..channels. Set to the
// mix by every good read; C over a plot steps it.
constexpr int CHANNEL_MIX = 0;
extern int channel_choice;
// The stream of the reader and the filter, open only during one of their
// calls. The plots never use it: each paint reads through a SampleStream of
// its own, so a paint that runs while a message is shown in the middle of
// a read or a filter run cannot move or close their stream.
extern FILE* wav_stream;

// Full-scale value M: 127 for 8-bit samples, 32767 otherwise.
int full_scale();

// The channel count the sample reader works with: `channels`, or 1 before
// any "fmt " chunk gave one.
int channel_count();
// The choice the reader follows: channel_choice, or the mix when that names
// a channel the file (as its last read left the state) does not have.
int channel_read();
// Bytes of one frame: bytes_per_sample for each channel.
unsigned long frame_bytes();
// The next choice after the current one: the mix, channel 1, 2, ..., the
// last channel, then the mix again.
int next_channel_choice(int choice, int count);
// Sets channel_choice to the next one after the choice read now.
void step_channel_choice();
// What the plots write after the file name for the current choice: nothing
// for the mix of a mono file, " [mix of 2]" for the mix of a stereo file,
// " [2/2]" for its channel 2.
void channel_choice_suffix(char* out, int size);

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
// decode_samples_16 in vectors of the given number of doubles' width (see
// app/wav/vector_width.h): 8 or 4 when vector_lanes_available says so,
// otherwise 2. Every width gives the same values; decode_samples_16 takes
// vector_lanes().
void decode_samples_16_in_lanes(const unsigned char* bytes, int width, SampleFormat format,
                                short* out, int count, int lanes);

// Whether samples of this width and format can be decoded.
bool sample_width_supported(int width, SampleFormat format);

// The mean of `count` channels whose 16-bit values add up to `sum`: the sum
// divided by the count in double, truncated toward zero.
inline short channel_mean(int sum, int count) { return (short)((double)sum / count); }

// The value of one frame of `count` channels (1 to SIGNAL_MAX_CHANNELS) of
// samples of one width and format: channel `choice` (1..count) decoded by
// decode_sample_16, or for CHANNEL_MIX the channel_mean of all channels'
// decode_sample_16 values. A mono frame is its one sample, whatever the
// choice.
short decode_frame_16(const unsigned char* frame, int width, SampleFormat format, int count,
                      int choice);
// decode_frame_16 over `frames` frames stored one after the other, giving
// the same value for each: the samples are decoded a run at a time by
// decode_samples_16, then the channel taken or the channels averaged.
void decode_frames_16(const unsigned char* bytes, int width, SampleFormat format, int count,
                      int choice, short* out, int frames);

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
// Reads up to `count` consecutive samples (frames, each giving the value of
// channel_read()) into out; returns how many were read (fewer at the end of
// the file, where a frame cut short is not read; none for a width,
// sample_format or channel count that can't be decoded).
int read_samples(SampleStream* stream, short* out, int count);
// seek_samples then read_samples, in one positioned read per 4096 frames
// that neither goes through nor moves the stream's buffer: for readers that
// jump about the file a column at a time. The stream's position is left
// where it was, so a read_samples after it must seek first.
int read_samples_at(SampleStream* stream, unsigned long n, short* out, int count);
// read_samples the plain way: one frame at a time, each read on its own
// and decoded by decode_frame_16. Kept as what read_samples must give,
// value for value, and leaving the stream at the same place.
int read_samples_reference(SampleStream* stream, short* out, int count);
void close_samples(SampleStream* stream);

// Closes wav_stream if it is open.
void close_wav_stream();
