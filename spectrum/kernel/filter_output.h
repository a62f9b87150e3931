// The output file of a filter run, written as a file of its own in the
// folder of its final name and put in place only once it is complete and on
// disk, so a failed, stopped or killed run leaves no partial file and an
// existing file under that name stays as it was.
//
// Where the file system allows it the file being written has no name at all
// (O_TMPFILE) and is linked in on commit: a run killed in the middle leaves
// nothing behind. Elsewhere (a file system without O_TMPFILE, or no /proc
// to link it in through) it is the dot file ".<name>.sonolyx-XXXXXX"
// beside the final name, renamed over it on commit; a signal that ends the
// program removes it through remove_unfinished_output.
#pragma once

#include <sys/types.h>

#include <cstdio>

enum { OUTPUT_PATH_SIZE = 4096 };

enum FilterOutputStatus {
    OUTPUT_OPEN = 0,
    OUTPUT_CANT_OPEN,    // a folder, a file we may not write, a folder we can't write in
    OUTPUT_NOT_REGULAR,  // a pipe, device or socket
    OUTPUT_NO_ROOM,      // the file system has not the room for the whole file
    OUTPUT_SHARED_LINK,  // another user's link in a sticky folder anyone may write in
};

struct FilterOutput {
    FILE* stream;                      // open for writing, binary
    int folder;                        // descriptor of the final name's folder
    bool unnamed;                      // the file has no name until commit
    char temp_path[OUTPUT_PATH_SIZE];  // the named file being written, when not unnamed
    char path[OUTPUT_PATH_SIZE];       // the final name, symbolic links followed
    int name_at;                       // where its last component starts in path
};

// Creates the file to be written for `path`, which will hold `bytes` bytes.
// A symbolic link (or a chain of them, dangling or not) is followed: the
// file it leads to is written and the link stays. In a sticky folder that
// anyone may write in, a link is followed only when it is ours or the
// folder owner's, as the kernel follows links there. An existing file keeps its
// mode (and its owner and group where we may set them).
FilterOutputStatus open_filter_output(FilterOutput* output, const char* path,
                                      unsigned long long bytes);
// Flushes the data to disk, puts the file under its final name and syncs the
// folder. A failure before the file has its name removes the new file and
// leaves the final name as it was; a failed sync of the folder comes after
// it, so the complete file then stands under the name. Both return false.
bool commit_filter_output(FilterOutput* output);
// Closes and removes the new file; the final name stays as it was.
void discard_filter_output(FilterOutput* output);

// The program named in the name of a file being written: "sonolyx" unless
// set (the record program sets its own).
void set_output_program_name(const char* name);
// Removes the named file being written, if there is one; async-signal-safe,
// for a signal handler that ends the program.
void remove_unfinished_output();

// True when both names lead to one existing file (same device and inode),
// whatever the paths look like.
bool same_file(const char* a, const char* b);
