// The worker threads that rasterise side by side: every job of a batch runs once, on whichever
// thread, and run() returns only when all are done; without workers the caller does them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

}  // namespace
