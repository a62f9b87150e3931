// Reading a one-minute 44.1 kHz mono file of each sample format through
// read_samples, in the waveform's block size, as every plot reads it: the
// time a whole file takes and the samples a second, best of the runs; and
// files of 2, 6 and 8 channels of the same length, as the mix and as one
// channel, against the mono file of their format. The file stays in the
// page cache, so this is the decoding and the copies out of the cache, not
// the disk.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/base/signal.h"

namespace {

// Measures read_samples over files that hold the same signal in different encodings. One index
// ties the parts together: the benchmark's argument k picks the CASES entry, its file in paths and
// its slot in best_ms. bm_read has the files made on its first call, sets the signal globals for
// its format and reads from the first sample to the end. main then prints the table from best_ms
// and deletes the files.
const unsigned long SAMPLES = 60 * 44100;
const int BLOCK = 16384;
const unsigned long HEADER = 44;

struct Case {
    const char* what;
    int width;
    SampleFormat format;
    int channels, choice;
    int mono;  // the mono case of the same format
};

const Case CASES[] = {
    {"8-bit PCM", 1, SAMPLE_PCM, 1, CHANNEL_MIX, 0},
    {"16-bit PCM", 2, SAMPLE_PCM, 1, CHANNEL_MIX, 1},
    {"24-bit PCM", 3, SAMPLE_PCM, 1, CHANNEL_MIX, 2},
    {"32-bit PCM", 4, SAMPLE_PCM, 1, CHANNEL_MIX, 3},
    {"float32", 4, SAMPLE_FLOAT, 1, CHANNEL_MIX, 4},
    {"float64", 8, SAMPLE_FLOAT, 1, CHANNEL_MIX, 5},
    {"16-bit 2ch mix", 2, SAMPLE_PCM, 2, CHANNEL_MIX, 1},
    {"16-bit 2ch ch2", 2, SAMPLE_PCM, 2, 2, 1},
    {"16-bit 6ch mix", 2, SAMPLE_PCM, 6, CHANNEL_MIX, 1},
    {"16-bit 8ch ch5", 2, SAMPLE_PCM, 8, 5, 1},
    {"24-bit 2ch mix", 3, SAMPLE_PCM, 2, CHANNEL_MIX, 2},
    {"float32 2ch mix", 4, SAMPLE_FLOAT, 2, CHANNEL_MIX, 4},
};
const int CASE_COUNT = sizeof CASES / sizeof CASES[0];

std::string folder;
std::string paths[CASE_COUNT];
double best_ms[CASE_COUNT];

// The samples of a tone with noise, full scale 1, stored in one format.
void store(const Case& c, double x, unsigned char* out) {
    if (c.format == SAMPLE_FLOAT) {
        if (c.width == 4) {
            float narrow = (float)x;
            std::memcpy(out, &narrow, 4);
        } else {
            std::memcpy(out, &x, 8);
        }
        return;
    }
    if (c.width == 1) {
        // 8-bit samples are unsigned around 128: -1 gives 1, 0 gives 128 and 1 gives 255.
        out[0] = (unsigned char)(128 + (int)(x * 127));
        return;
    }
    // Scaled to the largest positive value, so 0.5 in 16 bits gives 16383 after truncation. 1LL is
    // needed because the 32-bit case shifts by 31, too far for an int.
    int64_t v = (int64_t)(x * (double)((1LL << (8 * c.width - 1)) - 1));
    for (int i = 0; i < c.width; i++) out[i] = (unsigned char)(((uint64_t)v >> (8 * i)) & 0xff);
}

// Only the samples matter here: the header's bytes are never read.
bool write_file(const Case& c, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    unsigned long frame = (unsigned long)(c.width * c.channels);
    std::vector<unsigned char> bytes(HEADER + SAMPLES * frame, 0);
    uint32_t noise = 7;
    for (unsigned long n = 0; n < SAMPLES; n++) {
        for (int k = 0; k < c.channels; k++) {
            noise = noise * 1664525u + 1013904223u;
            double x = 0.6 * std::sin(0.031 * (double)n * (k + 1)) +
                       0.2 * ((double)(noise >> 16) / 65536.0 - 0.5);
            store(c, x, &bytes[HEADER + n * frame + (unsigned long)(k * c.width)]);
        }
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool set_up() {
    if (!folder.empty()) return true;
    char name[] = "/tmp/sample_read_bench.XXXXXX";
    if (!mkdtemp(name)) return false;
    folder = name;
    for (int i = 0; i < CASE_COUNT; i++) {
        paths[i] = folder + "/" + std::to_string(i) + ".wav";
        if (!write_file(CASES[i], paths[i])) return false;
    }
    return true;
}

void tear_down() {
    if (folder.empty()) return;
    for (const std::string& path : paths) std::remove(path.c_str());
    rmdir(folder.c_str());
}

typedef std::chrono::steady_clock Clock;

void bm_read(benchmark::State& state) {
    int k = (int)state.range(0);
    const Case& c = CASES[k];
    state.SetLabel(c.what);
    if (!set_up()) {
        state.SkipWithError("can't write the files");
        return;
    }
    bytes_per_sample = (unsigned short)c.width;
    sample_format = c.format;
    channels = (unsigned short)c.channels;
    channel_choice = c.choice;
    data_offset = HEADER;
    sample_count = SAMPLES;
    static short block[BLOCK];
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        SampleStream stream;
        stream.file = std::fopen(paths[k].c_str(), "rb");
        seek_samples(&stream, 1);
        long long sum = 0;
        unsigned long read = 0;
        int got;
        while ((got = read_samples(&stream, block, BLOCK)) > 0) {
            sum += block[got - 1];
            read += (unsigned long)got;
        }
        close_samples(&stream);
        benchmark::DoNotOptimize(sum);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (read != SAMPLES) {
            state.SkipWithError("short read");
            break;
        }
        state.SetIterationTime(ms / 1000);
        if (best_ms[k] == 0 || ms < best_ms[k]) best_ms[k] = ms;
    }
}
BENCHMARK(bm_read)
    ->DenseRange(0, CASE_COUNT - 1)
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nA one-minute file (%lu samples) through read_samples, best of the runs:\n",
                SAMPLES);
    std::printf("%-16s %10s %14s %12s %10s\n", "format", "ms", "Msamples/s", "ns/sample", "/ mono");
    for (int k = 0; k < CASE_COUNT; k++)
        if (best_ms[k] > 0)
            std::printf("%-16s %10.2f %14.1f %12.2f %10.2f\n", CASES[k].what, best_ms[k],
                        (double)SAMPLES / best_ms[k] / 1000, best_ms[k] * 1e6 / (double)SAMPLES,
                        best_ms[CASES[k].mono] > 0 ? best_ms[k] / best_ms[CASES[k].mono] : 0.0);
    tear_down();
    benchmark::Shutdown();
    return 0;
}
