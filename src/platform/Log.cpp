/*
 * Sends each line to a bounded in-memory record, to stderr if its level is high enough, and to a
 * file if one is open. The file's size is counted as lines are written, and reaching the limit
 * closes and reopens it, which is when rotation happens.
 */
#include "platform/Log.h"

#include <unistd.h>

#include <cstdio>

#include "platform/FileRotation.h"

namespace qe {

namespace {
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "[info] ";
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
    }
    return "";
}
}  // namespace

Log::~Log() {
    closeFile();
}

void Log::openFile(const std::filesystem::path& file) {
    closeFile();
    m_path = file;
    openForAppend();
    if (!m_file) std::fprintf(stderr, "[warning] cannot open the log file %s\n", file.filename().string().c_str());
}

void Log::openForAppend() {
    // Rotation comes before opening, so the descriptor belongs to the file now at the path and not
    // to the one moved away.
    rotateWhenFull(m_path, kFileLimit);
    int fd = openForAppending(m_path);
    m_file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
    if (fd >= 0 && !m_file) ::close(fd);
    std::error_code ec;
    // Counting starts from what an earlier run left in the file, so the limit covers old and new
    // lines together.
    m_fileBytes = m_file ? std::filesystem::file_size(m_path, ec) : 0;
    if (ec) m_fileBytes = 0;
}

void Log::closeFile() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void Log::write(LogLevel level, std::string_view text) {
    std::lock_guard<std::mutex> lock(m_writing);
    m_recorded.emplace_back(text);
    m_recordBytes += text.size();
    // The newest line stays even when it alone exceeds the limit.
    while (m_recordBytes > kRecordLimit && m_recorded.size() > 1) {
        m_recordBytes -= m_recorded.front().size();
        m_recorded.pop_front();
    }
    if (level >= m_echoLevel) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    if (m_file) {
        int n = std::fprintf(m_file, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        std::fflush(m_file);
        if (n > 0) m_fileBytes += std::uintmax_t(n);
        if (m_fileBytes >= kFileLimit) {
            std::fclose(m_file);
            m_file = nullptr;
            // Called with m_writing held, so nothing in it may call write(). If reopening fails,
            // m_file stays null and later lines skip the file.
            openForAppend();
        }
    }
}

bool Log::contains(std::string_view text) const {
    for (const auto& line : m_recorded)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace qe
