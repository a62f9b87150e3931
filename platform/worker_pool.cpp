// The threads of a parallel_for are started for the call and joined before
// it returns: a call costs some tens of microseconds per thread, which is
// nothing beside the paints that use it, and no thread outlives the work it
// was given.
#include "platform/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<int> chosen_threads{0};

int hardware_threads() {
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? (int)count : 1;
}

}  // namespace

int worker_threads() {
    int chosen = chosen_threads.load();
    if (chosen > 0) return chosen;
    int count = hardware_threads();
    if (const char* text = std::getenv("SONOLYX_THREADS")) {
        char* end = nullptr;
        long wanted = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && wanted > 0) count = (int)std::min<long>(wanted, count);
    }
    return std::max(1, count);
}

void set_worker_threads(int count) { chosen_threads.store(count > 0 ? count : 0); }

int threads_for_work(double work, double least) {
    const int count = worker_threads();
    if (chosen_threads.load() > 0 || !(least > 0)) return count;
    const double worth = work / least;
    return worth >= count ? count : worth > 1 ? (int)worth : 1;
}

bool parallel_for(const ParallelFor& work, const std::function<void(long, long, int)>& body,
                  WorkStop* stop) {
    WorkStop own_stop;
    if (!stop) stop = &own_stop;
    const long grain = std::max(1L, work.grain);
    const long pieces = work.end > work.begin ? (work.end - work.begin + grain - 1) / grain : 0;
    const int threads = (int)std::max(1L, std::min<long>(work.threads, pieces));
    auto ask = [&] {
        if (work.meanwhile && work.meanwhile()) stop->requested.store(true);
    };

    if (threads == 1) {
        for (long lo = work.begin; lo < work.end && !stop->stopped(); lo += grain) {
            body(lo, std::min(work.end, lo + grain), 0);
            ask();
        }
        return !stop->stopped();
    }

    std::atomic<long> next{0};
    std::mutex lock;
    std::condition_variable finished;
    int running = threads;
    auto worker = [&](int index) {
        for (;;) {
            if (stop->stopped()) break;
            long piece = next.fetch_add(1);
            if (piece >= pieces) break;
            long lo = work.begin + piece * grain;
            body(lo, std::min(work.end, lo + grain), index);
        }
        std::lock_guard<std::mutex> hold(lock);
        if (--running == 0) finished.notify_all();
    };
    std::vector<std::thread> pool;
    pool.reserve((size_t)threads);
    for (int i = 0; i < threads; i++) pool.emplace_back(worker, i);
    {
        std::unique_lock<std::mutex> hold(lock);
        const auto period = std::chrono::milliseconds(std::max(1, work.period_ms));
        while (running > 0) {
            hold.unlock();
            ask();
            hold.lock();
            finished.wait_for(hold, period, [&] { return running == 0; });
        }
    }
    for (std::thread& t : pool) t.join();
    ask();
    return !stop->stopped();
}
