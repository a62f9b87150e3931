// The filter file: a text file read as white-space-separated items,
//   SR<one character><rate> <label> <n> then, for each of the n biquads,
//   six times <label> <number>: the coefficients A, C, F, L, B, H.
// Labels are never examined. Nothing after the last coefficient is read.
#pragma once

#include <cstdio>

#include "spectrum/kernel/biquad_cascade.h"

// How far a read got: the first read that failed, in the order of the
// reads, or FILTER_FILE_OK, which comes last.
enum FilterFileStatus {
    FILTER_FILE_NOT_SR = 0,       // the first word is not "SR"
    FILTER_FILE_BAD_RATE,         // no number for the sampling rate
    FILTER_FILE_BAD_COUNT,        // no 16-bit integer for the biquad count
    FILTER_FILE_TOO_MANY,         // more than MAX_BIQUADS biquads
    FILTER_FILE_BAD_COEFFICIENT,  // a coefficient is missing or not a number
    FILTER_FILE_OK
};

struct FilterFile {
    FilterFileStatus status;
    double rate;        // valid from FILTER_FILE_BAD_COUNT on
    int count;          // as read, may be negative; valid from FILTER_FILE_TOO_MANY on
    int sections_read;  // biquads whose six coefficients were all read
    Cascade cascade;    // sections_read sections, states at 0; count is
                        // sections_read, which is 0 for a count of 0 or less
};

// Reads a filter file from an open text stream, leaving it open.
void read_filter_file(FILE* file, FilterFile* out);
