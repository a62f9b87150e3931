// Looks for the program's own files. The installed folders are known
// relative to the installed bin/ folder (SONOLYX_*_FROM_BIN) and as absolute
// paths under the configured prefix; the build tree's are absolute.
#include "platform/data_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#ifndef SONOLYX_DATA_FROM_BIN
#define SONOLYX_DATA_FROM_BIN "../share/sonolyx"
#endif
#ifndef SONOLYX_INSTALLED_DATA_DIR
#define SONOLYX_INSTALLED_DATA_DIR "/usr/local/share/sonolyx"
#endif
#ifndef SONOLYX_BUILD_DATA_DIR
#define SONOLYX_BUILD_DATA_DIR ""
#endif
#ifndef SONOLYX_HELPERS_FROM_BIN
#define SONOLYX_HELPERS_FROM_BIN "../libexec/sonolyx"
#endif
#ifndef SONOLYX_INSTALLED_HELPERS_DIR
#define SONOLYX_INSTALLED_HELPERS_DIR "/usr/local/libexec/sonolyx"
#endif
#ifndef SONOLYX_BUILD_HELPERS_DIR
#define SONOLYX_BUILD_HELPERS_DIR ""
#endif

// The folder of the running program, "" when the system does not say.
static std::string program_folder() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    path[n] = '\0';
    std::string folder(path);
    size_t slash = folder.rfind('/');
    return slash == std::string::npos ? "" : folder.substr(0, slash);
}

static void add_folder(std::vector<std::string>* folders, const std::string& folder) {
    if (folder.empty()) return;
    for (const std::string& f : *folders)
        if (f == folder) return;
    folders->push_back(folder);
}

// Beside the program first, then the configured prefix, then the build tree.
static std::vector<std::string> candidate_folders(const char* from_bin, const char* installed,
                                                  const char* build) {
    std::vector<std::string> folders;
    std::string bin = program_folder();
    if (!bin.empty()) add_folder(&folders, bin + "/" + from_bin);
    add_folder(&folders, installed);
    add_folder(&folders, build);
    return folders;
}

static bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> data_folders() {
    if (const char* chosen = std::getenv("SONOLYX_DATA_DIR")) {
        std::vector<std::string> folders;
        add_folder(&folders, chosen);
        return folders;
    }
    return candidate_folders(SONOLYX_DATA_FROM_BIN, SONOLYX_INSTALLED_DATA_DIR,
                             SONOLYX_BUILD_DATA_DIR);
}

static bool exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

std::string find_data_file(const char* name) {
    // Whatever the current directory holds under the name is the one meant,
    // even when it is no file (opening it then says so).
    if (exists(name) || name[0] == '/') return name;
    for (const std::string& folder : data_folders()) {
        std::string path = folder + "/" + name;
        if (is_regular_file(path)) return path;
    }
    return name;
}

std::string helper_folder() {
    for (const std::string& folder : candidate_folders(
             SONOLYX_HELPERS_FROM_BIN, SONOLYX_INSTALLED_HELPERS_DIR, SONOLYX_BUILD_HELPERS_DIR)) {
        if (access((folder + "/play").c_str(), X_OK) == 0) return folder;
    }
    return "";
}
