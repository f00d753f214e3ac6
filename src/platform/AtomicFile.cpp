/*
 * Replaces files whole: the bytes go into a temporary file in the target's folder, are synced, and
 * are then renamed over the target, so a reader finds either the old content or the new. Folders
 * that are lacking are made first, and a failed folder sync gives a warning while the write still
 * counts as done. The writer class at the end runs the same write on a worker thread or on the
 * caller's. Its write mutex is held for a whole disk write and is taken before the state mutex,
 * which guards only the waiting job, the flags and the results.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Browser.h"

namespace fs = std::filesystem;

namespace qe {

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

std::string describeErrno(int err) {
    return std::strerror(err);
}

// A bare file name has an empty parent path, which cannot be opened, so "." stands for it.
fs::path folderOf(const fs::path& file) {
    fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Makes a folder's entries durable. False (errno set) when the folder cannot be opened or synced.
bool syncFolder(const fs::path& folder, const FileCalls& calls) {
    int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = calls.fsync(fd) == 0;
    // Closing may change errno, so the value left by fsync is kept and put back for the caller.
    int err = errno;
    calls.close(fd);
    errno = err;
    return ok;
}

// Tries the deepest folder first and climbs only on ENOENT. With nothing there, "a/b" fails, "a"
// is made and "." synced, then "a/b" is made and "a" synced. A folder that already exists returns
// early without a sync.
bool makeFolders(const fs::path& folder, std::string& error, std::string& warning, const FileCalls& calls) {
    if (folder.empty() || folder == "." || folder == folder.root_path()) return true;
    if (calls.mkdir(folder.c_str(), 0755) != 0) {
        if (errno == EEXIST) return true;  // a file of that name fails the write that follows
        if (errno != ENOENT) {
            error = "cannot create the folder " + folder.filename().string() + ": " + describeErrno(errno);
            return false;
        }
        fs::path parent = folder.parent_path();
        if (parent == folder || !makeFolders(parent, error, warning, calls)) {
            if (error.empty()) error = "cannot create the folder " + folder.filename().string();
            return false;
        }
        // EEXIST is accepted here too: someone else may have made the folder since the first try.
        if (calls.mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot create the folder " + folder.filename().string() + ": " + describeErrno(errno);
            return false;
        }
    }
    // The new folder exists only once the entry in its parent is on the disk.
    if (!syncFolder(folderOf(folder), calls))
        warning = "the folder holding " + folder.filename().string() + " could not be synced to disk";
    return true;
}

// Shared by the maker and the recogniser of temporary names, which must agree on it.
constexpr std::string_view kTemporaryMark = ".tmp-";

// The digits of a temporary name's tail: "<pid>-<count>".
bool isTemporaryTail(std::string_view tail) {
    // "123-4" passes; "-4", "123-" and "1-2-3" do not, the last because its second dash is not a
    // digit.
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (i != dash && (tail[i] < '0' || tail[i] > '9')) return false;
    return true;
}

}  // namespace

// The name lies beside the target, so the rename stays within one folder. The process id separates
// running copies and the atomic count separates threads: "save.dat" may become
// "save.dat.tmp-123-4".
fs::path temporaryNameFor(const fs::path& file) {
    static std::atomic<std::uint64_t> count{0};
    fs::path temp = file;
    temp += std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" + std::to_string(++count);
    return temp;
}

bool isTemporaryName(const fs::path& name) {
    const std::string text = name.filename().string();
    // The last mark counts, and something must stand before it: ".tmp-1-2" alone is not taken for
    // a temporary file.
    const std::size_t at = text.rfind(kTemporaryMark);
    return at != std::string::npos && at > 0 &&
           isTemporaryTail(std::string_view(text).substr(at + kTemporaryMark.size()));
}

int removeLeftoverTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // Links are neither followed nor removed: only what a write of the game's own left behind.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // is_regular_file follows a link to its target, so links need the check of their own.
        if (!it->is_regular_file(ec) || it->is_symlink(ec) || !isTemporaryName(it->path())) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

FileCalls FileCalls::system() {
    FileCalls c;
    c.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    c.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
    c.fsync = [](int fd) { return ::fsync(fd); };
    c.close = [](int fd) { return ::close(fd); };
    c.rename = [](const char* from, const char* to) { return ::rename(from, to); };
    c.mkdir = [](const char* path, mode_t mode) { return ::mkdir(path, mode); };
    c.unlink = [](const char* path) { return ::unlink(path); };
    return c;
}

// A failed folder sync is not passed on here; false means only that a folder could not be made.
bool createFolders(const fs::path& folder, std::string& error, const FileCalls& calls) {
    std::string warning;
    return makeFolders(folder, error, warning, calls);
}

bool ownFolderReady(const fs::path& folder, std::string& error, const FileCalls& calls) {
    error.clear();
    if (!createFolders(folder, error, calls)) return false;
    std::error_code ec;
    // makeFolders accepts any existing entry of that name, even a file or a link. symlink_status
    // looks at the entry itself, so a link to a folder is told apart from a real one.
    const fs::file_type there = fs::symlink_status(folder, ec).type();
    if (there == fs::file_type::symlink) {
        error = "the folder " + folder.filename().string() + " is a link, not followed";
        return false;
    }
    if (there != fs::file_type::directory) {
        error = "cannot use the folder " + folder.filename().string() + ": " +
                (ec ? ec.message() : std::string("something else has that name"));
        return false;
    }
    return true;
}

namespace {

bool replaceFile(const fs::path& file, std::string_view bytes, std::string& error, std::string& warning,
                 const FileCalls& calls) {
    error.clear();
    warning.clear();
    const fs::path folder = folderOf(file);
    if (!makeFolders(folder, error, warning, calls)) return false;
    fs::path temp = temporaryNameFor(file);

    int fd = -1;
    auto fail = [&](const char* step) {
        // errno is read first, since the close and unlink below may overwrite the reason being
        // reported.
        int err = errno;
        if (fd >= 0) calls.close(fd);
        calls.unlink(temp.c_str());
        error = std::string(step) + " failed: " + describeErrno(err);
        return false;
    };

    // The temporary name is this write's own, so no other write (another thread, another copy of
    // the game) shares it; the new file is made afresh and never opened through a link.
    // Something planted under that name is left alone: the write takes the next name.
    for (int tries = 0;; ++tries) {
        fd = calls.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a taken name is tried again, with four names at most (tries 0 to 3).
        if (fd >= 0 || errno != EEXIST || tries == 3) break;
        temp = temporaryNameFor(file);
    }
    if (fd < 0) {
        error = std::string("open failed: ") + describeErrno(errno);
        return false;  // nothing of this write is there to remove
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // A write may take fewer bytes than offered, so the loop moves on by what was taken: 150000
    // bytes go as 65536, 65536 and 18928 if each call takes all. Empty input skips the loop and
    // leaves an empty file.
    while (left > 0) {
        ssize_t n = calls.write(fd, data, std::min(left, kWriteChunk));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno; EIO gives the message a reason, and stopping
            // keeps the loop from spinning.
            if (n == 0) errno = EIO;
            return fail("write");
        }
        data += n;
        left -= std::size_t(n);
    }
    // The data is on the disk before the name points at it: a power cut after the rename
    // must not find an empty new file.
    if (calls.fsync(fd) != 0) return fail("sync");
    // fd is cleared before closing so that fail() does not close the same descriptor again.
    int closing = fd;
    fd = -1;
    if (calls.close(closing) != 0) return fail("close");
    if (calls.rename(temp.c_str(), file.c_str()) != 0) return fail("rename");
    // The new file is in place; only its surviving a power cut is in doubt.
    if (!syncFolder(folder, calls))
        warning = "the folder of " + file.filename().string() + " could not be synced to disk";
    return true;
}

}  // namespace

bool writeFileAtomically(const fs::path& file, std::string_view bytes, std::string& error, std::string& warning,
                         const FileCalls& calls) {
    bool ok = replaceFile(file, bytes, error, warning, calls);
    storageChanged(ok);
    return ok;
}

bool writeUnkeptFileAtomically(const fs::path& file, std::string_view bytes, std::string& error, std::string& warning,
                               const FileCalls& calls) {
    return replaceFile(file, bytes, error, warning, calls);
}

// A file that was not there counts as success, but storageChanged is called only when something
// was really removed.
bool removeKeptFile(const fs::path& file) {
    std::error_code ec;
    bool removed = fs::remove(file, ec);
    if (removed) storageChanged();
    return !ec;
}

// Tries "stem.ext", then "stem (2).ext", "stem (3).ext" and so on. Any existing entry makes a name
// taken, even a link that leads nowhere, because the status is read without following it.
std::optional<fs::path> writeNewFileAtomically(const fs::path& folder, std::string_view stem,
                                               std::string_view extension, std::string_view bytes, std::string& error,
                                               std::string& warning, const FileCalls& calls) {
    if (!ownFolderReady(folder, error, calls)) return std::nullopt;
    constexpr int kMostTries = 10000;
    for (int n = 1; n <= kMostTries; ++n) {
        std::string name(stem);
        if (n > 1) name += " (" + std::to_string(n) + ")";
        name += extension;
        const fs::path file = folder / name;
        std::error_code ec;
        const fs::file_type there = fs::symlink_status(file, ec).type();
        // none means the look-up itself failed, which differs from not_found; going on would
        // probably fail the same way for each name.
        if (there == fs::file_type::none) {
            error = "cannot look into the folder " + folder.filename().string() + ": " + ec.message();
            return std::nullopt;
        }
        if (there != fs::file_type::not_found) continue;
        if (!writeFileAtomically(file, bytes, error, warning, calls)) return std::nullopt;
        return file;
    }
    error = "every name for " + std::string(stem) + std::string(extension) + " is taken";
    return std::nullopt;
}

AtomicFileWriter::AtomicFileWriter(fs::path file, FileCalls calls, bool background)
    : m_file(std::move(file)), m_calls(std::move(calls)), m_background(background) {
    if (m_background) m_worker = std::thread([this] { work(); });
}

// The worker leaves only when no job waits, so the last posted bytes are written before join
// returns.
AtomicFileWriter::~AtomicFileWriter() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

AtomicFileWriter::Result AtomicFileWriter::writeLocked(const std::string& bytes, std::uint64_t generation) {
    Result r;
    r.generation = generation;
    r.ok = writeFileAtomically(m_file, bytes, r.error, r.warning, m_calls);
    return r;
}

void AtomicFileWriter::work() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_pending; });
            if (!m_pending) return;  // stopping, and nothing waits
        }
        // The job is taken only while no other write runs, so a newer write() on the caller's
        // thread can never be overwritten by an older posted one.
        std::lock_guard<std::mutex> writing(m_writeMutex);
        // write() may have dropped the job between the wake-up and this point, so the slot can be
        // empty. m_busy is set in the same locked step that empties the slot, so waitIdle never
        // sees a taken job as idle.
        std::optional<std::pair<std::string, std::uint64_t>> job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job.swap(m_pending);
            m_busy = job.has_value();
        }
        if (!job) continue;
        Result r = writeLocked(job->first, job->second);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(r));
        m_busy = false;
        if (!m_pending) m_idle.notify_all();
    }
}

// There is one waiting slot: if 2 and then 3 are posted before the worker takes 2, only 3 is
// written and gives a result. Without a worker the write happens here, and its result is still
// collected by takeResults.
void AtomicFileWriter::post(std::string bytes, std::uint64_t generation) {
    if (!m_background) {
        Result r = write(std::move(bytes), generation);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(r));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.emplace(std::move(bytes), generation);
    }
    m_wake.notify_one();
}

AtomicFileWriter::Result AtomicFileWriter::write(std::string bytes, std::uint64_t generation) {
    std::lock_guard<std::mutex> writing(m_writeMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A waiting job that is no newer is dropped: writing 6 discards a waiting 5, while a
        // waiting 7 stays and is written afterwards. Dropping it may make the writer idle, so
        // waiters are told here, as the worker will have no job to finish.
        if (m_pending && m_pending->second <= generation) {
            m_pending.reset();
            if (!m_busy) m_idle.notify_all();
        }
    }
    return writeLocked(bytes, generation);
}

void AtomicFileWriter::waitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [&] { return !m_pending && !m_busy; });
}

// Hands over the results of posted writes and empties the list; a direct write() returns its
// result to its caller instead.
std::vector<AtomicFileWriter::Result> AtomicFileWriter::takeResults() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Result> out;
    out.swap(m_results);
    return out;
}

void AtomicFileWriter::setCalls(FileCalls calls) {
    waitIdle();
    // A direct write() may still be running after waitIdle, which watches only posted jobs; the
    // write mutex keeps the calls from changing under it.
    std::lock_guard<std::mutex> writing(m_writeMutex);
    m_calls = std::move(calls);
}

}  // namespace qe
