#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;
using qe::Log;
using qe::Prefs;
using qe::PrefsFileOps;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

bool logged(const Log& log, const std::string& text) {
    return log.contains(text);
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder = fs::temp_directory_path() /
                 ("quiltora-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path file() const { return folder / "prefs.json"; }

    fs::path folder;
    Log log;
};

TEST_F(PrefsTest, ValuesSurviveASaveAndAReload) {
    {
        Prefs p(log, folder);
        p.setInt("level", 7);
        p.setInt("low", INT_MIN);
        p.setInt("high", INT_MAX);
        p.setString("name", "Ada \"the\" tailor\n\u00e9");
        p.setString("broken", "\xff\xfe");  // not UTF-8: must not stop the save
        p.setString("gone", "x");
        p.deleteKey("gone");
        ASSERT_TRUE(p.save());
    }
    Prefs q(log, folder);
    EXPECT_EQ(q.getInt("level"), 7);
    EXPECT_EQ(q.getInt("low"), INT_MIN);
    EXPECT_EQ(q.getInt("high"), INT_MAX);
    EXPECT_EQ(q.getString("name"), "Ada \"the\" tailor\n\u00e9");
    EXPECT_TRUE(q.hasKey("broken"));
    EXPECT_FALSE(q.hasKey("gone"));
    // The other kind, or nothing, reads as the default.
    EXPECT_EQ(q.getInt("name", -3), -3);
    EXPECT_EQ(q.getString("level", "def"), "def");
    EXPECT_EQ(q.getInt("missing", 42), 42);
    EXPECT_EQ(q.describe("level"), "7");
    EXPECT_EQ(q.describe("low"), std::to_string(INT_MIN));
    EXPECT_EQ(q.describe("name"), "Ada \"the\" tailor\n\u00e9");
    EXPECT_EQ(q.describe("missing"), std::nullopt);

    q.deleteAll();
    ASSERT_TRUE(q.save());
    Prefs r(log, folder);
    EXPECT_FALSE(r.hasKey("level"));
}

TEST_F(PrefsTest, OutOfRangeOrFractionalNumbersReadAsTheDefault) {
    writeBytes(file(), R"({"big": 4294967296, "neg": -4294967296, "half": 1.5, "ok": -12})");
    Prefs p(log, folder);
    EXPECT_EQ(p.getInt("big", -1), -1);
    EXPECT_EQ(p.getInt("neg", -1), -1);
    EXPECT_EQ(p.getInt("half", -1), -1);
    EXPECT_EQ(p.getInt("ok", -1), -12);
}

TEST_F(PrefsTest, DamagedFileReadsEmptyWithAWarningAndStaysUntilAGoodSave) {
    const char* damaged[] = {
        "{\"level\": 3, \"name\": \"Ad", "not json at all", "[1, 2, 3]", "\"level\"", "", "{\"level\": 3}{"};
    for (const char* bytes : damaged) {
        SCOPED_TRACE(std::string("file: ") + bytes);
        writeBytes(file(), bytes);
        Log l;
        Prefs p(l, folder);
        EXPECT_TRUE(logged(l, "damaged"));
        EXPECT_FALSE(p.hasKey("level"));
        EXPECT_EQ(p.getInt("level", 9), 9);

        EXPECT_TRUE(p.save());  // nothing changed: nothing written
        EXPECT_EQ(readBytes(file()), bytes);

        p.setInt("level", 4);
        ASSERT_TRUE(p.save());
        Log l2;
        Prefs q(l2, folder);
        EXPECT_EQ(q.getInt("level"), 4);
        EXPECT_FALSE(logged(l2, "damaged"));
    }
}

TEST_F(PrefsTest, MissingFileReadsEmptyAndMissingFolderIsCreatedOnSave) {
    fs::path deep = folder / "a" / "b";
    Prefs p(log, deep);
    EXPECT_TRUE(logged(log, "no preference file yet"));
    EXPECT_FALSE(logged(log, "damaged"));
    p.setString("k", "v");
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(fs::is_regular_file(deep / "prefs.json"));
}

TEST_F(PrefsTest, WritesOnlyWhenSomethingChangedUnlessForced) {
    Prefs p(log, folder);
    int opens = 0;
    PrefsFileOps ops = PrefsFileOps::system();
    auto realOpen = ops.open;
    ops.open = [&](const fs::path& f) {
        ++opens;
        return realOpen(f);
    };
    p.setFileOps(ops);

    p.setInt("a", 1);
    ASSERT_TRUE(p.save());
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(p.save());
    p.setInt("a", 1);  // the same value is no change
    p.deleteKey("absent");
    EXPECT_TRUE(p.save());
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(p.save(true));
    EXPECT_EQ(opens, 2);
    p.deleteKey("a");
    EXPECT_TRUE(p.save());
    EXPECT_EQ(opens, 3);
}

// Written through (as in a browser, whose tab may close at any moment), every change is on disk
// before the call returns: a second store opened on the folder sees it without any save.
TEST_F(PrefsTest, WriteThroughPutsEveryChangeOnDiskAtOnce) {
    Prefs p(log, folder);
    p.setWriteThrough(true);
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<void(const Prefs&)> check;
    };
    const Change changes[] = {
        {"an int", [&] { p.setInt("ADS_ENABLED", 1); }, [](const Prefs& q) { EXPECT_EQ(q.getInt("ADS_ENABLED"), 1); }},
        {"a string", [&] { p.setString("IsPlayerScoreSet", "True"); },
         [](const Prefs& q) { EXPECT_EQ(q.getString("IsPlayerScoreSet"), "True"); }},
        {"a removed key", [&] { p.deleteKey("ADS_ENABLED"); }, [](const Prefs& q) { EXPECT_FALSE(q.hasKey("ADS_ENABLED")); }},
        {"everything removed", [&] { p.deleteAll(); }, [](const Prefs& q) { EXPECT_FALSE(q.hasKey("IsPlayerScoreSet")); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_FALSE(p.dirty());
        Log other;
        Prefs reread(other, folder);
        c.check(reread);
    }
}

TEST_F(PrefsTest, WithoutWriteThroughChangesWaitForASave) {
    Prefs p(log, folder);
    p.setWriteThrough(false);
    p.setInt("GAME_RATED", 1);
    EXPECT_TRUE(p.dirty());
    EXPECT_FALSE(fs::exists(file()));
}

// A save cut short at any step, by an error or by the process dying there, leaves on disk either
// the whole old file or the whole new one; never a mix and never nothing.
enum class Step { Open, Write, Flush, Close, Rename, SyncFolder };
enum class How { Fails, Dies };
struct Fault {
    const char* name;
    Step step;
    How how;
    bool newFileExpected;
};

struct Died : std::runtime_error {
    Died() : std::runtime_error("died") {}
};

PrefsFileOps faulty(Step step, How how) {
    PrefsFileOps ops = PrefsFileOps::system();
    PrefsFileOps real = PrefsFileOps::system();
    switch (step) {
        case Step::Open:
            ops.open = [how](const fs::path&) -> std::FILE* {
                if (how == How::Dies) throw Died();
                return nullptr;
            };
            break;
        case Step::Write:
            ops.write = [real, how](std::FILE* f, const char* data, std::size_t size) {
                std::size_t half = real.write(f, data, size / 2);
                if (how == How::Dies) {
                    real.flush(f);  // what reached the disk before the end
                    real.close(f);
                    throw Died();
                }
                return half;
            };
            break;
        case Step::Flush:
            ops.flush = [real, how](std::FILE* f) {
                if (how == How::Dies) {
                    real.flush(f);
                    real.close(f);
                    throw Died();
                }
                return false;
            };
            break;
        case Step::Close:
            ops.close = [real, how](std::FILE* f) {
                real.close(f);
                if (how == How::Dies) throw Died();
                return false;
            };
            break;
        case Step::Rename:
            ops.rename = [real, how](const fs::path& from, const fs::path& to) {
                if (how == How::Dies) {
                    real.rename(from, to);
                    throw Died();
                }
                return false;
            };
            break;
        case Step::SyncFolder:
            ops.syncFolder = [how](const fs::path&) -> bool {
                if (how == How::Dies) throw Died();
                return false;
            };
            break;
    }
    return ops;
}

TEST_F(PrefsTest, InterruptedSaveLeavesTheOldOrTheNewFileWhole) {
    const Fault faults[] = {
        {"open fails", Step::Open, How::Fails, false},
        {"write stops half way", Step::Write, How::Fails, false},
        {"flush fails", Step::Flush, How::Fails, false},
        {"close fails", Step::Close, How::Fails, false},
        {"rename fails", Step::Rename, How::Fails, false},
        {"folder sync fails", Step::SyncFolder, How::Fails, true},
        {"dies before open", Step::Open, How::Dies, false},
        {"dies half way through writing", Step::Write, How::Dies, false},
        {"dies after flushing", Step::Flush, How::Dies, false},
        {"dies after closing", Step::Close, How::Dies, false},
        {"dies just after the rename", Step::Rename, How::Dies, true},
        {"dies syncing the folder", Step::SyncFolder, How::Dies, true},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fs::remove_all(folder);
        {
            Prefs old(log, folder);
            old.setInt("level", 1);
            old.setString("name", "old");
            ASSERT_TRUE(old.save());
        }
        const std::string oldBytes = readBytes(file());

        Log l;
        Prefs p(l, folder);
        p.setInt("level", 2);
        p.setString("name", std::string(4000, 'n'));  // long enough that half a write is visible
        p.setFileOps(faulty(fault.step, fault.how));
        bool saved = false;
        if (fault.how == How::Dies) {
            EXPECT_THROW(p.save(), Died);
        } else {
            saved = p.save();
            EXPECT_EQ(saved, fault.newFileExpected);
            if (!saved) {
                EXPECT_TRUE(logged(l, "cannot save the preferences"));
                EXPECT_FALSE(fs::exists(folder / "prefs.json.tmp"));
            }
        }

        if (!fault.newFileExpected) {
            EXPECT_EQ(readBytes(file()), oldBytes);
        }
        Log reloadLog;
        Prefs reloaded(reloadLog, folder);
        EXPECT_FALSE(logged(reloadLog, "damaged"));
        EXPECT_EQ(reloaded.getInt("level"), fault.newFileExpected ? 2 : 1);
        EXPECT_EQ(reloaded.getString("name").size(), fault.newFileExpected ? 4000u : 3u);

        // The change is still pending after a failure, and the next save goes through (also over
        // a temporary file left by a death).
        if (!saved) {
            p.setFileOps(PrefsFileOps::system());
            EXPECT_TRUE(p.save());
            Prefs again(log, folder);
            EXPECT_EQ(again.getInt("level"), 2);
        }
    }
}

}  // namespace
