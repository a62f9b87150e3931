// Filtering a range of samples of one WAV file into a new WAV file, block by
// block through buffered streams; memory use does not depend on the range.
#pragma once

#include <cstdio>

#include "spectrum/kernel/biquad_cascade.h"

// The most channels an input may have.
const int FILTER_MAX_CHANNELS = 8;

// Where the input's samples lie and what they are. Sample n is the n-th
// frame of `channels` samples; what is filtered of each frame is channel
// `choice` (1..channels) or, for 0, the mean of the channels
// (decode_frame_own_width).
struct SampleLayout {
    int width;                  // bytes per sample, 1 to 4
    unsigned long data_offset;  // file position of sample 1
    double rate;                // written to the output's header
    int channels = 1;           // 1 to FILTER_MAX_CHANNELS
    int choice = 0;
    // Samples 1 .. promised were in the file when it was read; 0 when
    // nothing is known.
    unsigned long promised = 0;
};

enum FilterStreamStatus {
    FILTER_STREAM_OK = 0,
    FILTER_STREAM_READ_ERROR,
    FILTER_STREAM_WRITE_ERROR,
    FILTER_STREAM_STOPPED,     // the progress procedure asked to stop
    FILTER_STREAM_INPUT_SHORT  // the input ended before a promised sample
};

// Called after each block with the samples written so far and the whole
// count; returning false stops the run.
typedef bool (*FilterProgress)(unsigned long done, unsigned long count);

// The most samples before or after sample 1 a range may start; keeps every
// file position computed from it within 64 bits.
const long long FAR_SAMPLE = 1LL << 56;

// Writes to `out` the header of a mono file and `count` samples (count >=
// 1), samples first .. first + count - 1 of `in` run through the cascade
// from a zero state, then the pad byte when the data size is odd. Sample n
// lies at data_offset + width x channels x (n - 1); positions before the
// start of the file or past its end are filtered as 0, so a range may run
// past the end to take in the filter's ring-out; but a range sample within
// 1 .. layout.promised that the file no longer holds (it was cut while the
// run went on) stops the run as FILTER_STREAM_INPUT_SHORT. |first| must not exceed
// FAR_SAMPLE. `progress`, when given, is asked between blocks whether to go
// on. A channel count outside 1..FILTER_MAX_CHANNELS is a read error, with
// nothing written. Leaves both streams open; does not flush `out`.
FilterStreamStatus filter_stream(FILE* in, FILE* out, const SampleLayout& layout, long long first,
                                 unsigned long count, Cascade* cascade,
                                 FilterProgress progress = nullptr);
