#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include <climits>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;
using qe::Log;
using qe::Prefs;
using qe::FileCalls;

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
    FileCalls calls = FileCalls::system();
    auto realOpen = calls.open;
    calls.open = [&](const char* path, int flags, mode_t mode) {
        if (flags & O_WRONLY) ++opens;
        return realOpen(path, flags, mode);
    };
    p.setFileCalls(calls);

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

// A save cut short at any step, by an error or by the process dying there, leaves on disk either
// the whole old file or the whole new one; never a mix and never nothing.
enum class Step { Open, Write, Sync, Close, Rename, SyncFolder };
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

// The system calls with one step of the save of the temporary file failing or dying.
FileCalls faulty(Step step, How how) {
    FileCalls calls = FileCalls::system();
    const FileCalls real = FileCalls::system();
    auto tempFd = std::make_shared<int>(-1);
    auto fail = [](int err) {
        errno = err;
        return -1;
    };
    calls.open = [=](const char* path, int flags, mode_t mode) -> int {
        bool temp = (flags & O_WRONLY) != 0;
        if (temp && step == Step::Open) {
            if (how == How::Dies) throw Died();
            return fail(EACCES);
        }
        if (!temp && step == Step::SyncFolder) {
            if (how == How::Dies) throw Died();
            return fail(EIO);
        }
        int fd = real.open(path, flags, mode);
        if (temp) *tempFd = fd;
        return fd;
    };
    calls.write = [=](int fd, const void* data, std::size_t size) -> ssize_t {
        if (step != Step::Write) return real.write(fd, data, size);
        real.write(fd, data, size / 2);  // half of it reaches the file
        if (how == How::Dies) {
            real.fsync(fd);
            real.close(fd);
            throw Died();
        }
        return fail(ENOSPC);
    };
    calls.fsync = [=](int fd) -> int {
        if (step != Step::Sync || fd != *tempFd) return real.fsync(fd);
        if (how == How::Dies) {
            real.close(fd);
            throw Died();
        }
        return fail(EIO);
    };
    calls.close = [=](int fd) -> int {
        int r = real.close(fd);
        if (step != Step::Close || fd != *tempFd) return r;
        if (how == How::Dies) throw Died();
        return fail(EIO);
    };
    calls.rename = [=](const char* from, const char* to) -> int {
        if (step != Step::Rename) return real.rename(from, to);
        if (how == How::Dies) {
            real.rename(from, to);
            throw Died();
        }
        return fail(EXDEV);
    };
    return calls;
}

TEST_F(PrefsTest, InterruptedSaveLeavesTheOldOrTheNewFileWhole) {
    const Fault faults[] = {
        {"open fails", Step::Open, How::Fails, false},
        {"write stops half way", Step::Write, How::Fails, false},
        {"sync fails", Step::Sync, How::Fails, false},
        {"close fails", Step::Close, How::Fails, false},
        {"rename fails", Step::Rename, How::Fails, false},
        {"folder sync fails", Step::SyncFolder, How::Fails, true},
        {"dies before open", Step::Open, How::Dies, false},
        {"dies half way through writing", Step::Write, How::Dies, false},
        {"dies while syncing", Step::Sync, How::Dies, false},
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
        p.setFileCalls(faulty(fault.step, fault.how));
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
            p.setFileCalls(FileCalls::system());
            EXPECT_TRUE(p.save());
            Prefs again(log, folder);
            EXPECT_EQ(again.getInt("level"), 2);
        }
    }
}

}  // namespace
