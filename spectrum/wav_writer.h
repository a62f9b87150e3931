// Writing mono PCM WAV files: the 44-byte header, computed in advance from
// the number of samples, and the samples in the file's own width.
#pragma once

#include <cstdio>

enum { WAV_HEADER_SIZE = 44 };

// The largest magnitude a sample of `width` bytes (1 to 4) is written with:
// 127, 32767, 2^23 - 1 or 2^31 - 1. The range kept is symmetric.
long wav_full_scale(int width);

// The largest number of samples of `width` bytes whose sizes, pad byte
// included, fit the header's 32-bit fields.
unsigned long max_wav_samples(int width);

// The header of a file of `samples` samples of `width` bytes at `rate` Hz
// (truncated to an integer). The RIFF size counts the pad byte that follows
// odd-sized data.
void make_wav_header(unsigned char header[WAV_HEADER_SIZE], unsigned long samples,
                     int width, double rate);

// Clamps x to [-M, M] and stores it in `width` bytes, little-endian,
// truncated toward zero: 8-bit samples as x + 128 in an unsigned byte, wider
// ones signed. A NaN is stored as 0.
void encode_sample(double x, int width, unsigned char* out);
// encode_sample over n samples, stored one after the other.
void encode_samples(const double* x, int n, int width, unsigned char* out);
