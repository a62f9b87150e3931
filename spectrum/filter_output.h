// The output file of a filter run, written beside its final name and put in
// place only once it is complete, so a failed run leaves no partial file and
// an existing file under that name stays as it was.
#pragma once

#include <cstdio>

enum { OUTPUT_PATH_SIZE = 4096 };

struct FilterOutput {
    FILE* stream;                     // open for writing, binary
    char temp_path[OUTPUT_PATH_SIZE]; // the file being written
    char path[OUTPUT_PATH_SIZE];      // its final name
};

// Creates a new temporary file in the directory of `path`. False when it
// can't be created.
bool open_filter_output(FilterOutput* output, const char* path);
// Closes the stream and renames the file over the final name. On any failure
// (a pending write error, the close, the rename) removes the temporary file
// and returns false.
bool commit_filter_output(FilterOutput* output);
// Closes the stream and removes the temporary file.
void discard_filter_output(FilterOutput* output);

// True when both names lead to one existing file (same device and inode),
// whatever the paths look like.
bool same_file(const char* a, const char* b);
