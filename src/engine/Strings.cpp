/*
 * Loads the game's texts from JSON tables in one folder and looks them up by key. The constructor
 * reads the language list, then the English table, which stays loaded beside whichever other table
 * is in use. setLanguage() swaps a new table in only once its file has proved usable, so a failed
 * change leaves the current texts as they were. get() tries the chosen table before the English
 * one, and format() fills values into what get() returns. pick() uses none of this state.
 */
#include "engine/Strings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/KeptFile.h"
#include "platform/Log.h"

namespace qe {

namespace {
// "pt_BR" and "PT-br" both become "pt-BR"; "de" stays "de".
std::string normalise(std::string_view locale) {
    // The first separator switches to upper case for all that follows: "zh_hant_tw" becomes
    // "zh-HANT-TW".
    std::string out;
    bool region = false;
    for (char c : locale) {
        if (c == '.' || c == '@') break;  // "de_DE.UTF-8", "sr@latin"
        if (c == '_' || c == '-') {
            region = true;
            out += '-';
            continue;
        }
        // toupper() and tolower() are undefined for the negative values a plain char may hold.
        auto u = static_cast<unsigned char>(c);
        out += static_cast<char>(region ? std::toupper(u) : std::tolower(u));
    }
    return out;
}

std::string languageOf(std::string_view code) {
    std::string n = normalise(code);
    // Without a dash find() gives npos, and substr() keeps the whole code.
    return n.substr(0, n.find('-'));
}

// A language code names a file in the string folder: letters, digits and dashes only.
bool validCode(std::string_view code) {
    // Dots and slashes do not pass, so a listed code cannot lead to a path outside the folder.
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}
}  // namespace

Strings::Table Strings::readTable(const std::filesystem::path& file, std::string& problem,
                                  std::vector<std::string>& setAside) {
    // A problem with the whole file returns an empty table. Set-aside entries leave `problem`
    // empty and the other texts usable, so the caller decides how much they matter.
    Table out;
    problem.clear();
    setAside.clear();
    std::string bytes;
    switch (readKeptFile(file, kMaxTableBytes, bytes)) {
        case KeptFileRead::Missing:
            problem = "is missing";
            return out;
        case KeptFileRead::Unreadable:
            problem = "cannot be read (it is not a readable file)";
            return out;
        case KeptFileRead::TooLarge:
            problem = "is larger than " + std::to_string(kMaxTableBytes) + " bytes";
            return out;
        case KeptFileRead::Read:
            break;
    }
    // With exceptions off, a failed parse gives a discarded value, which is no object either and
    // ends in the same message.
    nlohmann::json j = nlohmann::json::parse(bytes, nullptr, false);
    if (!j.is_object()) {
        problem = "is not a JSON object of texts";
        return out;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_string()) {
            setAside.push_back("'" + key + "' is not a text");
            continue;
        }
        const std::string& text = value.get_ref<const std::string&>();
        // A text with 23 newlines has 24 lines and passes; a 24th newline sets it aside.
        if (text.size() > kMaxTextBytes) {
            setAside.push_back("'" + key + "' is longer than " + std::to_string(kMaxTextBytes) + " bytes");
        } else if (size_t(std::count(text.begin(), text.end(), '\n')) >= kMaxTextLines) {
            setAside.push_back("'" + key + "' has more than " + std::to_string(kMaxTextLines) + " lines");
        } else {
            out.emplace(key, text);
        }
    }
    return out;
}

