// Times real_fft against FFTW's real-to-complex transform in the same run.
//
// Every case copies the same random block into its input before each
// transform (ours works in place, so it needs a fresh block every time; FFTW
// gets the same copy to keep the two comparable); the copy alone is timed as
// well. Each case runs several times and the fastest run counts, since the
// machine may be shared; the table at the end gives the fastest time per
// transform of each case and the ratios of ours to FFTW's two planners.
#include "analysis/kernel/fft.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#if __has_include(<fftw3.h>)
#include <fftw3.h>
#define HAVE_FFTW 1
#else
#define HAVE_FFTW 0
#endif

static const int LENGTHS[] = {256, 512, 1024, 2048, 4096, 8192, 16384};
static const int REPETITIONS = 15;

// Fastest nanoseconds per iteration seen for each case and length, over
// every run long enough to trust.
static std::map<std::string, std::map<int, double>> fastest;

// The source block and the transform's block live in one allocation at a
// fixed distance. Where two separate allocations land is up to malloc, and
// some CPUs copy many times slower when the destination starts just past the
// source modulo 4096 (glibc's rep movsb on AMD Zen: 16 bytes apart costs 30x
// at 16384 doubles), which would time the copy instead of the transform.
struct Blocks {
    double* source = nullptr;
    double* block = nullptr;
};

static Blocks blocks_for(int n) {
    static std::map<int, Blocks> made;
    Blocks& b = made[n];
    if (b.source != nullptr) return b;
    // Source, 1 KiB gap, block of FFT_MAX_LENGTH doubles as every caller has.
    const size_t gap = 1024 / sizeof(double);
    const size_t count = FFT_MAX_LENGTH + gap + FFT_MAX_LENGTH;
    void* memory = std::aligned_alloc(64, count * sizeof(double));
    if (memory == nullptr) {
        std::fprintf(stderr, "out of memory\n");
        std::exit(1);
    }
    b.source = static_cast<double*>(memory);
    b.block = b.source + FFT_MAX_LENGTH + gap;
    std::mt19937 gen(12345u);
    std::uniform_real_distribution<double> dist(-32768.0, 32767.0);
    for (int i = 0; i < n; i++) b.source[i] = dist(gen);
    return b;
}

static void note_run(const std::string& name, int n, std::chrono::steady_clock::duration elapsed,
                     benchmark::IterationCount iterations) {
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
    if (ns < 1e7 || iterations == 0) return;
    const double per = ns / static_cast<double>(iterations);
    auto& slot = fastest[name];
    if (slot.count(n) == 0 || per < slot[n]) slot[n] = per;
}

static void bm_copy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Blocks b = blocks_for(n);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(b.block, b.source, n * sizeof(double));
        benchmark::DoNotOptimize(b.block);
        benchmark::ClobberMemory();
    }
    note_run("copy", n, std::chrono::steady_clock::now() - start, state.iterations());
}

static void bm_real_fft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Blocks b = blocks_for(n);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(b.block, b.source, n * sizeof(double));
        real_fft(n, b.block);
        benchmark::DoNotOptimize(b.block);
        benchmark::ClobberMemory();
    }
    note_run("real_fft", n, std::chrono::steady_clock::now() - start, state.iterations());
}

static void bm_window_and_fft(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Blocks b = blocks_for(n);
    const double mean = compute_window_mean(n, WINDOW_RAISED_COS);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(b.block, b.source, n * sizeof(double));
        apply_window_weights(b.block, n, WINDOW_RAISED_COS, mean);
        real_fft(n, b.block);
        benchmark::DoNotOptimize(b.block);
        benchmark::ClobberMemory();
    }
    note_run("window+fft", n, std::chrono::steady_clock::now() - start, state.iterations());
}

#if HAVE_FFTW
// One plan per length and planner flag, made before the first timed run. The
// plan reads the same block ours transforms, so both copy to the same place.
static fftw_plan fftw_plan_for(int n, unsigned flags) {
    static std::map<std::pair<int, unsigned>, fftw_plan> plans;
    fftw_plan& plan = plans[{n, flags}];
    if (plan == nullptr) {
        fftw_complex* out = fftw_alloc_complex(n / 2 + 1);
        plan = fftw_plan_dft_r2c_1d(n, blocks_for(n).block, out, flags);
    }
    return plan;
}

static void run_fftw(benchmark::State& state, unsigned flags, const char* name) {
    const int n = static_cast<int>(state.range(0));
    const Blocks b = blocks_for(n);
    const fftw_plan plan = fftw_plan_for(n, flags);
    if (plan == nullptr) {
        state.SkipWithError("no FFTW plan");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(b.block, b.source, n * sizeof(double));
        fftw_execute(plan);
        benchmark::ClobberMemory();
    }
    note_run(name, n, std::chrono::steady_clock::now() - start, state.iterations());
}

static void bm_fftw_estimate(benchmark::State& state) {
    run_fftw(state, FFTW_ESTIMATE, "fftw_estimate");
}

static void bm_fftw_measure(benchmark::State& state) {
    run_fftw(state, FFTW_MEASURE, "fftw_measure");
}
#endif

static void add_lengths(benchmark::internal::Benchmark* b) {
    for (int n : LENGTHS) b->Arg(n);
    b->Repetitions(REPETITIONS)->ReportAggregatesOnly(true);
}

BENCHMARK(bm_copy)->Apply(add_lengths);
BENCHMARK(bm_real_fft)->Apply(add_lengths);
BENCHMARK(bm_window_and_fft)->Apply(add_lengths);
#if HAVE_FFTW
BENCHMARK(bm_fftw_estimate)->Apply(add_lengths);
BENCHMARK(bm_fftw_measure)->Apply(add_lengths);
#endif

static double lookup(const char* name, int n) {
    const auto it = fastest.find(name);
    if (it == fastest.end() || it->second.count(n) == 0) return 0.0;
    return it->second.at(n);
}

static double ratio(double a, double b) { return a > 0 && b > 0 ? a / b : 0.0; }

static void print_table() {
    std::printf(
        "\nFastest ns per transform of %d runs, each including the copy of the input block\n",
        REPETITIONS);
    std::printf("%6s %8s %9s %9s %9s %9s %9s %11s\n", "N", "copy", "real_fft", "fftw_est",
                "fftw_meas", "ours/est", "ours/meas", "window+fft");
    for (int n : LENGTHS) {
        const double ours = lookup("real_fft", n);
        const double est = lookup("fftw_estimate", n);
        const double meas = lookup("fftw_measure", n);
        std::printf("%6d %8.1f %9.1f %9.1f %9.1f %9.2f %9.2f %11.1f\n", n, lookup("copy", n), ours,
                    est, meas, ratio(ours, est), ratio(ours, meas), lookup("window+fft", n));
    }
}

int main(int argc, char** argv) {
    // Repetitions of all cases run in random order, so a change in the
    // machine's load falls on ours and FFTW's alike; options given on the
    // command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char min_time[] = "--benchmark_min_time=0.05";
    args.insert(args.begin() + 1, {interleave, min_time});
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_table();
    return 0;
}
