// Times real_fft against FFTW's real-to-complex transform in the same run.
//
// Every case copies the same random block into its input before each
// transform (ours works in place, so it needs a fresh block every time; FFTW
// gets the same copy to keep the two comparable); the copy alone is timed as
// well. After the runs a table gives the fastest time per transform of each
// case and the ratio ours / FFTW.
#include "analysis/fft.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

static const int LENGTHS[] = {256, 1024, 4096, 16384};

// Fastest nanoseconds per iteration seen for each case and length, over
// every run long enough to trust.
static std::map<std::string, std::map<int, double>> fastest;

static std::vector<double> random_source(int n)
{
    std::mt19937 gen(12345u);
    std::uniform_real_distribution<double> dist(-32768.0, 32767.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = dist(gen);
    return x;
}

static void note_run(const std::string& name, int n, std::chrono::steady_clock::duration elapsed,
                     benchmark::IterationCount iterations)
{
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
    if (ns < 1e7 || iterations == 0)
        return;
    const double per = ns / static_cast<double>(iterations);
    auto& slot = fastest[name];
    if (slot.count(n) == 0 || per < slot[n])
        slot[n] = per;
}

static void bm_copy(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> source = random_source(n);
    std::vector<double> block(FFT_MAX_LENGTH);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), n * sizeof(double));
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    note_run("copy", n, std::chrono::steady_clock::now() - start, state.iterations());
}

static void bm_real_fft(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> source = random_source(n);
    std::vector<double> block(FFT_MAX_LENGTH);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), n * sizeof(double));
        real_fft(n, block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    note_run("real_fft", n, std::chrono::steady_clock::now() - start, state.iterations());
}

static void bm_window_and_fft(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> source = random_source(n);
    std::vector<double> block(FFT_MAX_LENGTH);
    const double mean = compute_window_mean(n, WINDOW_RAISED_COS);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), n * sizeof(double));
        apply_window_weights(block.data(), n, WINDOW_RAISED_COS, mean);
        real_fft(n, block.data());
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    note_run("window+fft", n, std::chrono::steady_clock::now() - start, state.iterations());
}

#if HAVE_FFTW
// One plan per length and planner flag, made before the first timed run.
struct FftwCase {
    double* in = nullptr;
    fftw_complex* out = nullptr;
    fftw_plan plan = nullptr;
};

static FftwCase& fftw_case(int n, unsigned flags)
{
    static std::map<std::pair<int, unsigned>, FftwCase> cases;
    FftwCase& c = cases[{n, flags}];
    if (c.plan == nullptr) {
        c.in = fftw_alloc_real(n);
        c.out = fftw_alloc_complex(n / 2 + 1);
        c.plan = fftw_plan_dft_r2c_1d(n, c.in, c.out, flags);
    }
    return c;
}

static void run_fftw(benchmark::State& state, unsigned flags, const char* name)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> source = random_source(n);
    FftwCase& c = fftw_case(n, flags);
    if (c.plan == nullptr) {
        state.SkipWithError("no FFTW plan");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::memcpy(c.in, source.data(), n * sizeof(double));
        fftw_execute(c.plan);
        benchmark::DoNotOptimize(c.out);
        benchmark::ClobberMemory();
    }
    note_run(name, n, std::chrono::steady_clock::now() - start, state.iterations());
}

static void bm_fftw_estimate(benchmark::State& state)
{
    run_fftw(state, FFTW_ESTIMATE, "fftw_estimate");
}

static void bm_fftw_measure(benchmark::State& state)
{
    run_fftw(state, FFTW_MEASURE, "fftw_measure");
}
#endif

static void add_lengths(benchmark::internal::Benchmark* b)
{
    for (int n : LENGTHS)
        b->Arg(n);
}

BENCHMARK(bm_copy)->Apply(add_lengths);
BENCHMARK(bm_real_fft)->Apply(add_lengths);
BENCHMARK(bm_window_and_fft)->Apply(add_lengths);
#if HAVE_FFTW
BENCHMARK(bm_fftw_estimate)->Apply(add_lengths);
BENCHMARK(bm_fftw_measure)->Apply(add_lengths);
#endif

static double lookup(const char* name, int n)
{
    const auto it = fastest.find(name);
    if (it == fastest.end() || it->second.count(n) == 0)
        return 0.0;
    return it->second.at(n);
}

static void print_table()
{
    std::printf("\nFastest ns per transform (each including the copy of the input block)\n");
    std::printf("%6s %9s %9s %11s %11s %10s %10s %11s\n", "N", "copy", "real_fft", "fftw_est",
                "fftw_meas", "ours/est", "ours/meas", "window+fft");
    for (int n : LENGTHS) {
        const double ours = lookup("real_fft", n);
        const double est = lookup("fftw_estimate", n);
        const double meas = lookup("fftw_measure", n);
        std::printf("%6d %9.1f %9.1f %11.1f %11.1f %10.2f %10.2f %11.1f\n", n, lookup("copy", n),
                    ours, est, meas, est > 0 ? ours / est : 0.0, meas > 0 ? ours / meas : 0.0,
                    lookup("window+fft", n));
    }
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_table();
    return 0;
}