Strings::Strings(Log& log, std::filesystem::path folder) : m_log(log), m_folder(std::move(folder)) {
    std::string bytes;
    const KeptFileRead read = readKeptFile(m_folder / "languages.json", kMaxTableBytes, bytes);
    // A failed read gives a null value, so it takes the same branch below as a file that does not
    // parse to an array.
    nlohmann::json j = read == KeptFileRead::Read ? nlohmann::json::parse(bytes, nullptr, false) : nlohmann::json();
    if (j.is_array()) {
        for (auto& entry : j) {
            if (!entry.is_object() || !entry.contains("code") || !entry["code"].is_string()) continue;
            std::string code = entry["code"].get<std::string>();
            // ships() is true for a code already taken from the list, so of two equal entries the
            // first sets both place and name.
            if (!validCode(code) || ships(code)) continue;
            m_languages.push_back(code);
            const auto name = entry.find("name");
            m_names[code] = name != entry.end() && name->is_string() && name->get_ref<const std::string&>().size() <= 64
                                ? name->get<std::string>()
                                : code;
        }
    } else {
        m_log.error("missing or broken languages.json in the string folder: the game shows English only");
    }
    // English stays on offer even when the list is broken or leaves it out; it then has no entry
    // in m_names and shows as "en".
    if (!ships(kFallback)) m_languages.insert(m_languages.begin(), kFallback);
    const std::filesystem::path english = m_folder / (std::string(kFallback) + ".json");
    std::string problem;
    std::vector<std::string> setAside;
    m_fallback = readTable(english, problem, setAside);
    // One set-aside entry is enough to refuse the English table, since no further table stands
    // behind it. In other languages setLanguage() only logs such entries.
    if (problem.empty() && !setAside.empty()) problem = "is broken: " + setAside.front();
    if (!problem.empty())
        throw StringsError("the English string table " + english.string() + " " + problem +
                           ": every other language falls back to it, so the game cannot start");
}

bool Strings::ships(std::string_view code) const {
    return std::find(m_languages.begin(), m_languages.end(), code) != m_languages.end();
}

bool Strings::setLanguage(std::string_view code) {
    if (!ships(code)) return false;
    // m_language starts out as English, so without the generation test a first call for "en" would
    // return here and never count as a change.
    if (code == m_language && m_generation > 0) return true;
    Table table;
    // English needs no second read: `table` stays empty and every get() falls through to
    // m_fallback.
    if (code != kFallback) {
        const std::string file = std::string(code) + ".json";
        std::string problem;
        std::vector<std::string> setAside;
        table = readTable(m_folder / file, problem, setAside);
        if (!problem.empty()) {
            m_log.error("the string table " + file + " " + problem + "; " + std::string(code) +
                        " is not offered and English shows instead");
            m_languages.erase(std::find(m_languages.begin(), m_languages.end(), code));
            return false;
        }
        for (const std::string& why : setAside)
            m_log.warning("string table " + file + ": " + why + "; the English text shows instead");
    }
    m_table = std::move(table);
    m_language = std::string(code);
    ++m_generation;
    m_log.info("texts in " + m_language);
    return true;
}

std::string Strings::get(std::string_view key) const {
    if (auto it = m_table.find(key); it != m_table.end()) return it->second;
    if (auto it = m_fallback.find(key); it != m_fallback.end()) return it->second;
    return std::string(key);
}

std::string Strings::format(std::string_view key,
                            const std::vector<std::pair<std::string, std::string>>& values) const {
    const std::string text = get(key);
    std::string out;
    out.reserve(text.size());
    // The scan runs over the source text only, and a filled-in value goes straight to `out`. A
    // brace that opens no known name is copied alone and the scan goes on right after it: with n =
    // 3, "{x {n}" becomes "{x 3".
    for (size_t at = 0; at < text.size();) {
        if (text[at] == '{') {
            const size_t close = text.find('}', at + 1);
            if (close != std::string::npos) {
                const std::string_view name = std::string_view(text).substr(at + 1, close - at - 1);
                auto value = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == name; });
                if (value != values.end()) {
                    out += value->second;
                    at = close + 1;
                    continue;
                }
            }
        }
        out += text[at++];
    }
    return out;
}

std::string Strings::nativeName(std::string_view code) const {
    auto it = m_names.find(code);
    return it == m_names.end() ? std::string(code) : it->second;
}

std::string Strings::pick(const std::vector<std::string>& locales, const std::vector<std::string>& shipped) {
    // Each locale gets both its tries before the next one has a turn: "de-AT", "fr" against
    // shipped "fr", "de" gives "de". The result keeps the spelling of the shipped list, which
    // ships() compares exactly.
    for (const std::string& locale : locales) {
        const std::string want = normalise(locale);
        if (want.empty()) continue;
        for (const std::string& code : shipped)
            if (normalise(code) == want) return code;
        const std::string language = languageOf(want);
        for (const std::string& code : shipped)
            if (languageOf(code) == language) return code;
    }
    return "";
}

}  // namespace qe
