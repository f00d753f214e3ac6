#include "engine/Strings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace qe {

namespace {
// "pt_BR" and "PT-br" both become "pt-BR"; "de" stays "de".
std::string normalise(std::string_view locale) {
    std::string out;
    bool region = false;
    for (char c : locale) {
        if (c == '.' || c == '@') break;  // "de_DE.UTF-8", "sr@latin"
        if (c == '_' || c == '-') {
            region = true;
            out += '-';
            continue;
        }
        auto u = static_cast<unsigned char>(c);
        out += static_cast<char>(region ? std::toupper(u) : std::tolower(u));
    }
    return out;
}

std::string languageOf(std::string_view code) {
    std::string n = normalise(code);
    return n.substr(0, n.find('-'));
}
}  // namespace

std::map<std::string, std::string, std::less<>> Strings::readTable(Log& log, const std::filesystem::path& file) {
    std::map<std::string, std::string, std::less<>> out;
    std::ifstream in(file);
    if (!in) {
        log.error("missing string table " + file.filename().string());
        return out;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        log.error("the string table " + file.filename().string() + " is not a JSON object");
        return out;
    }
    for (auto& [key, value] : j.items())
        if (value.is_string()) out.emplace(key, value.get<std::string>());
        else log.warning("string table " + file.filename().string() + ": '" + key + "' is not a text");
    return out;
}

Strings::Strings(Log& log, std::filesystem::path folder) : m_log(log), m_folder(std::move(folder)) {
    std::ifstream in(m_folder / "languages.json");
    nlohmann::json j = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    if (j.is_array()) {
        for (auto& entry : j)
            if (entry.is_object() && entry.value("code", "").size() > 0) {
                std::string code = entry.value("code", "");
                m_languages.push_back(code);
                m_names[code] = entry.value("name", code);
            }
    } else {
        m_log.error("missing or broken languages.json in the string folder");
    }
    if (!ships(kFallback)) m_languages.insert(m_languages.begin(), kFallback);
    m_fallback = readTable(m_log, m_folder / (std::string(kFallback) + ".json"));
}

bool Strings::ships(std::string_view code) const {
    return std::find(m_languages.begin(), m_languages.end(), code) != m_languages.end();
}

bool Strings::setLanguage(std::string_view code) {
    if (!ships(code)) return false;
    if (code == m_language && m_generation > 0) return true;
    m_table = code == kFallback ? decltype(m_table)() : readTable(m_log, m_folder / (std::string(code) + ".json"));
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

std::string Strings::format(std::string_view key, const std::vector<std::pair<std::string, std::string>>& values) const {
    std::string text = get(key);
    for (auto& [name, value] : values) {
        const std::string mark = "{" + name + "}";
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

std::string Strings::nativeName(std::string_view code) const {
    auto it = m_names.find(code);
    return it == m_names.end() ? std::string(code) : it->second;
}

std::string Strings::pick(const std::vector<std::string>& locales, const std::vector<std::string>& shipped) {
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
