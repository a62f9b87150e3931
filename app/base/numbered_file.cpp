/*
 * Claims the first free numbered name by trying to create each in turn, and later closes the file,
 * deleting it if a write or the close failed. Both steps take the reason from errno and report it
 * through show_message.
 */
#include "app/base/numbered_file.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "app/base/messages.h"
#include "platform/file_open.h"

enum { LAST_NUMBER = 9999 };

FILE* create_numbered_file(const char* stem, const char* extension, std::string* name) {
    for (int number = 1; number <= LAST_NUMBER; number++) {
        char candidate[128];
        std::snprintf(candidate, sizeof candidate, "%.60s-%04d.%.8s", stem, number, extension);
        if (FILE* file = create_new_file(candidate)) {
            *name = candidate;
            return file;
        }
        // Only a name already taken leads to the next number; another error ends the search.
        if (errno != EEXIST) {
            show_message("Cannot create %s: %s\n", candidate, std::strerror(errno));
            return nullptr;
        }
    }
    show_message("Cannot create %s-%04d.%s: every number up to %d is taken\n", stem, LAST_NUMBER,
                 extension, LAST_NUMBER);
    return nullptr;
}

bool finish_numbered_file(FILE* file, const std::string& name, bool written) {
    int error = 0;
    if (!written || std::ferror(file)) error = errno ? errno : EIO;
    // The close runs even after a failed write. It can fail itself while flushing buffered data,
    // but an earlier error is kept.
    if (std::fclose(file) != 0 && !error) error = errno ? errno : EIO;
    if (!error) return true;
    unlink(name.c_str());
    show_message("Cannot write %s: %s; the file is removed\n", name.c_str(), std::strerror(error));
    return false;
}
