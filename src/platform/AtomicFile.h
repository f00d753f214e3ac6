#pragma once
// Crash-safe file writes: a file is replaced through a temporary file next to it (write, fsync,
// rename, folder fsync), so a write cut short at any point, by an error, a killed process or a
// power cut, leaves either the whole old file or the whole new one. Every file the game keeps
// for a later run goes through writeFileAtomically (or, for the few that only grow,
// appendToKeptFile), and the storage hears of each (storageChanged, platform/Browser.h).
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qe {

// The system calls a write goes through. The defaults are the plain POSIX calls; tests replace
// single calls to make a step fail, or model a disk that loses what was not synced.
// Each returns what its POSIX namesake returns and sets errno the same way.
struct FileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path, mode_t mode)> mkdir;
    std::function<int(const char* path)> unlink;

    static FileCalls system();
};

// Creates the folder and any missing parents; each new folder's entry is made durable by
// syncing the folder it was made in. False with a message in error on failure.
bool createFolders(const std::filesystem::path& folder, std::string& error, const FileCalls& calls);

// The name a write of file goes through before it is renamed over file: file's own name and a tail
// that is this write's own ("prefs.json.tmp-<process>-<count>"), so that two writes at once, from
// two threads or two processes, never share a temporary file.
std::filesystem::path temporaryNameFor(const std::filesystem::path& file);
// Whether a file's name is one temporaryNameFor gives.
bool isTemporaryName(const std::filesystem::path& name);
// Removes the temporary files that writes cut short (a killed process, a power cut) left in folder
// and the folders inside it; links are left alone. Only for a folder no other process writes in
// now (the preference folder, once this copy holds its lock). How many were removed.
int removeLeftoverTemporaries(const std::filesystem::path& folder);

// Makes ready a folder the game keeps files of its own in (the wardrobe's pictures, the shared
// pictures, the photo album), creating it and its parents when missing. A link at the folder's
// name is never followed: what is written there would land wherever the link points. False with
// the reason in error when the name is a link or not a folder, or the folder cannot be made.
bool ownFolderReady(const std::filesystem::path& folder, std::string& error, const FileCalls& calls);

// Replaces file with bytes: a temporary file (temporaryNameFor) is written, synced and renamed
// over file, then the folder is synced. Creates the folder when it is missing. On failure the old
// file stays as it was, the temporary file is removed and error says which step failed; a folder
// sync that fails after the rename is not a failure (the new file is in place) but is reported
// in warning. A link under either name is replaced, never written through.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                         std::string& warning, const FileCalls& calls = FileCalls::system());
// The same write for a file that is none of the game's keeping (a screenshot that a scripted run
// asks for, in a folder of its own): the storage hears nothing of it.
bool writeUnkeptFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& error,
                               std::string& warning, const FileCalls& calls = FileCalls::system());

// Writes bytes as writeFileAtomically does, into a new file of folder (made ready by
// ownFolderReady): "<stem><extension>", or "<stem> (2)<extension>", " (3)"... when the name is
// taken by anything (a file, a folder, a link, a broken one too), so that nothing already there
// is replaced. The path written, or nullopt with the reason in error.
std::optional<std::filesystem::path> writeNewFileAtomically(const std::filesystem::path& folder, std::string_view stem,
                                                            std::string_view extension, std::string_view bytes,
                                                            std::string& error, std::string& warning,
                                                            const FileCalls& calls = FileCalls::system());

// Removes a file the game kept, if it is there; the storage hears of it. False when it could not be
// removed.
bool removeKeptFile(const std::filesystem::path& file);

// Writes one file atomically off the caller's thread: post() hands over the newest contents and
// returns at once; a worker writes them (only the newest, when several wait). The caller picks up
// the outcome of finished writes with takeResults().
class AtomicFileWriter {
public:
    struct Result {
        std::uint64_t generation = 0;  // as given to post() or write()
        bool ok = false;
        std::string error;    // why the write failed
        std::string warning;  // what went wrong without failing it
    };

    // Without a worker thread (background false) post() writes at once on the caller's thread.
    AtomicFileWriter(std::filesystem::path file, FileCalls calls, bool background = true);
    ~AtomicFileWriter();  // finishes the write that waits, then stops the worker
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void post(std::string bytes, std::uint64_t generation);
    // Writes now on the caller's thread, after the write in progress; a waiting older post is
    // dropped (these bytes are newer).
    Result write(std::string bytes, std::uint64_t generation);
    // Blocks until every posted write has finished.
    void waitIdle();
    std::vector<Result> takeResults();
    // Replaces the system calls (after the writes in progress).
    void setCalls(FileCalls calls);

    const std::filesystem::path& file() const { return m_file; }

private:
    void work();
    Result writeLocked(const std::string& bytes, std::uint64_t generation);

    std::filesystem::path m_file;
    FileCalls m_calls;
    bool m_background;
    std::mutex m_mutex;       // guards everything below
    std::mutex m_writeMutex;  // held while a write runs: one write at a time
    std::condition_variable m_wake, m_idle;
    std::optional<std::pair<std::string, std::uint64_t>> m_pending;
    bool m_busy = false, m_stop = false;
    std::vector<Result> m_results;
    std::thread m_worker;
};

}  // namespace qe
