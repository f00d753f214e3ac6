/*
 * Shares a batch of jobs between worker threads and the calling thread. begin() stores the batch
 * and wakes the workers, which take jobs through drain(); finish() drains along with them, then
 * waits for jobs still running. The mutex guards the job list and counters, while m_busy belongs
 * to the caller's thread.
 */
#include "platform/RasterPool.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace qe {

RasterPool::RasterPool(int threads) {
#ifdef __EMSCRIPTEN__
    threads = 0;  // the page is built without threads
#else
    // With 8 cores this gives 4 workers, with 2 it gives 1; an unknown count is reported as 0 and
    // gives none.
    if (threads == kAuto) threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 4);
#endif
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
}

RasterPool::~RasterPool() {
    finish();
    {
        // Set under the lock, so a worker about to sleep cannot miss it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads) t.join();
}

void RasterPool::drain(std::unique_lock<std::mutex>& lock) {
    while (m_next < m_jobs.size()) {
        // The reference stays valid while unlocked, because the list is replaced or cleared only
        // once m_running is 0.
        const std::function<void()>& job = m_jobs[m_next++];
        ++m_running;
        lock.unlock();
        job();
        lock.lock();
        --m_running;
    }
}

void RasterPool::work() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_next < m_jobs.size(); });
        if (m_stop) return;
        drain(lock);
        if (m_running == 0) m_done.notify_all();
    }
}

void RasterPool::release() {
#ifdef __GLIBC__
    if (!m_threads.empty()) malloc_trim(0);
#endif
}

void RasterPool::run(std::vector<std::function<void()>> jobs) {
    if (jobs.size() == 1 && !m_busy) {
        jobs.front()();  // as quick here as anywhere
        return;
    }
    begin(std::move(jobs));
    finish();
}

void RasterPool::begin(std::vector<std::function<void()>> jobs) {
    finish();
    if (jobs.empty()) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs = std::move(jobs);
    m_next = 0;
    m_busy = true;
    if (!m_threads.empty()) m_wake.notify_all();
}

void RasterPool::finish() {
    if (!m_busy) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    drain(lock);
    // An empty queue is not enough: workers may still be inside their last jobs.
    m_done.wait(lock, [this] { return m_running == 0; });
    m_jobs.clear();
    m_next = 0;
    m_busy = false;
}

}  // namespace qe
