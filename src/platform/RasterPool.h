#pragma once
// A few worker threads that rasterise pictures side by side: a batch of jobs is shared between
// them and the calling thread, and run() returns when every job of it is done. The jobs touch no
// renderer (each makes a surface of its own); what they make is taken on by the caller's thread.
// Without threads (a browser page built without them, a single core) run() does the jobs itself.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qe {

class RasterPool {
public:
    // `threads` workers besides the caller; kAuto: the cores but one, at most four.
    static constexpr int kAuto = -1;
    explicit RasterPool(int threads = kAuto);
    ~RasterPool();
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    int workers() const { return int(m_threads.size()); }
    // Runs every job (in any order, on any of the threads) and returns when all are done.
    void run(const std::vector<std::function<void()>>& jobs);
    // Gives back to the system the memory the workers' jobs used and freed (the C library keeps a
    // heap for each thread, which would otherwise stay as large as their busiest moment).
    void release();

private:
    void work();
    // Takes and runs jobs of the current batch until none is left.
    void drain(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::vector<std::function<void()>>* m_jobs = nullptr;
    std::size_t m_next = 0, m_running = 0;
    bool m_stop = false;
};

}  // namespace qe
