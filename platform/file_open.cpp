#include "platform/file_open.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Drops O_NONBLOCK so reads of the regular file behave as usual.
static bool make_blocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

FILE* open_regular_file(const char* name, OpenFailure* why) {
    OpenFailure failure = OPEN_MISSING;
    struct stat st;
    // The name is looked at first: opening a device, even without
    // blocking, can have effects of its own (a tape rewinds, a line hangs up).
    if (stat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
        if (why) *why = OPEN_NOT_REGULAR;
        return nullptr;
    }
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        // The name may have changed hands since it was looked at.
        if (fstat(fd, &st) != 0) {
            failure = OPEN_MISSING;
        } else if (!S_ISREG(st.st_mode)) {
            failure = OPEN_NOT_REGULAR;
        } else if (make_blocking(fd)) {
            if (FILE* stream = fdopen(fd, "rb")) {
                if (why) *why = OPEN_OK;
                return stream;
            }
        }
        close(fd);
    }
    if (why) *why = failure;
    return nullptr;
}

FILE* create_new_file(const char* name) {
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    FILE* stream = fdopen(fd, "wb");
    if (!stream) {
        int error = errno;
        close(fd);
        unlink(name);
        errno = error;
    }
    return stream;
}
