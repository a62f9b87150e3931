// What every fuzz target shares: the libFuzzer entry points, a check that
// fails loudly, and a scratch folder for the parsers that read files by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Aborts with the failed condition: libFuzzer keeps the input as a finding,
// a replay fails its test.
#define FUZZ_CHECK(condition)                                                \
    do {                                                                     \
        if (!(condition)) fuzz_check_failed(#condition, __FILE__, __LINE__); \
    } while (0)

[[noreturn]] void fuzz_check_failed(const char* condition, const char* file, int line);

// A fresh folder of this process's own (in memory where /dev/shm exists),
// made the current folder; removed at exit.
const std::string& enter_scratch_folder();

// Writes `size` bytes to `path`; aborts when it can't.
void write_whole_file(const std::string& path, const uint8_t* data, size_t size);

// The headless toolkit, started once: no window, no sound.
void start_headless_toolkit();

// The input as a read-only C stream (mode "r" or "rb"); never null.
FILE* open_bytes(const uint8_t* data, size_t size, const char* mode);
