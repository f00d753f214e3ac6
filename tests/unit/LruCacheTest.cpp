// The video's least-recently-used cache: beyond its byte budget the least recently used entries go
// first (a find makes an entry the most recent), the entry just inserted always stays, and every
// value that leaves (evicted, erased, cleared, taken over or destroyed with the cache) is released
// exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video/LruCache.h"

namespace {

std::vector<std::string>& released() {
    static std::vector<std::string> names;
    return names;
}

struct Record {
    void operator()(const std::string& value) const { released().push_back(value); }
};

using Cache = qe::LruCache<int, std::string, std::hash<int>, Record>;

class LruCacheTest : public ::testing::Test {
protected:
    void SetUp() override { released().clear(); }
    // The keys the cache holds, most recent first (found without touching the order: through the
    // order a takeOver that never matches walks).
    static std::vector<int> keys(Cache& cache) {
        std::vector<int> out;
        cache.takeOver(
            [&](int key, const std::string&) {
                out.insert(out.begin(), key);
                return false;
            },
            0);
        return out;
    }
};

TEST_F(LruCacheTest, TheLeastRecentlyUsedGoFirstBeyondTheBudget) {
    Cache cache(30);
    cache.insert(1, "one", 10);
    cache.insert(2, "two", 10);
    cache.insert(3, "three", 10);
    ASSERT_NE(cache.find(1), nullptr);  // now the most recent: 2 is the oldest
    EXPECT_EQ(keys(cache), (std::vector<int>{1, 3, 2}));

    cache.insert(4, "four", 15);  // 45 bytes: 2, then 3 go
    EXPECT_EQ(released(), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(keys(cache), (std::vector<int>{4, 1}));
    EXPECT_EQ(cache.bytes(), 25u);
    EXPECT_EQ(cache.evictions(), 2u);
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_EQ(*cache.find(1), "one");
}

TEST_F(LruCacheTest, AnEntryLargerThanTheBudgetStaysAlone) {
    Cache cache(10);
    cache.insert(1, "one", 4);
    cache.insert(2, "two", 4);
    cache.insert(3, "big", 50);
    EXPECT_EQ(keys(cache), (std::vector<int>{3}));
    EXPECT_EQ(cache.bytes(), 50u);
    EXPECT_EQ(released(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(LruCacheTest, AShrunkBudgetTrimsAtOnce) {
    Cache cache(100);
    for (int k = 1; k <= 5; ++k) cache.insert(k, std::to_string(k), 10);
    cache.setBudget(25);
    EXPECT_EQ(keys(cache), (std::vector<int>{5, 4}));
    EXPECT_EQ(cache.bytes(), 20u);
    EXPECT_EQ(cache.budget(), 25u);
    EXPECT_EQ(cache.evictions(), 3u);
}

TEST_F(LruCacheTest, ATakenOverEntryIsTheOldestMatchUnderItsNewKey) {
    Cache cache(100);
    cache.insert(1, "odd old", 10);
    cache.insert(2, "even", 10);
    cache.insert(3, "odd new", 10);
    std::string* taken = cache.takeOver([](int key, const std::string&) { return key % 2 == 1; }, 7);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, "odd old");
    EXPECT_EQ(keys(cache), (std::vector<int>{7, 3, 2}));
    EXPECT_EQ(cache.find(1), nullptr);
    EXPECT_EQ(cache.bytes(), 30u);  // its bytes as they were
    EXPECT_TRUE(released().empty());
    EXPECT_EQ(cache.takeOver([](int, const std::string& v) { return v == "none"; }, 8), nullptr);
}

TEST_F(LruCacheTest, EveryValueThatLeavesIsReleasedOnce) {
    {
        Cache cache(100);
        cache.insert(1, "erased", 10);
        cache.insert(2, "cleared", 10);
        cache.erase(1);
        cache.erase(1);  // no longer there: nothing happens
        EXPECT_EQ(cache.bytes(), 10u);
        cache.clear();
        EXPECT_EQ(cache.size(), 0u);
        EXPECT_EQ(cache.bytes(), 0u);
        cache.insert(3, "destroyed", 10);
    }
    EXPECT_EQ(released(), (std::vector<std::string>{"erased", "cleared", "destroyed"}));
}

}  // namespace
