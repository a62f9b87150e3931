// Worker threads for work that splits into independent pieces: a paint's
// pixel columns, a plot's stretches of samples. The calling thread hands
// out the pieces, keeps the event loop's promises meanwhile (a periodic
// call of its own, which may ask the workers to stop), and returns when
// every piece started has finished.
#pragma once

#include <atomic>
#include <functional>

// The number of threads the pool uses: SONOLYX_THREADS when it holds a
// positive number (at most the hardware's count, which it caps), otherwise
// the hardware's count; at least 1. set_worker_threads overrides both.
int worker_threads();
// A count of threads for the pool from now on (tests, benchmarks); 0 goes
// back to SONOLYX_THREADS and the hardware. Larger than the hardware's
// count is allowed here, so tests can run odd counts on any machine.
void set_worker_threads(int count);

// The threads worth starting for `work` units of it when each thread should
// have at least `least` units: worker_threads(), but no more than work /
// least and at least 1. A count given to set_worker_threads is taken as it
// is, so tests can run small work on many threads.
int threads_for_work(double work, double least);

// Set by the calling thread when its periodic call asks for a stop; pieces
// that have not started are left out, and a piece that runs long should
// look at it now and then and return early.
struct WorkStop {
    std::atomic<bool> requested{false};
    bool stopped() const { return requested.load(std::memory_order_relaxed); }
};

struct ParallelFor {
    long begin = 0, end = 0;  // the indices [begin, end)
    long grain = 1;           // indices per piece (the last may hold fewer)
    int threads = 1;          // threads to use; 1 runs every piece here, in order
    // Called on the calling thread as soon as the threads have started,
    // then every period_ms while pieces run, and once after the last has
    // finished; true asks for a stop. May be empty.
    std::function<bool()> meanwhile;
    int period_ms = 4;
};

// Runs body(lo, hi, worker) for pieces [lo, hi) covering [begin, end) in
// increasing order of lo as threads come free; worker is 0 .. threads - 1,
// and no two pieces run on the same worker at once. With one thread the
// pieces run on the calling thread one after another and `meanwhile` is
// called after each. Returns false when a stop was asked for.
bool parallel_for(const ParallelFor& work, const std::function<void(long, long, int)>& body,
                  WorkStop* stop = nullptr);
