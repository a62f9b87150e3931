#include "platform/file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* open_regular_file(const char* name, OpenFailure* why) {
    OpenFailure failure = OPEN_MISSING;
    int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (fstat(fd, &st) != 0) {
            failure = OPEN_MISSING;
        } else if (!S_ISREG(st.st_mode)) {
            failure = OPEN_NOT_REGULAR;
        } else {
            int flags = fcntl(fd, F_GETFL);
            if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1) {
                if (FILE* stream = fdopen(fd, "rb")) {
                    if (why) *why = OPEN_OK;
                    return stream;
                }
            }
        }
        close(fd);
    }
    if (why) *why = failure;
    return nullptr;
}
