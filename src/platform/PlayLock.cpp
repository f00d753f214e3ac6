#include "platform/PlayLock.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstring>

#include "platform/AtomicFile.h"

namespace fs = std::filesystem;

namespace qe {

namespace {
// Opens (making it when missing) a small file of the game's own; a link at its name is removed
// rather than followed. -1 with errno set on failure.
int openNotFollowing(const fs::path& file, int access) {
    int fd = ::open(file.c_str(), access | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(file.c_str()) == 0)
        fd = ::open(file.c_str(), access | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd;
}
}  // namespace

PlayLock::~PlayLock() {
    if (m_fd >= 0) ::close(m_fd);  // the kernel lets go of the lock with the last descriptor
}

PlayLock::Outcome PlayLock::take(const fs::path& folder, std::string& error) {
#ifdef __EMSCRIPTEN__
    (void)folder;
    (void)error;
    return Outcome::Taken;
#else
    if (m_fd >= 0) return Outcome::Taken;
    if (!createFolders(folder, error, FileCalls::system())) return Outcome::Unavailable;
    // Opened, never replaced: its name must stay the same file for every copy. A link planted
    // there is not followed but removed, and the lock made afresh.
    const fs::path file = folder / kLockName;
    int fd = openNotFollowing(file, O_RDWR);
    if (fd < 0) {
        error = "cannot open " + file.filename().string() + ": " + std::strerror(errno);
        return Outcome::Unavailable;
    }
    int r;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Outcome::HeldElsewhere;
        error = "cannot lock " + file.filename().string() + ": " + std::strerror(err);
        return Outcome::Unavailable;
    }
    m_fd = fd;
    m_folder = folder;
    // A request left for a copy that has gone is not this copy's to answer.
    ::unlink((folder / kRaiseName).c_str());
    return Outcome::Taken;
#endif
}

bool PlayLock::raiseAsked() {
    // Removing the request both finds and answers it, in one step no second request can split.
    return m_fd >= 0 && ::unlink((m_folder / kRaiseName).c_str()) == 0;
}

bool PlayLock::askToRaise(const fs::path& folder) {
    int fd = openNotFollowing(folder / kRaiseName, O_WRONLY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace qe
