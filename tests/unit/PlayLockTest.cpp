// One copy of the game per preference folder: the lock, and a later start's request for the window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TestFolder.h"
#include "platform/PlayLock.h"

namespace fs = std::filesystem;

namespace {

class PlayLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testkit::testFolder("lock");
        fs::remove_all(folder);  // each case makes the folder it needs
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::string error;
};

TEST_F(PlayLockTest, ASecondLockOfTheFolderFindsItHeldUntilTheFirstLetsGo) {
    // flock belongs to the open file, so a second lock in this same process meets the first as a
    // second copy of the game would.
    auto first = std::make_unique<qe::PlayLock>();
    ASSERT_EQ(first->take(folder / "new" / "prefs", error), qe::PlayLock::Outcome::Taken) << error;
    EXPECT_TRUE(first->held());
    qe::PlayLock second;
    EXPECT_EQ(second.take(folder / "new" / "prefs", error), qe::PlayLock::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.held());
    qe::PlayLock elsewhere;
    EXPECT_EQ(elsewhere.take(folder / "other", error), qe::PlayLock::Outcome::Taken) << error;
    first.reset();
    EXPECT_EQ(second.take(folder / "new" / "prefs", error), qe::PlayLock::Outcome::Taken) << error;
}

TEST_F(PlayLockTest, ARequestForTheWindowIsAnsweredOnceAndAStaleOneNotAtAll) {
    fs::create_directories(folder);
    ASSERT_TRUE(qe::PlayLock::askToRaise(folder));  // left by a start whose copy has gone since
    qe::PlayLock lock;
    ASSERT_EQ(lock.take(folder, error), qe::PlayLock::Outcome::Taken) << error;
    EXPECT_FALSE(lock.raiseAsked());
    ASSERT_TRUE(qe::PlayLock::askToRaise(folder));
    ASSERT_TRUE(qe::PlayLock::askToRaise(folder));  // a double click: two starts, one answer
    EXPECT_TRUE(lock.raiseAsked());
    EXPECT_FALSE(lock.raiseAsked());
    qe::PlayLock notHeld;
    ASSERT_TRUE(qe::PlayLock::askToRaise(folder));
    EXPECT_FALSE(notHeld.raiseAsked());  // only the copy that plays answers
}

TEST_F(PlayLockTest, ALinkPlantedAtTheLockOrTheRequestIsNotFollowed) {
    fs::create_directories(folder);
    std::ofstream(folder / "elsewhere.txt") << "keep me";
    fs::create_symlink(folder / "elsewhere.txt", folder / qe::PlayLock::kLockName);
    fs::create_symlink(folder / "elsewhere.txt", folder / qe::PlayLock::kRaiseName);
    qe::PlayLock lock;
    EXPECT_EQ(lock.take(folder, error), qe::PlayLock::Outcome::Taken) << error;  // the stale request goes
    EXPECT_FALSE(fs::is_symlink(folder / qe::PlayLock::kLockName));
    qe::PlayLock second;
    EXPECT_EQ(second.take(folder, error), qe::PlayLock::Outcome::HeldElsewhere);  // the same file for both
    fs::create_symlink(folder / "elsewhere.txt", folder / qe::PlayLock::kRaiseName);
    EXPECT_TRUE(qe::PlayLock::askToRaise(folder));
    EXPECT_FALSE(fs::is_symlink(folder / qe::PlayLock::kRaiseName));
    EXPECT_TRUE(lock.raiseAsked());
    std::ifstream in(folder / "elsewhere.txt");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
}

}  // namespace
