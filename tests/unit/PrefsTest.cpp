/*
 * Checks that preferences survive saving, damage, failed writes and power cuts. Most tests change
 * one store, save it, and open a second store on the same folder, which reads the file as the next
 * start of the game would. Saves go through a replaceable set of system calls: one helper wraps
 * the real calls and makes a chosen step fail or die, and a model in memory tracks what was synced
 * and cuts the power at a chosen call. The calls must be swapped in before the save they are meant
 * for. The last test follows one storage state shared by several kinds of writer, so the order of
 * its writes matters.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestFolder.h"
#include "platform/AtomicFile.h"
#include "platform/Browser.h"
#include "platform/FileRotation.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;
using qe::FileCalls;
using qe::Log;
using qe::Prefs;

namespace {

// A missing file reads as an empty string, the same as an empty file.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folder first, as a stream cannot create folders. The unnamed stream closes at
// the end of its statement, so a store opened next sees all the bytes.
void writeBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

bool logged(const Log& log, const std::string& text) {
    return log.contains(text);
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { folder = testkit::testFolder("prefs"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path file() const { return folder / "prefs.json"; }

    fs::path folder;
    Log log;
};

// The first store is destroyed before the second is opened, so the values below can only have come
// from the file.
TEST_F(PrefsTest, ValuesSurviveASaveAndAReload) {
    {
        Prefs p(log, folder);
        p.setInt("level", 7);
        p.setInt("low", INT_MIN);
        p.setInt("high", INT_MAX);
        p.setString("name", "Ada \"the\" tailor\n\u00e9");
        // Below only the key's presence is checked, not its value, because bytes that are not
        // UTF-8 need not come back unchanged.
        p.setString("broken", "\xff\xfe");  // not UTF-8: must not stop the save
        p.setString("gone", "x");
        // Set and removed before any save, so the key must leave no trace in the file.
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
    // describe gives either kind of value as text, where getInt and getString each answer only for
    // their own kind; a missing key gives nullopt and not an empty text.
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
    // 4294967296 is 2^32: cut down to 32 bits it would read as 0, so getting the default of -1
    // shows that the range is checked and nothing is truncated. The same holds for the negative
    // one, and 1.5 must not be rounded.
    writeBytes(file(), R"({"big": 4294967296, "neg": -4294967296, "half": 1.5, "ok": -12})");
    Prefs p(log, folder);
    EXPECT_EQ(p.getInt("big", -1), -1);
    EXPECT_EQ(p.getInt("neg", -1), -1);
    EXPECT_EQ(p.getInt("half", -1), -1);
    EXPECT_EQ(p.getInt("ok", -1), -12);
}

TEST_F(PrefsTest, DamagedFileReadsEmptyWithAWarningAndStaysUntilAGoodSave) {
    // The store is flat: a nested value is damage too, however deep (a deep one once crashed
    // every start, when the save dumped it).
    const std::string deep = "{\"level\": 3, \"deep\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Covers a text cut short, text that is no JSON, a wrong outermost kind, an empty file,
    // something after the end, nested values, and a number beyond what a double holds (1e400,
    // where the largest is about 1.8e308). Several still have a readable level of 3, which must
    // not be rescued from a damaged file.
    const std::string damaged[] = {"{\"level\": 3, \"name\": \"Ad",
                                   "not json at all",
                                   "[1, 2, 3]",
                                   "\"level\"",
                                   "",
                                   "{\"level\": 3}{",
                                   "{\"level\": 3, \"kids\": {\"a\": 1}}",
                                   "{\"level\": 3, \"list\": [1]}",
                                   "{\"level\": 3, \"huge\": 1e400}",
                                   deep};
    for (const std::string& bytes : damaged) {
        // Only the start is shown, because the deepest case is over 200,000 characters long.
        SCOPED_TRACE("file: " + bytes.substr(0, 60));
        writeBytes(file(), bytes);
        Log l;
        Prefs p(l, folder);
        EXPECT_TRUE(logged(l, "damaged"));
        EXPECT_FALSE(p.hasKey("level"));
        EXPECT_EQ(p.getInt("level", 9), 9);

        // Reading a damaged file as empty does not count as a change. If it did, this save would
        // replace the player's file before anything new was set.
        EXPECT_TRUE(p.save());  // nothing changed: nothing written
        EXPECT_EQ(readBytes(file()), bytes);

        p.setInt("level", 4);
        ASSERT_TRUE(p.save());
        // A log of its own, since the first one already holds the word "damaged".
        Log l2;
        Prefs q(l2, folder);
        EXPECT_EQ(q.getInt("level"), 4);
        EXPECT_FALSE(logged(l2, "damaged"));
    }
}

TEST_F(PrefsTest, MissingFileReadsEmptyAndMissingFolderIsCreatedOnSave) {
    // Two levels are missing, so the save has to create the parent as well as the folder itself.
    fs::path deep = folder / "a" / "b";
    Prefs p(log, deep);
    // A first start is told apart from damage: the log mentions the missing file but gives no
    // damage warning.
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
        // Counts only opens for writing, one for each file written. The folder is opened read-only
        // to sync it and must not add to the count.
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
    // Forcing writes the file again although nothing has changed since the last save.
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
    // The order matters: each removal needs a key that an earlier entry has put on disk, or its
    // check would pass without any write.
    const Change changes[] = {
        {"an int", [&] { p.setInt("ADS_ENABLED", 1); }, [](const Prefs& q) { EXPECT_EQ(q.getInt("ADS_ENABLED"), 1); }},
        {"a string", [&] { p.setString("IsPlayerScoreSet", "True"); },
         [](const Prefs& q) { EXPECT_EQ(q.getString("IsPlayerScoreSet"), "True"); }},
        {"a removed key", [&] { p.deleteKey("ADS_ENABLED"); },
         [](const Prefs& q) { EXPECT_FALSE(q.hasKey("ADS_ENABLED")); }},
        {"everything removed", [&] { p.deleteAll(); },
         [](const Prefs& q) { EXPECT_FALSE(q.hasKey("IsPlayerScoreSet")); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        // Nothing may be pending once the call has returned; the store opened next then proves
        // that the change is in the file.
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
    // The folder has never been saved to, so no file at all may be there yet.
    EXPECT_FALSE(fs::exists(file()));
}

// A save cut short at any step, by an error or by the process dying there, leaves on disk either
// the whole old file or the whole new one; never a mix and never nothing.
enum class Step { Open, Write, Sync, Close, Rename, SyncFolder };
// Fails returns an error to the save, which can then tidy up and report it; Dies throws out of the
// save, so the steps after it do not run.
enum class How { Fails, Dies };
struct Fault {
    const char* name;
    Step step;
    How how;
    // True for the faults that strike once the rename has been done: from then on the file's name
    // leads to the new contents.
    bool newFileExpected;
};

// Stands for the end of the process: it unwinds out of the save, and the test can then look at the
// files left in the folder.
struct Died : std::runtime_error {
    Died() : std::runtime_error("died") {}
};

// The system calls with one step of the save of the temporary file failing or dying.
FileCalls faulty(Step step, How how) {
    FileCalls calls = FileCalls::system();
    const FileCalls real = FileCalls::system();
    // Shared through a pointer because each lambda below copies what it captures: open stores the
    // descriptor, and fsync and close must see it. The starting -1 matches no open file.
    auto tempFd = std::make_shared<int>(-1);
    auto fail = [](int err) {
        errno = err;
        return -1;
    };
    calls.open = [=](const char* path, int flags, mode_t mode) -> int {
        // The write flag is what tells the temporary file from the folder, which is opened
        // read-only for its sync.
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
        // Half the bytes really are written before the error or the death, so the temporary file
        // holds a broken text. A save that renamed it anyway would be caught when the file is
        // loaded again.
        real.write(fd, data, size / 2);  // half of it reaches the file
        if (how == How::Dies) {
            // Syncing and closing here puts the half on disk and keeps the test process, which
            // lives on, from losing a descriptor.
            real.fsync(fd);
            real.close(fd);
            throw Died();
        }
        return fail(ENOSPC);
    };
    calls.fsync = [=](int fd) -> int {
        // The folder's fsync passes through untouched, because its fault is raised when the folder
        // is opened.
        if (step != Step::Sync || fd != *tempFd) return real.fsync(fd);
        if (how == How::Dies) {
            real.close(fd);
            throw Died();
        }
        return fail(EIO);
    };
    calls.close = [=](int fd) -> int {
        // The real close comes first in every case, so that a made-up failure does not leave the
        // descriptor open.
        int r = real.close(fd);
        if (step != Step::Close || fd != *tempFd) return r;
        if (how == How::Dies) throw Died();
        return fail(EIO);
    };
    calls.rename = [=](const char* from, const char* to) -> int {
        if (step != Step::Rename) return real.rename(from, to);
        if (how == How::Dies) {
            // Dying here means just after the rename took effect, so the new file is expected; a
            // failing rename below does nothing and leaves the old one.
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
        // Also clears temporary files left by the deaths of earlier turns, so each fault starts
        // from the same folder.
        fs::remove_all(folder);
        {
            Prefs old(log, folder);
            old.setInt("level", 1);
            old.setString("name", "old");
            ASSERT_TRUE(old.save());
        }
        // Kept as bytes because an interrupted save must leave the old file untouched, not merely
        // equal in its values.
        const std::string oldBytes = readBytes(file());

        Log l;
        Prefs p(l, folder);
        p.setInt("level", 2);
        p.setString("name", std::string(4000, 'n'));  // long enough that half a write is visible
        // Set only after the old file has been written and loaded, so the fault strikes the save
        // below and nothing before it.
        p.setFileCalls(faulty(fault.step, fault.how));
        bool saved = false;
        if (fault.how == How::Dies) {
            EXPECT_THROW(p.save(), Died);
        } else {
            saved = p.save();
            // A failed folder sync still counts as saved: the rename has been done and the new
            // file is in place, as the table expects.
            EXPECT_EQ(saved, fault.newFileExpected);
            if (!saved) {
                EXPECT_TRUE(logged(l, "cannot save the preferences"));
                // A save that fails has to remove its temporary file. This is not asked after a
                // death, when no code is left to do it.
                for (const auto& entry : fs::directory_iterator(folder))
                    EXPECT_FALSE(qe::isTemporaryName(entry.path())) << entry.path();
            }
        }

        if (!fault.newFileExpected) {
            EXPECT_EQ(readBytes(file()), oldBytes);
        }
        Log reloadLog;
        Prefs reloaded(reloadLog, folder);
        EXPECT_FALSE(logged(reloadLog, "damaged"));
        EXPECT_EQ(reloaded.getInt("level"), fault.newFileExpected ? 2 : 1);
        // The sizes tell the two files apart: 4000 letters in the new name, 3 in "old". Together
        // with the level they show that no values are mixed.
        EXPECT_EQ(reloaded.getString("name").size(), fault.newFileExpected ? 4000u : 3u);

        // The change is still pending after a failure, and the next save goes through (also over
        // a temporary file left by a death).
        if (!saved) {
            // saved is also false after a death, so this runs for every fault but the folder sync
            // that fails. The store still holds its new values and needs only working calls.
            p.setFileCalls(FileCalls::system());
            EXPECT_TRUE(p.save());
            Prefs again(log, folder);
            EXPECT_EQ(again.getInt("level"), 2);
        }
    }
}

TEST_F(PrefsTest, AFileThatCannotBeReadGivesEmptyPreferencesAndTheGamePlaysOn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        const char* warning;
        // False for the folder alone: it is not empty, so a file cannot be renamed over it.
        bool saves;  // a later save replaces it
    };
    const Case cases[] = {
        {"a folder where the file belongs", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         "cannot read the preference file", false},
        {"larger than any preference file",
         [](const fs::path& f) {
             // Well-formed JSON that is too long: the padding alone is as long as the limit and
             // the text round it goes past, so size is the only ground for refusing it.
             writeBytes(f, "{\"level\": 3, \"pad\": \"" + std::string(Prefs::kMaxFileBytes, 'x') + "\"}");
         },
         "is damaged (larger than", true},
        {"random bytes",
         [](const fs::path& f) {
             std::string bytes;
             unsigned x = 12345;
             // A fixed start gives the same bytes on each run, so a failure can be repeated.
             // Unsigned arithmetic wraps by definition, so the overflow is harmless.
             for (int i = 0; i < 5000; ++i) bytes += char((x = x * 1103515245u + 12345u) >> 16);
             writeBytes(f, bytes);
         },
         "is damaged", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make(file());
        Log l;
        std::unique_ptr<Prefs> p;
        // The constructor does the reading, so it must turn every one of these troubles into a
        // warning instead of an exception.
        ASSERT_NO_THROW(p = std::make_unique<Prefs>(l, folder));
        EXPECT_TRUE(logged(l, c.warning));
        EXPECT_TRUE(logged(l, "starting with no preferences"));
        EXPECT_EQ(p->getInt("level", -1), -1);
        p->setInt("level", 5);
        EXPECT_EQ(p->getInt("level"), 5);  // played on in memory
        EXPECT_EQ(p->save(), c.saves);
        EXPECT_EQ(logged(l, "cannot save the preferences"), !c.saves);
        Log l2;
        Prefs again(l2, folder);
        // Where the save went through, the next start reads 5; where it did not, the value lived
        // only in memory and the default comes back.
        EXPECT_EQ(again.getInt("level", -1), c.saves ? 5 : -1);
    }
}

TEST_F(PrefsTest, WithWriteOnChangeEveryChangeReachesTheDiskWithoutASave) {
    Prefs p(log, folder);
    p.setWriteOnChange(true);
    p.setInt("ADS_ENABLED", 1);
    p.setString("name", "a");
    p.setString("name", "b");  // a burst of changes: the newest values win
    // The writes need not be finished when the setters return, so the test waits before looking at
    // the file or at dirty().
    p.waitForWrites();
    EXPECT_FALSE(p.dirty());
    {
        Prefs other(log, folder);
        EXPECT_EQ(other.getInt("ADS_ENABLED"), 1);
        EXPECT_EQ(other.getString("name"), "b");
    }

    // A write that fails is reported on the game's thread and stays pending until the next write.
    p.setFileCalls(faulty(Step::Open, How::Fails));
    p.deleteKey("ADS_ENABLED");
    p.waitForWrites();
    EXPECT_TRUE(logged(log, "cannot save the preferences (open failed"));
    EXPECT_TRUE(p.dirty());
    // The removal failed to reach the disk, so a new store still reads the old value of 1, while
    // the running store keeps the change pending.
    EXPECT_EQ(Prefs(log, folder).getInt("ADS_ENABLED"), 1);
    p.setFileCalls(FileCalls::system());
    // Asks for a write without making a new change: the removal still pending from the failure is
    // what must reach the disk.
    p.saveSoon();
    p.waitForWrites();
    EXPECT_FALSE(p.dirty());
    EXPECT_FALSE(Prefs(log, folder).hasKey("ADS_ENABLED"));
}

// A disk that keeps only what was synced: file contents reach it with fsync on the file, and
// folder entries (a new file, a rename, a new folder) with fsync on the folder. At a power cut
// any mix of synced and unsynced state may be what the next start finds.
class DiskModel {
public:
    // Not derived from std::exception, so a handler for standard exceptions along the way cannot
    // mistake a power cut for an ordinary error.
    struct PowerCut {};

    // Node 0 is the root. The folders of the given path are entered as already synced, so a cut
    // can only lose what the save itself makes.
    explicit DiskModel(const fs::path& existing) {
        m_nodes.push_back(makeNode(true));
        m_nodes[0].synced = true;
        int at = 0;
        for (const auto& part : existing.relative_path()) at = addChild(at, part.string(), true, true);
    }

    // The calls count down to a power cut at call number cutAt (none when negative).
    void cutAt(int call) {
        m_cutAt = call;
        // Starting the count again leaves out the calls of an earlier save on the same disk.
        m_calls = 0;
    }
    int calls() const { return m_calls; }

    FileCalls fileCalls() {
        FileCalls c;
        c.open = [this](const char* path, int flags, mode_t) -> int {
            // Each call ticks before it does anything, so a cut at call n leaves the effects of
            // calls 0 to n-1 and none of call n.
            tick();
            auto [parent, name] = split(path);
            int dir = walk(parent, false);
            if (dir < 0) return fail(ENOENT);
            // This reference points into m_nodes, which addChild may move when it grows, so it
            // must not be used after that call.
            auto& entries = m_nodes[std::size_t(dir)].entries;
            auto it = entries.find(name);
            int node = it == entries.end() ? -1 : it->second;
            if (flags & O_DIRECTORY) {
                if (node < 0 || !m_nodes[std::size_t(node)].dir) return fail(ENOTDIR);
            } else if (node < 0) {
                if (!(flags & O_CREAT)) return fail(ENOENT);
                // The new name enters only the current entries; until its folder is synced, a
                // power cut may lose it.
                node = addChild(dir, name, false, false);
            } else if (flags & O_TRUNC) {
                // Only the current contents are emptied. The synced ones stay, as a truncation
                // that was never synced may not have reached the disk.
                m_nodes[std::size_t(node)].data.clear();
            }
            m_fds[m_nextFd] = node;
            return m_nextFd++;
        };
        c.write = [this](int fd, const void* data, std::size_t size) -> ssize_t {
            tick();
            // Bytes always go to the end and all of them are taken; file positions and short
            // writes are not modelled.
            m_nodes[std::size_t(m_fds.at(fd))].data.append(static_cast<const char*>(data), size);
            return ssize_t(size);
        };
        c.fsync = [this](int fd) -> int {
            tick();
            Node& n = m_nodes[std::size_t(m_fds.at(fd))];
            // One call serves both kinds of node: a file has no entries and a folder no data, so
            // copying both is right for either.
            n.syncedData = n.data;
            n.syncedEntries = n.entries;
            return 0;
        };
        c.close = [this](int fd) -> int {
            tick();
            m_fds.erase(fd);
            return 0;
        };
        c.rename = [this](const char* from, const char* to) -> int {
            tick();
            auto [fromDir, fromName] = split(from);
            auto [toDir, toName] = split(to);
            int a = walk(fromDir, false), b = walk(toDir, false);
            if (a < 0 || b < 0 || !m_nodes[std::size_t(a)].entries.count(fromName)) return fail(ENOENT);
            int node = m_nodes[std::size_t(a)].entries[fromName];
            // Only the current entries change. Until the folder is synced its synced entries still
            // lead to the node that had the name before, so the old file can still be found after
            // a cut.
            m_nodes[std::size_t(a)].entries.erase(fromName);
            m_nodes[std::size_t(b)].entries[toName] = node;
            return 0;
        };
        c.mkdir = [this](const char* path, mode_t) -> int {
            tick();
            auto [parent, name] = split(path);
            int dir = walk(parent, false);
            if (dir < 0) return fail(ENOENT);
            if (m_nodes[std::size_t(dir)].entries.count(name)) return fail(EEXIST);
            // Like a new file, a new folder is unsynced in its parent: unless the parent is synced
            // too, everything beneath it may be gone after a cut.
            addChild(dir, name, true, false);
            return 0;
        };
        c.unlink = [this](const char* path) -> int {
            tick();
            auto [parent, name] = split(path);
            int dir = walk(parent, false);
            if (dir < 0 || !m_nodes[std::size_t(dir)].entries.erase(name)) return fail(ENOENT);
            return 0;
        };
        return c;
    }

    // What a start after a power cut may find at path: folder entries as synced or as last
    // written, and file contents likewise. nullopt: no file there.
    std::optional<std::string> find(const fs::path& path, bool syncedEntries, bool syncedData) const {
        // The two flags are independent. A synced name with unsynced contents, or the reverse, is
        // a state a real disk may leave, and the test asks for all four mixes.
        int node = walk(path, syncedEntries);
        if (node < 0 || m_nodes[std::size_t(node)].dir) return std::nullopt;
        const Node& n = m_nodes[std::size_t(node)];
        return syncedData ? n.syncedData : n.data;
    }

private:
    // State is held twice, as last written and as last synced. Entries name other nodes by their
    // index in m_nodes, and nodes are never removed, so an old file replaced by a rename can still
    // be reached through the synced entries.
    struct Node {
        bool dir = false;
        bool synced = false;
        std::string data, syncedData;
        std::map<std::string, int> entries, syncedEntries;
    };

    static Node makeNode(bool dir) {
        Node n;
        n.dir = dir;
        return n;
    }
    void tick() {
        // Counts from 0, so a cut at 3 lets three calls through and stops the fourth; -1 is never
        // reached. The count moves on even when this throws, so the cut happens once.
        if (m_calls++ == m_cutAt) throw PowerCut{};
    }
    static int fail(int err) {
        errno = err;
        return -1;
    }
    static std::pair<fs::path, std::string> split(const char* path) {
        fs::path p(path);
        return {p.parent_path(), p.filename().string()};
    }
    int addChild(int dir, const std::string& name, bool isDir, bool synced) {
        m_nodes.push_back(makeNode(isDir));
        // An index stays valid when the vector grows, which a pointer or a reference to the node
        // would not.
        int id = int(m_nodes.size()) - 1;
        m_nodes[std::size_t(dir)].entries[name] = id;
        if (synced) m_nodes[std::size_t(dir)].syncedEntries[name] = id;
        return id;
    }
    // Follows the path from the root through one of the two sets of entries. It gives -1 when a
    // part is missing or lies beneath something that is not a folder.
    int walk(const fs::path& path, bool synced) const {
        int at = 0;
        for (const auto& part : path.relative_path()) {
            const Node& n = m_nodes[std::size_t(at)];
            const auto& entries = synced ? n.syncedEntries : n.entries;
            auto it = entries.find(part.string());
            if (!n.dir || it == entries.end()) return -1;
            at = it->second;
        }
        return at;
    }

    std::vector<Node> m_nodes;
    std::map<int, int> m_fds;
    int m_nextFd = 100;
    int m_calls = 0, m_cutAt = -1;
};

// Cuts the power at every call of a save, the first one into a new folder and a later one over
// an old file, and loads what each mix of synced and unsynced state leaves: always the whole old
// or the whole new preferences, and once the save has returned, the new ones.
TEST_F(PrefsTest, APowerCutAtAnyStepOfASaveLeavesTheWholeOldOrTheWholeNewFile) {
    // This folder never appears on the real disk, as the saves into it go to the model. Each store
    // opened on it therefore starts empty.
    const fs::path prefsFolder = folder / "new" / "prefs";  // not there yet
    const fs::path prefsFile = prefsFolder / "prefs.json";
    // Long enough for several writes.
    const std::string newName(150000, 'n');

    // Puts the bytes found after a cut into a real file and loads them with the ordinary store. No
    // file at all is allowed too, and reads as level 0 with an empty name.
    auto loadBytes = [&](const std::optional<std::string>& bytes) {
        fs::path scratch = folder / "scratch";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        if (bytes) writeBytes(scratch / "prefs.json", *bytes);
        Log l;
        Prefs loaded(l, scratch);
        EXPECT_FALSE(logged(l, "damaged"));
        return std::pair(loaded.getInt("level", 0), loaded.getString("name"));
    };
    auto saveWith = [&](DiskModel& disk, int level, const std::string& name) {
        Log l;
        Prefs p(l, prefsFolder);
        // Set after the store is built: loading has already looked at the real disk, and only the
        // save goes to the model.
        p.setFileCalls(disk.fileCalls());
        p.setInt("level", level);
        p.setString("name", name);
        return p.save();
    };

    for (bool firstSave : {true, false}) {
        SCOPED_TRACE(firstSave ? "first save, into a new folder" : "save over an old file");
        auto freshDisk = [&] {
            // The calls handed out hold a pointer to the model, so it lives on the heap, where its
            // address does not change.
            auto disk = std::make_unique<DiskModel>(folder);
            if (!firstSave) {
                EXPECT_TRUE(saveWith(*disk, 1, "old"));
            }
            return disk;
        };
        int total = 0;
        {
            auto disk = freshDisk();
            // Cuts nothing, but sets the count back to 0, so that total covers the second save and
            // not the one that made the old file.
            disk->cutAt(-1);
            ASSERT_TRUE(saveWith(*disk, 2, newName));
            total = disk->calls();
        }
        ASSERT_GE(total, 8);  // open, writes, fsync, close, rename, folder open, fsync, close

        // Cuts at 0 to total-1 each stop the save; at total the count is never reached and the
        // save finishes. That last turn checks that a finished save is kept in every mix.
        for (int cut = 0; cut <= total; ++cut) {
            SCOPED_TRACE("power cut at call " + std::to_string(cut) + " of " + std::to_string(total));
            auto disk = freshDisk();
            disk->cutAt(cut);
            bool finished = false;
            try {
                finished = saveWith(*disk, 2, newName);
            } catch (const DiskModel::PowerCut&) {
            }
            EXPECT_EQ(finished, cut == total);
            for (bool syncedEntries : {true, false})
                for (bool syncedData : {true, false}) {
                    SCOPED_TRACE(std::string(syncedEntries ? "synced" : "unsynced") + " folder entries, " +
                                 (syncedData ? "synced" : "unsynced") + " file contents");
                    auto [level, name] = loadBytes(disk->find(prefsFile, syncedEntries, syncedData));
                    // Once save() has returned true the new level must be found even when only
                    // synced state remains, so it fails if the file's or a folder's sync is left
                    // out.
                    if (finished) {
                        EXPECT_EQ(level, 2);
                    } else {
                        // Before that, the old state is just as good: level 0 from no file on a
                        // first save, or level 1 from the old file.
                        EXPECT_TRUE(level == 2 || level == (firstSave ? 0 : 1)) << level;
                    }
                    if (level == 2) {
                        // The name must belong to the same save as the level; a long name cut
                        // short, or one from the other save, would show a mixed file.
                        EXPECT_EQ(name, newName);
                    } else if (level == 1) {
                        EXPECT_EQ(name, "old");
                    }
                }
        }
    }
}

}  // namespace

// Every writer of the preference folder reports to the one storage hook: a write the disk refuses
// marks the game's things as not kept (the grown-ups' corner says so), the next one that lands
// clears it, whichever writer it comes from.
TEST_F(PrefsTest, EveryKeptFileWriteTellsTheStorageWhetherItLanded) {
    FileCalls full = FileCalls::system();
    // Every write reports a full disk, as a save meets it after its temporary file has been
    // opened.
    full.write = [](int, const void*, std::size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    std::string error, warning;
    const fs::path inFile = folder / "a-file" / "hits.txt";  // its folder is a file: no append lands
    writeBytes(folder / "a-file", "x");

    struct Writer {
        const char* name;
        // Both return what the writer itself answers, so the loop can compare that answer with
        // what the storage reports.
        std::function<bool()> fails, lands;
    };
    Prefs prefs(log, folder);
    const std::vector<Writer> writers = {
        {"preferences",
         [&] {
             prefs.setFileCalls(full);
             prefs.setInt("k", 1);
             return prefs.save();
         },
         [&] {
             // The real calls must be put back first, or this save would meet the full disk again;
             // the new value gives it something to write.
             prefs.setFileCalls(FileCalls::system());
             prefs.setInt("k", 2);
             return prefs.save();
         }},
        {"a replaced file", [&] { return qe::writeFileAtomically(folder / "w.json", "{}", error, warning, full); },
         [&] { return qe::writeFileAtomically(folder / "w.json", "{}", error, warning); }},
        {"an appended file", [&] { return qe::appendToKeptFile(inFile, "hit\n", 1024); },
         [&] { return qe::appendToKeptFile(folder / "hits.txt", "hit\n", 1024); }},
    };
    // Each turn ends with a write that lands, so the next writer starts from a good state and the
    // bad report can only come from its own failure.
    for (const auto& w : writers) {
        SCOPED_TRACE(w.name);
        ASSERT_FALSE(w.fails());
        EXPECT_FALSE(qe::storageKeeps());
        ASSERT_TRUE(w.lands());
        EXPECT_TRUE(qe::storageKeeps());
    }
    // A removal is a change the storage hears of too: it lands after a failed write.
    ASSERT_FALSE(writers[1].fails());
    // The file was made by the last writer's successful append, so this has to come after the
    // loop. The removal alone must turn the bad state back to good.
    EXPECT_TRUE(qe::removeKeptFile(folder / "hits.txt"));
    EXPECT_FALSE(fs::exists(folder / "hits.txt"));
    EXPECT_TRUE(qe::storageKeeps());
}
