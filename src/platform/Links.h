#pragma once
// Opens links outside the game: the app market, mail, web pages. Only the market:, mailto:,
// https: and http: schemes are let through; every link let through is recorded.
#include <string>
#include <string_view>
#include <vector>

namespace qe {

class Log;

class Links {
public:
    Links(Log& log, bool headless);

    // Passes url to the system (headless: records it only). A link with another scheme or with
    // control characters is refused and logged as an error. True when the link went out.
    bool open(std::string_view url);

    // The last link let through ("" when none yet), and all of them in order.
    const std::string& lastOpened() const { return m_lastOpened; }
    const std::vector<std::string>& history() const { return m_history; }

    static bool allowed(std::string_view url);

private:
    Log& m_log;
    bool m_headless;
    std::string m_lastOpened;
    std::vector<std::string> m_history;
};

}  // namespace qe
