// The pixel rows that only the last bin of a run of bins sharing a row can
// reach (the bins above or below the plot piled on its edge row, or the row
// of bin n/2): a column paints them only when that bin is louder than every
// other bin of its run, which is a property of the column's samples. Once a
// paint has finished every other pixel of a pixel column, the columns left
// are checked for that without a transform: the last bin and the loudest
// other bin of the run are found from the samples alone, tracked from
// column to column as the samples slide, with a bound on every error; a
// column is passed over only when the bound proves the last bin is not the
// louder in the transform the plain loop makes.
#pragma once

#include <vector>

#include "analysis/spectrogram_cells.h"
#include "analysis/spectrogram_samples.h"

// A run of bins whose last bin alone reaches rows no other bar paints.
struct GapRun {
    int last_bin;
    int first_bin;
    int other = -1;  // the other bin checked against the last one; -1 unknown
};

struct GapRows {
    std::vector<GapRun> runs;
    std::vector<int> rows;                // the gap rows (plot coordinates)
    std::vector<std::vector<int>> owners;  // per gap row, the runs reaching it
    std::vector<unsigned char> is_gap;    // per row from y_lo
    int y_lo = 0;
};

// The gap rows of the rows of bin edges row[0..half] and their runs.
GapRows find_gap_rows(const std::vector<short>& row, const std::vector<BinRun>& runs, int y_lo,
                      int rows);

// Tracks the sums of the bins that the checks need as the samples move.
struct GapChecker {
    int n = 0, half = 0, window = 0;
    double window_top = 1;           // largest window weight
    const double* weights = nullptr;  // the plain loop's window weights
    std::vector<double> cosine, sine;  // cos and sin of 2 pi m / n

    struct Sum {
        int bin;
        double re = 0, im = 0, error = 0;  // plain sum, when sliding
        std::vector<double> step_cosine, step_sine;  // of 2 pi bin i / n, i < a slide
        bool valid = false;
    };
    std::vector<Sum> sums;
    bool sliding = false;  // plain sums kept up to date as the samples move
    unsigned long at = 0;  // the column the sums are of
    std::vector<double> column;      // its samples, weighted when not sliding
    bool column_ready = false;
    std::vector<double> difference;  // samples in minus samples out

    void reset(int length, int window_choice, const double* window_weights);
    // Follows a load of the samples (after ColumnSamples::load).
    void follow(const ColumnSamples& samples);
    // True when it is proven that the last bin of none of the given runs is
    // louder than the run's other bin in the column held.
    bool last_bins_quieter(const ColumnSamples& samples, const std::vector<const GapRun*>& runs);

  private:
    Sum& sum_of(int bin);
    void gather(const ColumnSamples& samples, bool weigh);
    void compute(Sum* s);
    // The windowed sum of a bin and its error bound.
    void windowed(const ColumnSamples& samples, int bin, double* re, double* im, double* error);
};

// The loudest bin of first..last - 1 in a transformed block, as the plain
// loop computes its magnitude.
int loudest_other_bin(const double* block, int n, int first, int last);
