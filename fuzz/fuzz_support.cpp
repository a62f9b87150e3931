// The shared part of the fuzz targets.
#include "fuzz/fuzz_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "toolkit/events.h"

// Aborting makes the fuzzer treat the input as a crash.
void fuzz_check_failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

static std::string scratch;

// The error_code form keeps remove_all from throwing on a file system error during exit.
static void remove_scratch() {
    std::error_code ignored;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
}

// Later calls return the same folder. The process moves into it, so targets can use bare file
// names.
const std::string& enter_scratch_folder() {
    if (!scratch.empty()) return scratch;
    struct stat st;
    // /dev/shm is kept in memory on Linux, which spares the disk a write per input.
    std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/sonolyx_fuzz_XXXXXX";
    if (!mkdtemp(&pattern[0])) fuzz_check_failed("mkdtemp", __FILE__, __LINE__);
    scratch = pattern;
    std::atexit(remove_scratch);
    if (chdir(scratch.c_str()) != 0) fuzz_check_failed("chdir", __FILE__, __LINE__);
    return scratch;
}

void write_whole_file(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    // An empty input skips fwrite and leaves an empty file.
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(std::fclose(file) == 0);
}

void start_headless_toolkit() {
    static bool started = false;
    if (started) return;
    setenv("SONOLYX_HEADLESS", "1", 1);
    // The last 0 keeps a driver already set in the environment, while the line above overrides.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    init_toolkit(0, 0);
    started = true;
}

// The stream works on the caller's bytes without a copy: they must outlive it, and the mode must
// not write.
FILE* open_bytes(const uint8_t* data, size_t size, const char* mode) {
    // Stands in as a valid buffer when the input is empty.
    static char empty[1];
    void* buffer = size ? const_cast<uint8_t*>(data) : (void*)empty;
    FILE* file = fmemopen(buffer, size, mode);
    FUZZ_CHECK(file != nullptr);
    return file;
}
