// The cells of one transformed spectrogram column: which colour every pixel
// row ends with, found run by run of the bins that share a row instead of
// bar by bar.
#pragma once

#include <vector>

// Bins first..last start their cells on the same pixel row, and the bins
// just before and after start on other rows.
struct BinRun {
    int first, last;
};

// The runs of bins 0..half-1, given the row of every bin edge 0..half.
std::vector<BinRun> group_bins(const std::vector<short>& row, int half);

struct CellColours {
    double colour_scale, colour_offset;
    int amplitude_scale;
};

// For the block after real_fft of length n: writes into row_colour[y - y_lo]
// the palette entry of the last bar the plain cell rule draws over row y
// (rows no bar reaches keep their value) and returns the colour of the
// column's last bar.
short column_cells(const double* block, int n, const std::vector<short>& row,
                   const std::vector<BinRun>& runs, const CellColours& colours, short* row_colour,
                   int y_lo);
