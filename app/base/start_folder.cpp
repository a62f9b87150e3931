#include "app/base/start_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/data_files.h"

// Empty until the program moves.
static std::string start_folder;

void note_start_folder() {
    if (!start_folder.empty()) return;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) start_folder = cwd;
}

void forget_start_folder() { start_folder.clear(); }

std::string start_folder_path(const char* name) {
    if (start_folder.empty() || name[0] == '/' || name[0] == '\0') return name;
    return start_folder + "/" + name;
}

std::string bundled_file_path(const char* name) {
    std::string path = start_folder_path(name);
    struct stat st;
    // Whatever is there under the name is the one meant, even when it is no
    // file (opening it then says so).
    if (stat(path.c_str(), &st) == 0 || std::strchr(name, '/')) return path;
    for (const std::string& folder : data_folders()) {
        std::string bundled = folder + "/" + name;
        if (stat(bundled.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return bundled;
    }
    return path;
}
