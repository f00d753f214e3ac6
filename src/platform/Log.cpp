#include "platform/Log.h"

namespace qe {

namespace {
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}
}  // namespace

Log::~Log() { closeFile(); }

void Log::openFile(const std::filesystem::path& file) {
    closeFile();
    m_file = std::fopen(file.string().c_str(), "a");
    if (!m_file) std::fprintf(stderr, "[warning] cannot open the log file %s\n", file.filename().string().c_str());
}

void Log::closeFile() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void Log::write(LogLevel level, std::string_view text) {
    m_recorded.emplace_back(text);
    if (level >= m_echoLevel) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
    if (m_file) {
        std::fprintf(m_file, "%s%.*s\n", prefix(level), int(text.size()), text.data());
        std::fflush(m_file);
    }
}

bool Log::contains(std::string_view text) const {
    for (const auto& line : m_recorded)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace qe
