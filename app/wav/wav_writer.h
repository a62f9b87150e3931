// Writing PCM WAV files: the 44-byte header, computed in advance from the
// number of samples (the samples themselves: app/wav/wav_samples.h).
#pragma once

#include <cstdio>

enum { WAV_HEADER_SIZE = 44 };

// The largest number of samples of `width` bytes whose sizes, pad byte
// included, fit the header's 32-bit fields.
unsigned long max_wav_samples(int width);

// The header of a file of `samples` frames of `channels` samples of `width`
// bytes at `rate` frames a second (truncated to an integer). The RIFF size
// counts the pad byte that follows odd-sized data.
void make_wav_header(unsigned char header[WAV_HEADER_SIZE], unsigned long samples, int width,
                     double rate, int channels = 1);
