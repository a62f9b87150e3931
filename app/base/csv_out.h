// Numbers for a spreadsheet: a CSV file in the current folder under the
// next free numbered name, written a row at a time, so that a file of
// millions of rows costs no more memory than one row.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "toolkit/widgets.h"

struct CsvOut {
    FILE* file = nullptr;
    std::string name;
    long long rows = 0;  // data rows written, the header not counted
    bool failed = false;
    int error = 0;  // errno of the first failed write
    // A long file shows how far it is in the title of the plot's window.
    Widget* frame = nullptr;
    std::chrono::steady_clock::time_point start;
    int percent_shown = -1;  // -1 until a percentage is shown
    char title[LABEL_SIZE] = "";
};

// Creates STEM-NNNN.csv (the next free number) with its header line; false
// after a line in the Messages window when it can't be made.
bool csv_create(CsvOut* out, const char* stem, const char* header);
// One row of numbers, each in the shortest form that reads back as the
// same double ("nan", "inf" and "-inf" for the values that are no number).
void csv_row(CsvOut* out, const double* values, int count);
// Between rows of a long file: false when Esc was pressed (the key is taken).
// A file that has taken a quarter of a second shows the share done of
// `total` in the title of `frame`, and that Esc stops it.
bool csv_progress(CsvOut* out, Widget* frame, double done, double total);
// Closes the file and puts back a title the progress changed. On a failed
// write or close the file is removed and the
// Messages window says so; true when the file is complete on disk.
bool csv_finish(CsvOut* out);

// The shortest text that reads back as the same double.
std::string csv_number(double value);

// A long writer calls csv_progress after every so many rows.
enum { CSV_ROWS_BETWEEN_ESC_CHECKS = 256 };
