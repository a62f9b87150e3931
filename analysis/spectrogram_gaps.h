// The pixel rows that only the last bin of a run of bins sharing a row can
// reach (the bins above or below the plot piled on its edge row, or the row
// of bin n/2): a column paints them only when that bin is louder than every
// other bin of its run, which is a property of the column's samples. Once a
// paint has finished every other pixel of a pixel column, the columns left
// are checked for that without a transform: the last bin and the loudest
// other bin of the run (as the last transform found it) are summed from the
// samples alone, with a bound on every error, and a column is passed over
// only when the bound proves that the last bin is not the louder in the
// transform the plain loop makes. A bin's sum moves by a bounded amount
// when the column starts a sample earlier, so a proof with room to spare
// holds for the columns a little before it too, which are passed over
// unread. Whenever the bound does not decide, or a check would cost more
// than the transform it may save, the column is transformed as usual.
#pragma once

#include <vector>

#include "analysis/spectrogram_cells.h"
#include "analysis/spectrogram_samples.h"

// A run of bins whose last bin alone reaches rows no other bar paints.
struct GapRun {
    int last_bin;
    int first_bin;
    std::vector<int> others;  // the bins the last one is checked against
};

struct GapRows {
    std::vector<GapRun> runs;
    std::vector<int> rows;                 // the gap rows (plot coordinates)
    std::vector<std::vector<int>> owners;  // per gap row, the runs reaching it
    std::vector<unsigned char> is_gap;     // per row, from row y_lo on
};

// The gap rows among rows y_lo .. y_lo + rows - 1 of the rows of bin edges
// row[0..half], and their runs.
GapRows find_gap_rows(const std::vector<short>& row, const std::vector<BinRun>& runs, int y_lo,
                      int rows);

// What the checks of one paint share, whatever thread makes them.
struct GapTables {
    int n = 0, window = 0;
    double window_mean = 0;     // the parabola's normaliser
    double window_top = 1;      // largest window weight
    std::vector<double> turns;  // cos and -sin of 2 pi m / n, interleaved
};

// For columns of length n weighted by window_weights (the plain loop's
// weights of the window choice).
void make_gap_tables(int n, int window_choice, double window_mean, const double* window_weights,
                     GapTables* tables);

// Decides columns for the gap runs from their samples. Every window's
// weighted sum of a bin is a combination of a few sums that slide with the
// samples in O(1) per sample each: the rectangle's and the raised
// cosine's of the plain sums S(k) = sum of x[i] W^i (W = exp(-2 pi j k / n),
// the raised cosine taking bins k - 1, k and k + 1), the parabola's of the
// moments sum of x[i] i^q W^i for q <= 2 over the column, the triangle's of
// those for q <= 1 over each half of it. Each carries a bound on its error;
// a bound grown too wide, or a jump of the columns, starts them afresh.
class GapChecker {
  public:
    // For the columns of the paint that made the tables (kept by the caller).
    void reset(const GapTables& tables);
    // Follows every load of the samples (after ColumnSamples::load).
    void follow(const ColumnSamples& samples);
    // True when it is proven that the last bin of none of the given runs is
    // louder than the run's other bin in the column held; false when that
    // is not proven or not worth proving.
    bool last_bins_quieter(const ColumnSamples& samples, const std::vector<GapRun*>& runs);
    // After last_bins_quieter proved a column: by how many samples the
    // column can start earlier with the proof still holding for the same
    // runs (the sums move by a bounded amount per sample).
    unsigned long proven_back() const { return quiet_back; }
    // How many times the walks since the reset summed their sums afresh
    // and tested their bins (each a few products per sample walked).
    long walk_decisions() const { return decisions; }
    // After last_bins_quieter proved a column: the proof made again for the
    // columns starting 1, 2, .. samples earlier, their sums found from the
    // samples that enter and leave, up to limit samples back; only starts
    // a multiple of shift back are decided. Returns how many samples back
    // it holds.
    unsigned long walk_back(ColumnSamples* samples, SampleStream* stream,
                            const std::vector<GapRun*>& runs, unsigned long limit, int shift);
    // Takes note of a column the caller transformed (after real_fft).
    void transformed(const double* transform, std::vector<GapRun>* runs);

