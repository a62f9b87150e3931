// "W" over the spectrogram: the columns of the stretch shown as numbers for
// a spreadsheet.
#pragma once

// Writes spectrogram-NNNN.csv: a header "first_sample" followed by the
// frequency in Hz of every bin between Minimum and Maximum frequency, then
// one row a column of the stretch shown (First sample to First sample +
// Segments, a column every Shift step), its first sample and the magnitudes
// of those bins on the Amplitude scale shown, as the colours of its cells
// place them. The file is written a row at a time and Esc stops it; the
// Messages window says where and how many rows were written.
void write_spectrogram_csv();
