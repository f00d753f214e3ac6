/*
 * Checks a link's characters and scheme before it goes to SDL_OpenURL(). open() asks allowed()
 * first, then records the link and only then passes it on, so the history also holds links the
 * system failed to open. Headless runs end after recording and logging.
 */
#include "platform/Links.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/Log.h"

namespace qe {

namespace {

constexpr std::array<std::string_view, 4> kSchemes{"market", "mailto", "https", "http"};

bool isSchemeChar(char c, bool first) {
    // std::isalpha() is undefined for negative values, which a plain char can hold for bytes above
    // 0x7F.
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) return true;
    return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

// The scheme before the first ':', or "" when the link has none that is well formed.
std::string_view schemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    // A colon further along does not make a scheme: in "a/b:c" the slash comes before it, so the
    // result is empty.
    for (std::size_t i = 0; i < colon; ++i)
        if (!isSchemeChar(url[i], i == 0)) return {};
    return url.substr(0, colon);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasControlCharacters(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

Links::Links(Log& log, bool headless) : m_log(log), m_headless(headless) {}

bool Links::allowed(std::string_view url) {
    if (hasControlCharacters(url)) return false;
    std::string_view scheme = schemeOf(url);
    // An empty scheme equals no entry, so links without one are refused here too; "HTTPS" passes,
    // as case is ignored.
    return std::any_of(kSchemes.begin(), kSchemes.end(), [&](std::string_view s) { return equalsNoCase(s, scheme); });
}

bool Links::open(std::string_view url) {
    if (!allowed(url)) {
        // Only the scheme is named: the rest of a link may carry anything.
        std::string_view scheme = schemeOf(url);
        std::string what = scheme.empty() ? std::string("(no scheme)") : std::string(scheme);
        if (hasControlCharacters(url)) what += " (control characters)";
        m_log.error("link refused: " + what);
        return false;
    }
    m_lastOpened = std::string(url);
    m_history.push_back(m_lastOpened);
    if (m_headless) {
        m_log.info("open link " + m_lastOpened);
        return true;
    }
    // The stored copy is passed because a string_view need not end in a NUL.
    if (SDL_OpenURL(m_lastOpened.c_str()) != 0) {
        m_log.error("cannot open a " + std::string(schemeOf(url)) + " link: " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace qe
