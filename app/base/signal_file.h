// Which file the signal state belongs to. Read keeps the identity of the
// file it accepted (device, inode, size and modification time), and every
// plot, listing and filter run starts by checking that the name it is about
// to open still names that same file, unchanged: the layout that Read found
// says nothing about any other file.
#pragma once

#include <cstdio>

struct FileIdentity {
    bool known = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified_seconds = 0;
    long long modified_nanoseconds = 0;
};

// The identity of the open stream's file; known is false when the stream
// has no file behind it or it can't be looked at.
FileIdentity identity_of_stream(FILE* file);
// The identity of the file a name leads to now.
FileIdentity identity_of_name(const char* name);
bool same_identity(const FileIdentity& a, const FileIdentity& b);

// The file the signal state was read from; unknown while no signal is loaded.
extern FileIdentity signal_file;

// No signal loaded: signal_loaded 0, the format values and signal_file
// cleared.
void forget_signal();

// Whether the signal may be used on the file `name` leads to: false, and
// nothing said, while no signal is loaded; false with "File %s has not been
// read: press Read" when the name leads to another file than the one read,
// or to that file changed. A name that leads to no file passes: the open
// that follows says it is not found. Called at the start of every paint and
// listing, before anything is drawn. Without a name, the File name field's
// text is taken.
bool signal_ready(const char* name = nullptr);

// Whether the open stream is still the file that was read, as it was then.
bool stream_is_signal_file(FILE* file);
// The same, for a stream just opened under `name`: false with signal_ready's
// message when it is another file, or the same file changed.
bool signal_stream_ready(FILE* file, const char* name);
