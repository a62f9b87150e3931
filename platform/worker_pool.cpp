// The threads are started on first use and then kept, parked on a
// condition variable between calls: starting a dozen threads costs about a
// millisecond on a virtual machine, more than a short paint, while waking
// parked ones costs a tenth of that. Parked threads use no processor time.
// They are never joined: they sleep until the process ends, and the pool's
// state is never destroyed under them.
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

// One call's pieces, as the pool's threads see them.
struct Job {
    const std::function<void(long, long, int)>* body = nullptr;
    long begin = 0, end = 0, grain = 1, pieces = 0;
    int threads = 0;  // pool threads 0 .. threads - 1 take part
    WorkStop* stop = nullptr;
    std::atomic<long> next{0};
};

struct Pool {
    std::mutex lock;
    std::condition_variable wake, finished;
    long generation = 0;  // one more for every call
    int running = 0;      // threads of this call still at work
    int started = 0;      // threads the pool has
    Job job;
    std::mutex calls;  // one call at a time
};

// Never destroyed, so that parked threads never wait on a destroyed
// condition variable while the process ends.
Pool& pool() {
    static Pool* the_pool = new Pool;
    return *the_pool;
}

thread_local bool in_pool_thread = false;

void take_pieces(Job& job, int index) {
    for (;;) {
        if (job.stop->stopped()) break;
        const long piece = job.next.fetch_add(1);
        if (piece >= job.pieces) break;
        const long lo = job.begin + piece * job.grain;
        (*job.body)(lo, std::min(job.end, lo + job.grain), index);
    }
}

void pool_thread(int index) {
    in_pool_thread = true;
    Pool& p = pool();
    long seen = 0;
    std::unique_lock<std::mutex> hold(p.lock);
    for (;;) {
        p.wake.wait(hold, [&] { return p.generation != seen; });
        seen = p.generation;
        if (index >= p.job.threads) continue;
        hold.unlock();
        take_pieces(p.job, index);
        hold.lock();
        if (--p.running == 0) p.finished.notify_all();
    }
}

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
    int threads = (int)std::max(1L, std::min<long>(work.threads, pieces));
    // A call from inside a piece runs on its own thread.
    if (in_pool_thread) threads = 1;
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

    Pool& p = pool();
    std::lock_guard<std::mutex> one_call(p.calls);
    {
        std::lock_guard<std::mutex> hold(p.lock);
        while (p.started < threads) {
            std::thread(pool_thread, p.started).detach();
            p.started++;
        }
        p.job.body = &body;
        p.job.begin = work.begin;
        p.job.end = work.end;
        p.job.grain = grain;
        p.job.pieces = pieces;
        p.job.threads = threads;
        p.job.stop = stop;
        p.job.next.store(0);
        p.running = threads;
        p.generation++;
    }
    p.wake.notify_all();
    {
        std::unique_lock<std::mutex> hold(p.lock);
        const auto period = std::chrono::milliseconds(std::max(1, work.period_ms));
        while (p.running > 0) {
            hold.unlock();
            ask();
            hold.lock();
            p.finished.wait_for(hold, period, [&] { return p.running == 0; });
        }
    }
    ask();
    return !stop->stopped();
}
