/*
 * Opens files and folders in the system's viewer by handing SDL a file URL. Both functions check
 * the target on disk, make its path absolute and normal, then either log its name (headless) or
 * pass it through fileUrl() to SDL_OpenURL. The disk checks come before the headless branch, so a
 * missing file fails there too.
 */
#include "platform/SystemViewer.h"

#include <SDL.h>

#include <cctype>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace qe {

std::string fileUrl(const fs::path& absolute) {
    static const char* kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : absolute.string()) {
        // isalnum needs a non-negative value, and char may be signed. A space (0x20) becomes %20,
        // and a two-byte UTF-8 letter becomes two escapes, such as %C3%A9.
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

bool openFileInViewer(Log& log, const fs::path& file, bool headless) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        log.warning("nothing to show: " + file.filename().string() + " does not exist");
        return false;
    }
    fs::path absolute = fs::absolute(file, ec);
    if (ec) absolute = file;
    absolute = absolute.lexically_normal();
    if (headless) {
        log.info("show file " + absolute.filename().string());
        return true;
    }
    if (SDL_OpenURL(fileUrl(absolute).c_str()) != 0) {
        log.error("cannot show " + absolute.filename().string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

bool openFolderInViewer(Log& log, const fs::path& folder, bool headless) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // This test decides, not the error from create_directories, so a folder that already exists
    // passes and a plain file under that name fails.
    if (!fs::is_directory(folder, ec)) {
        log.warning("cannot make the folder " + folder.filename().string());
        return false;
    }
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    absolute = absolute.lexically_normal();
    if (headless) {
        log.info("show folder " + absolute.filename().string());
        return true;
    }
    if (SDL_OpenURL(fileUrl(absolute).c_str()) != 0) {
        log.error("cannot show the folder " + absolute.filename().string() + ": " + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace qe
