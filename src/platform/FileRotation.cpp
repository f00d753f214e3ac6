/*
 * Appends to files of bounded size. appendToKeptFile() makes the folder, rotates a full file,
 * opens it through openForAppending(), writes the text and reports the outcome to
 * storageChanged(), whether it worked or not. Rotation must come before opening, or the descriptor
 * would follow the renamed file.
 */
#include "platform/FileRotation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Browser.h"

namespace fs = std::filesystem;

namespace qe {

fs::path rotatedName(const fs::path& file) {
    fs::path older = file;
    older += ".1";
    return older;
}

bool rotateWhenFull(const fs::path& file, std::uintmax_t limit) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    // A file that does not exist yet sets ec and needs no rotation.
    if (ec || size < limit) return false;
    fs::rename(file, rotatedName(file), ec);  // replaces the older generation
    return !ec;
}

int openForAppending(const fs::path& file) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Not blocking: a pipe planted at the name must not hang the game until someone reads it.
        int fd =
            ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::error_code ec;
            // O_NOFOLLOW makes a link fail with ELOOP. It is removed once; a link found again on
            // the second attempt ends the call.
            if (errno == ELOOP && attempt == 0 && fs::is_symlink(fs::symlink_status(file, ec)) &&
                ::unlink(file.c_str()) == 0)
                continue;
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            // Set after close(), which may change errno.
            errno = EINVAL;
            return -1;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    errno = ELOOP;
    return -1;
}

bool appendToKeptFile(const fs::path& file, std::string_view text, std::uintmax_t limit) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Under a limit of 100, a file of 99 bytes still takes the whole text; the next call rotates
    // it.
    rotateWhenFull(file, limit);
    int fd = openForAppending(file);
    bool ok = fd >= 0;
    const char* data = text.data();
    std::size_t left = text.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else {
            // A short write goes on with the rest.
            data += n;
            left -= std::size_t(n);
        }
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    storageChanged(ok);
    return ok;
}

}  // namespace qe
