// The worker pool: every index once, on as many threads as asked for and
// never more, call after call and in calls made inside a piece, stopped
// by the calling thread's periodic call, and the thread count from
// SONOLYX_THREADS.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/worker_pool.h"

namespace {

// The cases include a range that does not start at 0, more threads than indexes, and an empty
// range, for which parallel_for still returns true.
TEST(WorkerPool, EveryIndexOnceOnAtMostTheThreadsAskedFor) {
    const struct {
        long begin, end, grain;
        int threads;
    } cases[] = {
        {0, 1000, 1, 1}, {0, 1000, 7, 2}, {5, 1003, 13, 7}, {0, 3, 1, 8}, {10, 10, 4, 4},
    };
    for (const auto& c : cases) {
        // There is one counter more than the range needs: hits[c.end] and those below begin must
        // stay 0, which shows a piece that runs past either end.
        std::vector<std::atomic<int>> hits((size_t)(c.end + 1));
        std::mutex lock;
        std::set<int> workers;
        std::atomic<int> at_once{0}, most{0};
        ParallelFor work;
        work.begin = c.begin;
        work.end = c.end;
        work.grain = c.grain;
        work.threads = c.threads;
        ASSERT_TRUE(parallel_for(work, [&](long lo, long hi, int worker) {
            int now = ++at_once;
            int seen = most.load();
            // Raises most to now unless another thread has already recorded as much. A failed
            // exchange loads the current value into seen, so the comparison is made afresh; a
            // plain store could overwrite a higher count.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            EXPECT_LE(hi - lo, c.grain);
            for (long i = lo; i < hi; i++) hits[(size_t)i]++;
            {
                std::lock_guard<std::mutex> hold(lock);
                workers.insert(worker);
            }
            // Without the pause a piece could be over before another thread starts, and at_once
            // would seldom show threads running together.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
            --at_once;
        }));
        for (long i = 0; i <= c.end; i++)
            EXPECT_EQ(i >= c.begin && i < c.end ? 1 : 0, hits[(size_t)i].load()) << "index " << i;
        EXPECT_LE(most.load(), c.threads);
        for (int w : workers) {
            // Worker numbers stay within 0 to threads - 1, so a body can use them to index an
            // array with one entry per thread.
            EXPECT_GE(w, 0);
            EXPECT_LT(w, c.threads);
        }
    }
}

// The pool's threads are kept from call to call: calls one after another
// with more threads and fewer, and a piece that hands out work of its own
// (which then runs on the piece's thread), each cover every index once.
TEST(WorkerPool, CallsAfterCallsAndCallsInsidePieces) {
    for (int threads : {4, 2, 9, 3}) {
        std::vector<std::atomic<int>> hits(64 * 64);
        ParallelFor outer;
        outer.end = 64;
        outer.threads = threads;
        // The body uses lo alone, so it relies on the default grain handing out one index at a
        // time. Counters run up to 63 * 64 + 63 = 4095, the last one.
        ASSERT_TRUE(parallel_for(outer, [&](long lo, long, int) {
            ParallelFor inner;
            inner.end = 64;
            inner.grain = 5;
            inner.threads = threads;
            std::thread::id mine = std::this_thread::get_id();
            EXPECT_TRUE(parallel_for(inner, [&](long a, long b, int worker) {
                EXPECT_EQ(0, worker);
                EXPECT_EQ(mine, std::this_thread::get_id());
                for (long i = a; i < b; i++) hits[(size_t)(lo * 64 + i)]++;
            }));
        }));
        for (size_t i = 0; i < hits.size(); i++)
            ASSERT_EQ(1, hits[i].load()) << threads << " threads, index " << i;
    }
}

TEST(WorkerPool, TheCallingThreadStopsTheWork) {
    for (int threads : {1, 3}) {
        std::atomic<long> done{0};
        int calls = 0;
        ParallelFor work;
        work.end = 100000;
        work.threads = threads;
        work.period_ms = 1;
        // Returning true asks for the stop, here at the third call. A plain int is enough for
        // calls because this runs on the calling thread, while done is shared by the workers.
        work.meanwhile = [&] { return ++calls >= 3; };
        WorkStop stop;
        EXPECT_FALSE(parallel_for(
            work,
            [&](long, long, int) {
                done++;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            },
            &stop));
        EXPECT_TRUE(stop.stopped());
        EXPECT_GE(calls, 3);
        // Unstopped, 100000 pieces of 200 microseconds would take 20 seconds on one thread. Three
        // periods of 1 ms are time for about 15 pieces a thread, so 1000 leaves room for a slow
        // machine.
        EXPECT_LT(done.load(), 1000) << threads << " threads";
    }
}

TEST(WorkerPool, ThreadCountFromTheEnvironment) {
    // hardware_concurrency may return 0 when the number is not known; one thread is expected then.
    const int hardware = (int)std::max(1u, std::thread::hardware_concurrency());
    // 0 takes back a count set by the program, which would otherwise win over the environment
    // variable.
    set_worker_threads(0);
    const struct {
        const char* text;
        int expected;
    } cases[] = {{"1", 1},
                 {"2", std::min(2, hardware)},
                 {"100000", hardware},
                 {"0", hardware},
                 {"-3", hardware},
                 {"x", hardware},
                 {"", hardware}};
    for (const auto& c : cases) {
        setenv("SONOLYX_THREADS", c.text, 1);
        EXPECT_EQ(c.expected, worker_threads()) << "SONOLYX_THREADS=" << c.text;
    }
    unsetenv("SONOLYX_THREADS");
    EXPECT_EQ(hardware, worker_threads());
    // One thread for each full 100 of work: 10 has none but still gets one thread, 350 gets three,
    // and 1e12 is held at the hardware's count.
    EXPECT_EQ(1, threads_for_work(10, 100));
    EXPECT_EQ(std::min(3, hardware), threads_for_work(350, 100));
    EXPECT_EQ(hardware, threads_for_work(1e12, 100));
    set_worker_threads(7);
    EXPECT_EQ(7, worker_threads());
    // A count set by the program is neither cut to the hardware nor lowered for small work.
    EXPECT_EQ(7, threads_for_work(10, 100));
    set_worker_threads(0);
    EXPECT_EQ(hardware, worker_threads());
}

}  // namespace
