#pragma once
// The game's log: information, warning and error lines to stderr and to a log file,
// and a record of the run's lines for the scenario runner.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qe {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Appends to this file from now on; a file that cannot be opened is reported once on stderr.
    void openFile(const std::filesystem::path& file);
    void closeFile();
    // Lines below this level are recorded but not echoed to stderr.
    void setEchoLevel(LogLevel level) { m_echoLevel = level; }

    void write(LogLevel level, std::string_view text);
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    // Every line written since the last clearRecord(), without the level prefix.
    const std::vector<std::string>& recorded() const { return m_recorded; }
    bool contains(std::string_view text) const;
    void clearRecord() { m_recorded.clear(); }

private:
    std::FILE* m_file = nullptr;
    LogLevel m_echoLevel = LogLevel::Info;
    std::vector<std::string> m_recorded;
};

}  // namespace qe
