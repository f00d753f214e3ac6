#include "platform/SystemViewer.h"

#include <SDL.h>

#include <cctype>

#include "platform/Browser.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace qe {

namespace {

// Tidies the path by its text alone, without following links: "/a/./b/../c" becomes "/a/c". When
// the current folder cannot be had, the path is kept as given instead of throwing.
fs::path absoluteOf(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    return absolute.lexically_normal();
}

}  // namespace

std::string fileUrl(const fs::path& absolute) {
    static const char* kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : absolute.string()) {
        // Unsigned, since a negative char is no valid argument for isalnum and would index kHex
        // out of range. A space (0x20) becomes "%20".
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            url += '%';
            url += kHex[u >> 4];
            url += kHex[u & 0xF];
        }
    }
    return url;
}

SystemViewer::SystemViewer(Log& log, bool headless, Opener opener)
    : m_log(log), m_headless(headless), m_opener(std::move(opener)) {
    if (!m_opener)
        m_opener = [](const std::string& url, std::string& error) {
            if (SDL_OpenURL(url.c_str()) == 0) return true;
            error = SDL_GetError();
            return false;
        };
}

bool SystemViewer::show(const fs::path& absolute, const char* what) {
    // Recorded before the opener runs, so a path it refuses is in the history too.
    m_history.push_back(absolute);
    if (m_headless) {
        m_log.info(std::string("show ") + what + " " + absolute.filename().string());
        return true;
    }
    std::string error;
    if (!m_opener(fileUrl(absolute), error)) {
        m_log.error(std::string("cannot show ") + (std::string(what) == "folder" ? "the folder " : "") +
                    absolute.filename().string() + ": " + error);
        return false;
    }
    return true;
}

bool SystemViewer::showFile(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        m_log.warning("nothing to show: " + file.filename().string() + " does not exist");
        return false;
    }
    return show(absoluteOf(file), "file");
}

bool SystemViewer::showFolder(const fs::path& folder) {
    std::error_code ec;
    // The outcome is judged by the check below, as create_directories also returns false for a
    // folder that already exists.
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        m_log.warning("cannot make the folder " + folder.filename().string());
        return false;
    }
    return show(absoluteOf(folder), "folder");
}

bool SystemViewer::sharePicture(const fs::path& file, const std::string& title, const std::string& text,
                                Clipboard* clipboard) {
    // Comes before everything else, so a headless share leaves the history and the clipboard
    // untouched.
    if (m_headless) return true;
    if (kInBrowser) return offerPicture(m_log, file, file.filename().string(), true, title, text);
    if (clipboard) clipboard->setText(text);
    // The viewer's refusal is only logged: the desktop share still counts as done.
    showFile(file);
    return true;
}

}  // namespace qe
