// "W" over the spectrum: the block's spectrum as numbers for a spreadsheet.
#pragma once

// Writes spectrum-NNNN.csv: the header "frequency_hz,magnitude", then one
// line a bin from 0 to L/2 - 1, its frequency in Hz and its magnitude on
// the Amplitude scale shown (Linear: the magnitude the plot shows; Sqrt:
// its square root; Log: its natural logarithm, after adding 0.00001), and
// says in the Messages window where.
void write_spectrum_csv();
