// Temporary output files and the same-file test, over POSIX calls.
#include "spectrum/filter_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

bool open_filter_output(FilterOutput* output, const char* path) {
    output->stream = nullptr;
    output->temp_path[0] = '\0';
    // Refuse what opening the name for writing would refuse: a directory,
    // or an existing file we may not write.
    struct stat info;
    if (stat(path, &info) == 0 && (S_ISDIR(info.st_mode) || access(path, W_OK) != 0))
        return false;
    // Through a symbolic link, write the file it names and keep the link.
    char resolved[PATH_MAX];
    if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode) && realpath(path, resolved))
        path = resolved;

    std::size_t length = std::strlen(path);
    // "<path>.XXXXXX" lies in the same directory, so the rename never
    // crosses file systems.
    if (length == 0 || length + 8 > OUTPUT_PATH_SIZE) return false;
    std::memcpy(output->path, path, length + 1);
    std::memcpy(output->temp_path, path, length);
    std::memcpy(output->temp_path + length, ".XXXXXX", 8);

    int fd = mkstemp(output->temp_path);
    if (fd < 0) {
        output->temp_path[0] = '\0';
        return false;
    }
    // mkstemp makes the file private; give it the mode a plain fopen would.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0 || !(output->stream = fdopen(fd, "wb"))) {
        close(fd);
        unlink(output->temp_path);
        output->temp_path[0] = '\0';
        return false;
    }
    return true;
}

bool commit_filter_output(FilterOutput* output) {
    bool ok = std::fflush(output->stream) == 0 && !std::ferror(output->stream);
    ok = std::fclose(output->stream) == 0 && ok;
    output->stream = nullptr;
    if (ok && std::rename(output->temp_path, output->path) == 0) return true;
    unlink(output->temp_path);
    return false;
}

void discard_filter_output(FilterOutput* output) {
    if (output->stream) std::fclose(output->stream);
    output->stream = nullptr;
    unlink(output->temp_path);
}

bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