  private:
    // The sums of a bin that slide: moment q of part g, sum over i < length
    // of x[start + g * length + i] i^q W^i, and a bound on the distance of
    // (re, im) from it; steps[2i], steps[2i + 1] hold the real and
    // imaginary parts of W^i for i below the longest slide or sum so far.
    struct Sum {
        int bin = 0;
        double re[2][3] = {}, im[2][3] = {}, error[2][3] = {};
        std::vector<double> steps;
    };

    int n = 0, half = 0, window = 0;
    int parts = 1, moments = 1, length = 0;  // of the sliding sums
    long checks = 0;                         // checks made since the reset
    long decisions = 0;                      // a walk's tests of its bins since the reset
    double window_top = 1;                   // largest window weight
    double window_mean = 0;
    const double* turns = nullptr;  // cos and -sin of 2 pi m / n, interleaved
    std::vector<Sum> sums;          // valid at column `at` when sums_valid
    bool sums_valid = false;
    unsigned long at = 0;
    // Per part, moment and sign of W^length: what a slide adds, each value
    // twice for pair_dot, and the sum of its magnitudes.
    std::vector<double> difference[2][3][2];
    double difference_abs[2][3][2] = {};
    std::vector<double> incoming, outgoing;  // a part's samples in and out
    // A column for a transform of its own, or a part's samples times i^q,
    // each twice.
    std::vector<double> block;
    std::vector<int> wanted;  // bins the runs being checked need
    // The cost of a transform, and the running mean of what a check has
    // cost (the slide before it, a fresh start, the transform it did not
    // save), both in products of a sample and a turn; while checks cost
    // more than they save, `declined` columns are transformed unchecked.
    double transform_cost = 0, spent = 0, pending = 0;
    long declined = 0;
    // How many of the loudest other bins of a run are checked against: more
    // after a check failed, fewer after long runs of passes; and whether a
    // check failed since the sums started.
    int others_count = 1;
    long passed_in_row = 0;
    bool stale = false;
    unsigned long quiet_back = 0;      // what proven_back tells
    unsigned long walk_failed = ~0ul;  // the start of the column a walk stopped at
    // The walk: its samples, the exact integer coefficients of its arrays
    // (each twice, for pair_dot) and the sums of their magnitudes; per sum
    // what the walk starts from and what it has summed of each array it
    // takes (WALK_SLOTS a sum); per bin of the runs walked the bin and the
    // indices in sums of its sum and of those of the bins below and above.
    static constexpr int WALK_ARRAYS = 4, WALK_SLOTS = 3;
    struct WalkStart {
        double re[WALK_SLOTS] = {}, im[WALK_SLOTS] = {}, error[WALK_SLOTS] = {};
    };
    std::vector<short> walk_samples;
    std::vector<double> walk_arrays[WALK_ARRAYS];
    std::vector<double> walk_totals[WALK_ARRAYS + 2];
    std::vector<WalkStart> walk_starts;
    std::vector<double> walk_re, walk_im, walk_differences;
    std::vector<int> walk_bins;

    // Makes steps hold the turns W^i of the sum's bin for i < count (at
    // least; a table is only extended).
    void make_steps(Sum* sum, int count) const;
    const Sum* find(int bin) const;
    // A sum of each wanted bin, its sums zero, with the turns of the
    // bin's old sum (if any) kept.
    std::vector<Sum> fresh_sums();
    void restart(const ColumnSamples& samples, const std::vector<GapRun*>& runs);
    void restart_moments(const ColumnSamples& samples);
    void slide(const ColumnSamples& samples);
    // walk_back for the plain sums of the rectangle.
    unsigned long walk_back_plain(ColumnSamples* samples, SampleStream* stream,
                                  const std::vector<GapRun*>& runs, unsigned long limit, int shift);
    // walk_bins: per run its last bin, then its others, each the bin and
    // the index in sums of its sum, and with stride 4 those of the sums of
    // the bins below and above it (neighbours) or its own twice; false when
    // a sum is missing.
    bool gather_walk_bins(const std::vector<GapRun*>& runs, bool neighbours, int stride);
    // Takes into the cost of the checks a walk back over samples.
    void walked(unsigned long samples, int shift);
    void windowed(int bin, double* re, double* im, double* error) const;
};
