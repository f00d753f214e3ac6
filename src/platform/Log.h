#pragma once
// The game's log: information, warning and error lines to stderr and to a log file,
// and a record of the run's recent lines for the scenario runner. Both are bounded: the file is
// rotated at kFileLimit bytes (the older part kept as FILE.1), the record keeps the newest lines
// up to kRecordLimit bytes.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace qe {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static constexpr std::uintmax_t kFileLimit = 1u << 20;
    static constexpr std::size_t kRecordLimit = 1u << 20;

    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends to this file from now on (rotated when full); a file that cannot be opened is
    // reported once on stderr.
    void openFile(const std::filesystem::path& file);
    // The file written to (empty when none was given).
    const std::filesystem::path& file() const { return m_path; }
    void closeFile();
    // Lines below this level are recorded but not echoed to stderr.
    void setEchoLevel(LogLevel level) { m_echoLevel = level; }

    // Safe from any thread; the rest from the game's thread only.
    void write(LogLevel level, std::string_view text);
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    // The lines written since the last clearRecord(), without the level prefix; the oldest go
    // once the record holds more than kRecordLimit bytes.
    const std::deque<std::string>& recorded() const { return m_recorded; }
    bool contains(std::string_view text) const;
    void clearRecord() {
        m_recorded.clear();
        m_recordBytes = 0;
    }

private:
    void openForAppend();

    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
    std::uintmax_t m_fileBytes = 0;
    LogLevel m_echoLevel = LogLevel::Info;
    std::deque<std::string> m_recorded;
    std::size_t m_recordBytes = 0;
    std::mutex m_writing;  // lines may come from more than one thread
};

}  // namespace qe
