// "W" over the waveform: the samples of the stretch shown as numbers for a
// spreadsheet.
#pragma once

// Writes waveform-NNNN.csv: the header "sample,value", then one line a
// sample from First sample to First sample + Segments, its number and its
// value as the plot draws it. Written a block of samples at a time; Esc
// stops it. The Messages window says where and how many rows were written.
void write_waveform_csv();
