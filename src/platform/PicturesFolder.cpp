/*
 * Finds the user's Pictures folder from the environment, from user-dirs.dirs or from a default
 * under the home folder, and joins an album name to it. userPicturesFolder() takes the first
 * source that gives a value, in that order, and picturesFromUserDirs() reads the file line by
 * line, skipping lines it cannot use. Nothing here creates a folder or checks that it exists.
 */
#include "platform/PicturesFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace qe {

namespace {

// An unset variable and one set to nothing both come back empty, so callers have one case to test.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The value of an assignment line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures".
// Shell quoting: the value is in double quotes, with backslash escapes; $HOME may start it.
std::optional<fs::path> picturesFromUserDirs(const fs::path& file, const std::string& home) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::optional<fs::path> found;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] == '#') continue;
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (line.compare(i, kKey.size(), kKey) != 0) continue;
        i += kKey.size();
        if (i >= line.size() || line[i] != '"') continue;
        std::string value;
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            // The character after a backslash is taken as it is, so an escaped quote joins the
            // value instead of ending it.
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        if (!closed) continue;
        if (value.starts_with("$HOME")) {
            std::string rest = value.substr(5);
            // The variable name must end here: "$HOMEwork" leaves "work" in rest, which is another
            // variable, and the line is skipped.
            if (!rest.empty() && rest.front() != '/') continue;
            if (home.empty()) continue;
            value = home + rest;
        }
        // A relative value is skipped too, and an earlier good assignment stays in found.
        if (value.empty() || value.front() != '/') continue;
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        found = fs::path(value).lexically_normal();  // the last assignment wins, as in a shell
    }
    return found;
}

}  // namespace

fs::path userPicturesFolder() {
    if (std::string direct = env("XDG_PICTURES_DIR"); !direct.empty()) return fs::path(direct);
    std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    fs::path configDir = !config.empty() ? fs::path(config) : fs::path(home) / ".config";
    // With neither variable set there is no place to look for the file, and the fallback below
    // becomes the relative path "Pictures".
    if (!config.empty() || !home.empty())
        if (auto p = picturesFromUserDirs(configDir / "user-dirs.dirs", home)) return *p;
    return fs::path(home) / "Pictures";
}

std::optional<fs::path> albumFolder(std::string_view albumName) {
    return albumFolder(albumName, userPicturesFolder());
}

std::optional<fs::path> albumFolder(std::string_view albumName, const fs::path& pictures) {
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (albumName.empty() || albumName.find('/') != std::string_view::npos ||
        albumName.find('\\') != std::string_view::npos || albumName.find("..") != std::string_view::npos)
        return std::nullopt;
    return pictures / fs::path(albumName);
}

}  // namespace qe
