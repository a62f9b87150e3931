// Samples as a WAV file stores them: little-endian, 8-bit unsigned with an
// offset of 128, 16- to 32-bit signed; decoded and encoded in their own width.
#pragma once

// The widest sample any reader or writer of ours handles, in bytes.
constexpr int WAV_MAX_SAMPLE_BYTES = 4;

// The largest magnitude a sample of `width` bytes (1 to 4) is written with:
// 127, 32767, 2^23 - 1 or 2^31 - 1. The range kept is symmetric.
long wav_full_scale(int width);

// Decodes one sample in its own width: 8-bit less 128, 16-, 24- and 32-bit
// signed as stored; 0 for a width outside 1..WAV_MAX_SAMPLE_BYTES.
long decode_sample_own_width(const unsigned char* bytes, int width);

// decode_sample_own_width over `count` samples stored one after the other,
// as doubles (each exactly the value). In vectors of the processor's width
// (see vector_width.h), or of the given number of lanes in the second form,
// which gives the same values on every path.
void decode_samples_own_width(const unsigned char* bytes, int width, double* out, int count);
void decode_samples_own_width_in_lanes(const unsigned char* bytes, int width, double* out,
                                       int count, int lanes);

// One frame of `count` samples in their own width (count >= 1): sample
// `choice` (1..count) as decode_sample_own_width gives it, or for any other
// choice the mean of all of them, their exact sum divided by the count in
// double.
double decode_frame_own_width(const unsigned char* frame, int width, int count, int choice);

// Clamps x to [-M, M] and stores it in `width` bytes, little-endian,
// truncated toward zero: 8-bit samples as x + 128 in an unsigned byte, wider
// ones signed. A NaN is stored as 0.
void encode_sample(double x, int width, unsigned char* out);
// encode_sample over n samples, stored one after the other, in vectors of
// the processor's width; the second form takes the given number of lanes,
// and every path stores the same bytes.
void encode_samples(const double* x, int n, int width, unsigned char* out);
void encode_samples_in_lanes(const double* x, int n, int width, unsigned char* out, int lanes);
