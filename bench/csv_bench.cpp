// "W" over the spectrogram and over the waveform of a 10-minute 44.1 kHz
// 16-bit file, headless: the spectrogram at N 256, Shift step 128, over the
// whole band (206,719 rows of 129 bins), and every sample of the waveform
// (26,460,000 rows). Each is timed once, with the growth of the peak memory
// while it runs, and set against writing the same number of bytes in one
// fwrite of a ready buffer: the cost of making the text.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/spectrogram_csv.h"
#include "app/base/signal.h"
#include "app/base/windows.h"
#include "app/files_window.h"
#include "app/layout.h"
#include "app/wav/wav_samples.h"
#include "app/wav/wav_writer.h"
#include "app/waveform/waveform_csv.h"
#include "platform/display.h"
#include "platform/host_input.h"
#include "toolkit/events.h"

namespace {

const int RATE = 44100, SECONDS = 600;

bool write_test_file(const char* name) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    const unsigned long samples = (unsigned long)RATE * SECONDS;
    unsigned char header[WAV_HEADER_SIZE];
    make_wav_header(header, samples, 2, RATE);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    std::vector<double> x(RATE);
    std::vector<unsigned char> data(2 * (size_t)RATE);
    std::srand(7);
    for (int s = 0; s < SECONDS && ok; s++) {
        for (int i = 0; i < RATE; i++)
            x[(size_t)i] =
                9000 * std::sin(0.031 * i) + 3000 * std::sin(0.77 * i) + std::rand() % 200;
        encode_samples(x.data(), RATE, 2, data.data());
        ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    }
    return std::fclose(f) == 0 && ok;
}

long peak_kib() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long long file_bytes(const char* name) {
    FILE* f = std::fopen(name, "rb");
    if (!f) return -1;
    std::fseek(f, 0, SEEK_END);
    long long size = std::ftell(f);
    std::fclose(f);
    return size;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One fwrite of `bytes` ready bytes into a new file, in seconds.
double plain_write_seconds(long long bytes) {
    std::vector<char> block((size_t)bytes, '7');
    auto start = std::chrono::steady_clock::now();
    FILE* f = std::fopen("plain.bin", "wb");
    if (!f) return -1;
    std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
    double s = seconds_since(start);
    std::remove("plain.bin");
    return s;
}

struct Result {
    const char* what;
    double seconds;
    long grown_kib;
    long long bytes;
};

Result run(const char* what, void (*write)(), const char* file) {
    long before = peak_kib();
    auto start = std::chrono::steady_clock::now();
    write();
    Result r{what, seconds_since(start), peak_kib() - before, file_bytes(file)};
    std::remove(file);
    return r;
}

void print(const Result& r) {
    double plain = plain_write_seconds(r.bytes);
    std::printf("%-12s %8.3f s %10.1f MB %8.1f MB/s  peak memory +%ld KiB  text/plain write %.2f\n",
                r.what, r.seconds, r.bytes / 1e6, r.bytes / 1e6 / r.seconds, r.grown_kib,
                r.seconds / plain);
}

}  // namespace

int main() {
    char folder[] = "/tmp/csv_bench.XXXXXX";
    if (!mkdtemp(folder) || chdir(folder) != 0 || !write_test_file("bench.wav")) return 1;
    display_set_headless(true);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    style.text_window_capacity = 10000;
    init_toolkit(0, 0);
    create_layout();
    std::snprintf(files_file_name->text, LABEL_SIZE, "bench.wav");
    read_wav_file(files_read);
    if (!signal_loaded) return 1;
    sg_max_frequency->real_value = 22050;
    // Both writers run before the plain writes take their big buffers.
    Result spectrogram = run("spectrogram", write_spectrogram_csv, "spectrogram-0001.csv");
    Result waveform = run("waveform", write_waveform_csv, "waveform-0001.csv");
    print(spectrogram);
    print(waveform);
    std::remove("bench.wav");
    rmdir(folder);
    return 0;
}
