#include "platform/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace qe {

ReadOutcome readSmallFile(const std::filesystem::path& file, std::size_t limit, std::string& out) {
    // Without streams, and not blocking: opening a pipe for reading would wait for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ReadOutcome::Unreadable;
    if (std::uint64_t(st.st_size) > limit) return ReadOutcome::TooLarge;
    out.clear();
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadOutcome::Unreadable;
        if (n == 0) break;
        out.append(buffer, std::size_t(n));
        if (out.size() > limit) return ReadOutcome::TooLarge;  // it grew while being read
    }
    return ReadOutcome::Read;
}

}  // namespace qe
