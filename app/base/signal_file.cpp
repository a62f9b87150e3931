/*
 * Ties the signal state to the very file it was read from, by comparing device, inode, size and
 * modification time with those kept in signal_file. signal_ready checks a name before the file is
 * opened; signal_stream_ready checks the open stream itself, so a name that has since come to lead
 * elsewhere makes no difference.
 */
#include "app/base/signal_file.h"

#include <sys/stat.h>

#include "app/base/messages.h"
#include "app/base/signal.h"
#include "app/base/windows.h"

FileIdentity signal_file;

static const char* const NOT_READ = "File %s has not been read: press Read\n";

static FileIdentity identity_of(const struct stat& st) {
    FileIdentity id;
    id.known = true;
    id.device = (unsigned long long)st.st_dev;
    id.inode = (unsigned long long)st.st_ino;
    id.size = (long long)st.st_size;
    id.modified_seconds = (long long)st.st_mtim.tv_sec;
    id.modified_nanoseconds = (long long)st.st_mtim.tv_nsec;
    return id;
}

FileIdentity identity_of_stream(FILE* file) {
    struct stat st;
    int fd = file ? fileno(file) : -1;
    if (fd < 0 || fstat(fd, &st) != 0) return FileIdentity();
    return identity_of(st);
}

FileIdentity identity_of_name(const char* name) {
    struct stat st;
    if (!name || stat(name, &st) != 0) return FileIdentity();
    return identity_of(st);
}

// Two unknown identities don't match, so a failed stat can't pass for the file that was read.
bool same_identity(const FileIdentity& a, const FileIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modified_seconds == b.modified_seconds &&
           a.modified_nanoseconds == b.modified_nanoseconds;
}

// channel_choice keeps its value; channel_read falls back to the mix while it doesn't fit the
// channel count.
void forget_signal() {
    signal_loaded = 0;
    channels = 0;
    sampling_rate = 0.0;
    bytes_per_sample = 0;
    sample_format = SAMPLE_PCM;
    data_offset = 0;
    sample_count = 0;
    signal_file = FileIdentity();
}

bool signal_ready(const char* name) {
    if (!signal_loaded) return false;
    if (!name) name = files_file_name ? files_file_name->text : "";
    FileIdentity now = identity_of_name(name);
    // A name that leads to no file is left to the open that follows, which
    // says so in its own words.
    if (!now.known || same_identity(now, signal_file)) return true;
    show_message(NOT_READ, name);
    return false;
}

bool stream_is_signal_file(FILE* file) {
    return same_identity(identity_of_stream(file), signal_file);
}

// Stricter than signal_ready: a stream whose identity can't be had is refused, with the message.
bool signal_stream_ready(FILE* file, const char* name) {
    if (signal_loaded && stream_is_signal_file(file)) return true;
    show_message(NOT_READ, name);
    return false;
}
