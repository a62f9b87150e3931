// printf-style output into the Messages window.
#pragma once

#include <cstdio>

void show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Where a message goes: show_message, or a harness's own sink.
typedef void (*MessageSink)(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A file the user named, open for reading without ever waiting on it; none
// when it can't be opened or is no regular file, and `say` then prints
// "File %s not found\n" or "File %s is not a regular file\n".
FILE* open_named_file(const char* name, MessageSink say = show_message);
// The same for a file the user named `name` that lies at `path`; the
// messages name it as the user did.
FILE* open_named_file_at(const char* path, const char* name, MessageSink say = show_message);
