// The worker threads that rasterise side by side: every job of a batch runs once, on whichever
// thread, and run() returns only when all are done; without workers the caller does them. A batch
// begun in the background does not hold up its caller, and is whole once finished.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/RasterPool.h"

namespace {

TEST(RasterPoolTest, EveryJobRunsOnceBeforeRunReturns) {
    for (int threads : {0, 1, 4}) {
        SCOPED_TRACE(threads);
        qe::RasterPool pool(threads);
        EXPECT_EQ(pool.workers(), threads);
        for (int batch = 0; batch < 20; ++batch) {
            std::vector<std::atomic<int>> runs(37);
            std::vector<std::function<void()>> jobs;
            for (auto& r : runs) jobs.push_back([&r] { r.fetch_add(1); });
            pool.run(jobs);
            for (auto& r : runs) EXPECT_EQ(r.load(), 1);
        }
    }
}

TEST(RasterPoolTest, ABatchBegunRunsBesideTheCallerAndIsWholeWhenFinished) {
    for (int threads : {0, 1, 4}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(23);
        std::atomic<bool> go{false};
        {
            qe::RasterPool pool(threads);
            std::vector<std::function<void()>> jobs;
            for (auto& r : runs)
                jobs.push_back([&r, &go] {
                    while (!go.load()) std::this_thread::yield();
                    r.fetch_add(1);
                });
            // The jobs wait for the caller: begin() must return before any of them can end.
            pool.begin(jobs);
            EXPECT_TRUE(pool.busy());
            go = true;
            pool.finish();
            EXPECT_FALSE(pool.busy());
            for (auto& r : runs) EXPECT_EQ(r.load(), 1);
            // A batch left begun is finished by the next one, and by the pool's end.
            go = false;
            pool.begin(jobs);
            go = true;
            pool.begin(jobs);
        }
        for (auto& r : runs) EXPECT_EQ(r.load(), 3);
    }
}

}  // namespace
