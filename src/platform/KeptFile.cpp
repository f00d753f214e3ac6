/*
 * Reads a whole file under a size limit, or renames whatever stands at its name to the first free
 * numbered name beside it. Reading opens first and then judges the open descriptor, so the checks
 * and the reads concern the same file. Both report failure through their results and do not throw
 * for a failed system call.
 */
#include "platform/KeptFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/Browser.h"

namespace fs = std::filesystem;

namespace qe {

KeptFileRead readKeptFile(const fs::path& file, std::size_t limit, std::string& out) {
    out.clear();
    // Non-blocking, so that a pipe planted at the name cannot hold the start; no stream, so that a
    // folder fails cleanly instead of throwing from deep inside the library.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? KeptFileRead::Missing : KeptFileRead::Unreadable;
    // Closes the descriptor on every return below.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return KeptFileRead::Unreadable;
    // Refuses by the reported size before anything is read; the loop checks again, since that size
    // can be out of date.
    if (std::uint64_t(st.st_size) > limit) return KeptFileRead::TooLarge;
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return KeptFileRead::Unreadable;
        if (n == 0) break;
        out.append(buffer, std::size_t(n));
        if (out.size() > limit) return KeptFileRead::TooLarge;  // it grew while being read
    }
    return KeptFileRead::Read;
}

std::optional<fs::path> setAsideKeptFile(const fs::path& file, std::string_view extension, std::string& error) {
    constexpr int kMostTries = 10000;
    const fs::path folder = file.parent_path();
    for (int n = 1; n <= kMostTries; ++n) {
        std::string name = file.filename().string();
        // For "prefs" and ".bad" the names tried are "prefs.bad", "prefs (2).bad", "prefs
        // (3).bad".
        if (n > 1) name += " (" + std::to_string(n) + ")";
        name += extension;
        const fs::path aside = folder / name;
        std::error_code ec;
        // The link itself is looked at, so a dangling link counts as a taken name and is not
        // replaced by the rename.
        const fs::file_type there = fs::symlink_status(aside, ec).type();
        // The look-up itself failed, so whether the name is free is unknown.
        if (there == fs::file_type::none) {
            error = "cannot look into the folder: " + ec.message();
            return std::nullopt;
        }
        if (there != fs::file_type::not_found) continue;
        // rename() moves a link itself, never what it points at.
        if (std::rename(file.c_str(), aside.c_str()) != 0) {
            error = "cannot move " + file.filename().string() + " aside: " + std::strerror(errno);
            storageChanged(false);
            return std::nullopt;
        }
        storageChanged();
        return aside;
    }
    error = "every name for " + file.filename().string() + std::string(extension) + " is taken";
    return std::nullopt;
}

}  // namespace qe
