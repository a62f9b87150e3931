// Numbers for a spreadsheet: a CSV file in the current folder under the
// next free numbered name, written a row at a time, so that a file of
// millions of rows costs no more memory than one row.
#pragma once

#include <cstdio>
#include <string>

struct CsvOut {
    FILE* file = nullptr;
    std::string name;
    long long rows = 0;  // data rows written, the header not counted
    bool failed = false;
};

// Creates STEM-NNNN.csv (the next free number) with its header line; false
// after a line in the Messages window when it can't be made.
bool csv_create(CsvOut* out, const char* stem, const char* header);
// One row of numbers, each in the shortest form that reads back as the
// same double ("nan", "inf" and "-inf" for the values that are no number).
void csv_row(CsvOut* out, const double* values, int count);
// Closes the file. On a failed write or close the file is removed and the
// Messages window says so; true when the file is complete on disk.
bool csv_finish(CsvOut* out);

// The shortest text that reads back as the same double.
std::string csv_number(double value);

// A long writer looks for Esc after every so many rows.
enum { CSV_ROWS_BETWEEN_ESC_CHECKS = 256 };
