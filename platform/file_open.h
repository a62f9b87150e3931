// Opening a file for reading without ever waiting on it: a named pipe, a
// device or a folder under a name the user typed must not hang the program.
#pragma once

#include <cstdio>

enum OpenFailure {
    OPEN_OK = 0,
    OPEN_MISSING,      // no such file, or it can't be opened
    OPEN_NOT_REGULAR,  // a folder, pipe, device or socket
};

// Opens `name` as a binary C stream for reading when it is a regular file.
// A name that leads to anything else is refused before it is opened, so no
// device sees an open; the open itself never blocks (O_NONBLOCK, dropped
// again once the opened file is known to be regular). Returns nullptr and
// sets *why (when given) otherwise.
FILE* open_regular_file(const char* name, OpenFailure* why = nullptr);

// Creates `name` as a new file and opens it as a binary C stream for
// writing; an existing file of that name, whatever it is, is never opened
// (O_EXCL). Returns nullptr with errno set otherwise (EEXIST: the name is
// taken).
FILE* create_new_file(const char* name);
