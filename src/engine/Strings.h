#pragma once
// The texts the game shows, one table per language (data/strings/LANG.json: a flat object from
// key to text). The language in use is chosen once at start (the command line, the grown-ups'
// setting, the system's preferred locales, else English) and may change while the game runs;
// labels that name a key read their text again when it does. A key missing from a table falls
// back to the English text, and a key missing there too shows as the key itself.
//
// A broken install must not hang the game or eat its memory: every table is read as a regular
// file of at most kMaxTableBytes, and a text longer than kMaxTextBytes or kMaxTextLines is set
// aside. A language whose table is missing or broken is not offered and shows English; English
// itself is what every other text falls back to, so without a whole English table the game does
// not start (StringsError, naming the file).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qe {

class Log;

// The English table (or the list of languages) cannot be used; the message names the file.
class StringsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Strings {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* kFallback = "en";
    // Far beyond the game's own tables (about 3 KB, the longest text under 1 KB in 11 lines).
    static constexpr std::size_t kMaxTableBytes = 64 * 1024;
    static constexpr std::size_t kMaxTextBytes = 2048;
    static constexpr std::size_t kMaxTextLines = 24;
    // The preference that keeps the grown-ups' choice ("" or absent: the system's languages).
    static constexpr const char* kPreference = "LANGUAGE";

    // Throws StringsError when the English table is missing or broken.
    Strings(Log& log, std::filesystem::path folder);
    Strings(const Strings&) = delete;
    Strings& operator=(const Strings&) = delete;

    // The shipped languages in the order the grown-ups' corner offers them (languages.json).
    const std::vector<std::string>& languages() const { return m_languages; }
    bool ships(std::string_view code) const;
    // Loads the table of a shipped language; false (nothing changes) for any other code, and for
    // a language whose table is missing or broken, which is then no longer offered.
    bool setLanguage(std::string_view code);
    const std::string& language() const { return m_language; }
    // Counts language changes, so a label can tell that its text is stale.
    uint64_t generation() const { return m_generation; }

    std::string get(std::string_view key) const;
    // get(key) with every "{name}" replaced by its value, once: a value is never searched for
    // further names.
    std::string format(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) const;
    // The name of a shipped language in that language ("Deutsch").
    std::string nativeName(std::string_view code) const;

    // The shipped language that best serves a list of locales, most preferred first ("de-AT",
    // "pt_BR", "fr"): an exact match, else the same language; "" when none fits. The one rule for
    // every language asked for, the system's and the command line's alike.
    static std::string pick(const std::vector<std::string>& locales, const std::vector<std::string>& shipped);

    // A table read from a file. `problem` says why the file as a whole cannot be used ("" when it
    // can); each entry that is not a text within the limits is left out and described in `setAside`.
    static Table readTable(const std::filesystem::path& file, std::string& problem, std::vector<std::string>& setAside);

private:
    Log& m_log;
    std::filesystem::path m_folder;
    std::vector<std::string> m_languages;
    Table m_names;  // native names from languages.json
    Table m_fallback, m_table;
    std::string m_language = kFallback;
    uint64_t m_generation = 0;
};

}  // namespace qe
