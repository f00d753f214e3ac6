#pragma once
// A few worker threads that rasterise pictures side by side: a batch of jobs is shared between
// them and the calling thread, and run() returns when every job of it is done; or the batch is
// begun in the background (begin()) and the caller joins in when it needs the results (finish()).
// The jobs touch no renderer (each makes a surface of its own); what they make is taken on by the
// caller's thread. Without threads (a browser page built without them, a single core) the jobs are
// done by the caller, in run() or in finish().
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
    void run(std::vector<std::function<void()>> jobs);
    // Hands the jobs to the workers and returns at once; a batch begun before is finished first.
    void begin(std::vector<std::function<void()>> jobs);
    // Helps with what is left of the batch and returns when every job of it is done.
    void finish();
    bool busy() const { return m_busy; }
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
    std::vector<std::function<void()>> m_jobs;
    std::size_t m_next = 0, m_running = 0;
    bool m_busy = false;  // a batch was begun and not yet finished (the caller's thread only)
    bool m_stop = false;
};

}  // namespace qe
