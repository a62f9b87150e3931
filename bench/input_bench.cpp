// Cost of the checks a long paint makes for a waiting key. Headless they
// touch no window system; with a display (DISPLAY set and SONOLYX_HEADLESS
// unset) the live variants include the periodic pumping of X events.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/dos.h"
#include "toolkit/events.h"

static void BM_KbhitHeadless(benchmark::State& state) {
    display_set_headless(true);
    for (auto _ : state) benchmark::DoNotOptimize(kbhit());
}
BENCHMARK(BM_KbhitHeadless);

static void BM_KeyPendingHeadless(benchmark::State& state) {
    display_set_headless(true);
    for (auto _ : state) benchmark::DoNotOptimize(key_pending());
}
BENCHMARK(BM_KeyPendingHeadless);

static bool open_live_display() {
    static int opened = -1;
    if (opened < 0) {
        const char* headless = std::getenv("SONOLYX_HEADLESS");
        bool wanted = std::getenv("DISPLAY") && !(headless && headless[0] == '1');
        display_set_headless(false);
        opened = wanted && display_open() ? 1 : 0;
    }
    return opened == 1;
}

static void BM_KeyPendingLive(benchmark::State& state) {
    if (!open_live_display()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(key_pending());
}
BENCHMARK(BM_KeyPendingLive);

BENCHMARK_MAIN();
