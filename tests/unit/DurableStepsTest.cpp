// The real system calls of a preference save, seen from below: this test binary puts its own
// fsync, fdatasync, rename and mkdir in front of the C library's, records what they reach, and
// hands every call on. A save that skips a sync (or syncs a no-op) fails here even where a test
// through the replaceable calls would still pass.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_spyMutex;
bool g_spying = false;
std::vector<std::string> g_seen;

// Each write's temporary file has a name of its own; the steps are compared with its tail as "N".
void record(const std::string& what) {
    static const std::regex temporaryTail(R"(\.tmp-[0-9]+-[0-9]+)");
    std::lock_guard<std::mutex> lock(g_spyMutex);
    if (g_spying) g_seen.push_back(std::regex_replace(what, temporaryTail, ".tmp-N"));
}

std::string pathOfFd(int fd) {
    char buffer[4096];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, std::size_t(n)) : "fd " + std::to_string(fd);
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {
int fsync(int fd) {
    static auto next = real<int (*)(int)>("fsync");
    int r = next(fd);
    if (r == 0) record("fsync " + pathOfFd(fd));
    return r;
}
int fdatasync(int fd) {
    static auto next = real<int (*)(int)>("fdatasync");
    int r = next(fd);
    if (r == 0) record("fsync " + pathOfFd(fd));
    return r;
}
int rename(const char* from, const char* to) noexcept {
    static auto next = real<int (*)(const char*, const char*)>("rename");
    int r = next(from, to);
    if (r == 0) record(std::string("rename ") + from + " " + to);
    return r;
}
int mkdir(const char* path, mode_t mode) noexcept {
    static auto next = real<int (*)(const char*, mode_t)>("mkdir");
    int r = next(path, mode);
    if (r == 0) record(std::string("mkdir ") + path);
    return r;
}
}

namespace {

class DurableStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(testkit::testFolder("durable"));
        std::lock_guard<std::mutex> lock(g_spyMutex);
        g_seen.clear();
        g_spying = true;
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(g_spyMutex);
            g_spying = false;
        }
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The calls seen so far that touch the test's folder, and forgets them.
    std::vector<std::string> seen() {
        std::lock_guard<std::mutex> lock(g_spyMutex);
        std::vector<std::string> mine;
        for (const auto& s : g_seen)
            if (s.find(root.string()) != std::string::npos) mine.push_back(s);
        g_seen.clear();
        return mine;
    }
    static std::string join(const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }

    fs::path root;
    qe::Log log;
};

TEST_F(DurableStepsTest, ASaveSyncsTheNewFileBeforeTheRenameAndTheFolderAfterIt) {
    const fs::path folder = root / "a" / "prefs";
    const std::string file = (folder / "prefs.json").string();
    const std::string temp = file + ".tmp-N";
    // The save itself, then the same through the worker thread of the game's store.
    const std::vector<std::string> save = {"fsync " + temp, "rename " + temp + " " + file, "fsync " + folder.string()};
    {
        qe::Prefs prefs(log, folder);
        prefs.setInt("ADS_ENABLED", 1);
        ASSERT_TRUE(prefs.save());
        // Each new folder is synced into its parent before anything is written inside it.
        std::vector<std::string> expected = {"mkdir " + (root / "a").string(), "fsync " + root.string(),
                                             "mkdir " + folder.string(), "fsync " + (root / "a").string()};
        expected.insert(expected.end(), save.begin(), save.end());
        EXPECT_EQ(join(seen()), join(expected));

        prefs.setWriteOnChange(true);
        prefs.setInt("ADS_ENABLED", 0);
        prefs.waitForWrites();
        EXPECT_EQ(join(seen()), join(save));
    }
    EXPECT_EQ(qe::Prefs(log, folder).getInt("ADS_ENABLED", -1), 0);
}

}  // namespace
