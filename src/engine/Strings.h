#pragma once
// The texts the game shows, one table per language (data/strings/LANG.json: a flat object from
// key to text). The language in use is chosen once at start (the command line, the grown-ups'
// setting, the system's preferred locales, else English) and may change while the game runs;
// labels that name a key read their text again when it does. A key missing from a table falls
// back to the English text, and a key missing there too shows as the key itself.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qe {

class Log;

class Strings {
public:
    static constexpr const char* kFallback = "en";
    // The preference that keeps the grown-ups' choice ("" or absent: the system's languages).
    static constexpr const char* kPreference = "LANGUAGE";

    Strings(Log& log, std::filesystem::path folder);
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    // The shipped languages in the order the grown-ups' corner offers them (languages.json).
    const std::vector<std::string>& languages() const { return m_languages; }
    bool ships(std::string_view code) const;
    // Loads the table of a shipped language; false (nothing changes) for any other code.
    bool setLanguage(std::string_view code);
    const std::string& language() const { return m_language; }
    // Counts language changes, so a label can tell that its text is stale.
    uint64_t generation() const { return m_generation; }

    std::string get(std::string_view key) const;
    // get(key) with every "{name}" replaced by its value.
    std::string format(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) const;
    // The name of a shipped language in that language ("Deutsch").
    std::string nativeName(std::string_view code) const;

    // The shipped language that best serves a list of locales, most preferred first ("de-AT",
    // "pt_BR", "fr"): an exact match, else the same language; "" when none fits. The one rule for
    // every language asked for, the system's and the command line's alike.
    static std::string pick(const std::vector<std::string>& locales, const std::vector<std::string>& shipped);

    // A table read from a file; empty (with an error logged) when the file is missing or broken.
    static std::map<std::string, std::string, std::less<>> readTable(Log& log, const std::filesystem::path& file);

private:
    Log& m_log;
    std::filesystem::path m_folder;
    std::vector<std::string> m_languages;
    std::map<std::string, std::string, std::less<>> m_names;  // native names from languages.json
    std::map<std::string, std::string, std::less<>> m_fallback, m_table;
    std::string m_language = kFallback;
    uint64_t m_generation = 0;
};

}  // namespace qe
