// What a long session script costs once it is loaded: heap bytes a step
// kept by script_load, beside what the same steps cost as records holding a
// file name string each (one record per step in a growing vector), and the
// time to parse.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/script.h"

// ---- Live heap bytes, counted by the global allocation operators ----

static long long live_bytes = 0;

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    live_bytes += (long long)malloc_usable_size(p);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    live_bytes -= (long long)malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

// About 5 MB of the lines a recorded session holds, with every kind of step.
static std::string long_script() {
    std::string text;
    for (int i = 0; text.size() < 5000000; i++) {
        text += "move " + std::to_string(i % 640) + " " + std::to_string(i % 480) + "\n";
        text += "click 121 26\ntype x.wav\nkey Enter\n";
        text += "drag 10 10 200 100 right\nshift on\nshift off\n";
        if (i % 100 == 0) text += "shot shot" + std::to_string(i) + ".png\n";
    }
    return text;
}

// The records the steps used to be: a step with its own file name string.
struct RecordStep {
    int kind;
    int x, y;
    int value;
    bool on;
    std::string file;
};

static void BM_ScriptLoad(benchmark::State& state) {
    std::string text = long_script();
    double kept = 0;
    for (auto _ : state) {
        std::string error;
        state.PauseTiming();
        script_load("", &error);  // the last run's steps go
        long long before = live_bytes;
        state.ResumeTiming();
        if (!script_load(text, &error)) state.SkipWithError(error.c_str());
        kept = (double)(live_bytes - before);
    }
    int steps = script_steps_left();
    state.counters["steps"] = steps;
    state.counters["bytes_per_step"] = kept / steps;
    state.counters["text_bytes_per_step"] = (double)text.size() / steps;
}
BENCHMARK(BM_ScriptLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    std::string text = long_script();
    std::string error;
    script_load("", &error);
    long long before = live_bytes;
    if (!script_load(text, &error)) {
        std::fprintf(stderr, "script_load: %s\n", error.c_str());
        return 1;
    }
    long long compact = live_bytes - before;
    int steps = script_steps_left();

    before = live_bytes;
    {
        std::vector<RecordStep> records;
        for (int i = 0; i < steps; i++) records.push_back(RecordStep{0, 0, 0, 0, false, ""});
        long long record_bytes = live_bytes - before;
        std::printf("script of %zu bytes, %d steps\n", text.size(), steps);
        std::printf("bytes a step kept:  one-word steps %.2f   records %.2f   ratio %.1f\n",
                    (double)compact / steps, (double)record_bytes / steps,
                    (double)record_bytes / (double)compact);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
