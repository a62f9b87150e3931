// The n samples of the spectrogram column being worked on, for a paint that
// takes its columns from the last to the first: kept in a ring, so that a
// column overlapping the one after it reads only the samples it does not
// share, and read from the file in large backward chunks while the columns
// follow each other.
#pragma once

#include <vector>

#include "app/base/signal.h"

struct ColumnSamples {
    int n = 0;                // a power of two
    std::vector<short> ring;  // sample p at slot p & (n - 1)
    unsigned long start = 0;  // first sample of the column held
    bool valid = false;
    bool track_sums = false;  // whether the sums of magnitudes are kept
    long long abs_sum = 0;    // sum of |sample| over the column
    // After a load that moved back by moved (<= n) samples: the samples
    // that came in (start .. start + moved - 1) and those that fell out
    // (start + n .. start + n + moved - 1). moved is 0 for the same column
    // again and -1 after a load of the whole column.
    int moved = -1;
    std::vector<short> entering, leaving;
    long long entering_abs = 0, leaving_abs = 0;  // sums of their magnitudes

    // The file's samples around the columns read last, so that columns
    // taken one after another need one read per chunk.
    std::vector<short> chunk;
    unsigned long chunk_start = 0, chunk_end = 0;  // [start, end)
    unsigned long lowest = 1;                      // no column starts below
    unsigned long run_chunk = 0;                   // samples of the last chunk of this run
    std::vector<short> whole;                      // a column read at once

    // For columns of n samples from first_column on; sums tells whether
    // abs_sum, entering_abs and leaving_abs are kept.
    void reset(int length, unsigned long first_column, bool sums);
    // Makes the column starting at sample pos the one held; a read past the
    // end of the file gives 0.
    void load(SampleStream* stream, unsigned long pos);
    // block[i] = sample start + i times weights[i].
    void weighted(const double* weights, double* block) const;
    short at(int i) const { return ring[(start + (unsigned long)i) & (unsigned long)(n - 1)]; }
    // out[i] = sample start - count + i (count <= start), read through the
    // chunk, so that a load of those columns next finds them there.
    void read_before(SampleStream* stream, int count, short* out);

  private:
    void fetch(SampleStream* stream, unsigned long pos, int count, short* out);
};
