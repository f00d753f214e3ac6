#include "platform/AssetRoot.h"

#include <dirent.h>
#include <sys/stat.h>

#include <system_error>
#include <utility>
#include <vector>

#include "platform/PathGuard.h"

namespace fs = std::filesystem;

namespace qe {

namespace {

// relPath as the listing names it: '/' between its parts, no empty or "." part. Only for a path
// that keeps to the written rule already (no "..", no root).
std::string listedName(std::string_view relPath) {
    std::string out;
    out.reserve(relPath.size());
    while (!relPath.empty()) {
        std::size_t slash = relPath.find('/');
        std::string_view part = relPath.substr(0, slash);
        relPath = slash == std::string_view::npos ? std::string_view() : relPath.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

}  // namespace

AssetRoot::AssetRoot(fs::path root) : m_root(canonicalFolder(root)) {}

bool AssetRoot::list(const std::string& folder) const {
    Listing& l = *m_listing;
    if (l.listed.count(folder)) return true;
    if (!folder.empty()) {
        const std::size_t slash = folder.rfind('/');
        // A real folder is one its parent's listing found as a folder.
        if (!list(slash == std::string::npos ? std::string() : folder.substr(0, slash)) || !l.folders.count(folder))
            return false;
    }
    l.listed.insert(folder);
    std::string base = m_root.native();
    if (base.empty() || base.back() != '/') base += '/';
    DIR* dir = ::opendir((base + folder).c_str());
    if (!dir) return true;  // an unreadable folder: its files go through the full rule when asked for
    const std::string prefix = folder.empty() ? std::string() : folder + '/';
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        std::string relative = prefix + name;
        // The kind of entry comes with the folder's listing: a system call only for a file system
        // that does not tell.
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::lstat((base + relative).c_str(), &st) != 0) continue;
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
        }
        // Symbolic links are not followed: what lies behind one is checked when it is asked for.
        if (type == DT_REG)
            l.files.insert(std::move(relative));
        else if (type == DT_DIR)
            l.folders.insert(std::move(relative));
    }
    ::closedir(dir);
    return true;
}

std::optional<fs::path> AssetRoot::find(std::string_view relPath, std::initializer_list<std::string_view> extensions,
                                        bool& refused, std::string* why) const {
    refused = false;
    if (!staysInside(relPath, why)) {
        refused = true;
        return std::nullopt;
    }
    for (std::string_view ext : extensions) {
        std::string name(relPath);
        if (!ext.empty() && ext.front() != '.') name += '.';
        name += ext;
        const std::string listed = listedName(name);
        bool known = false;
        {
            std::lock_guard<std::mutex> guard(m_listing->lock);
            const std::size_t slash = listed.rfind('/');
            known = list(slash == std::string::npos ? std::string() : listed.substr(0, slash)) &&
                    m_listing->files.count(listed);
        }
        if (known) return m_root / name;
        std::error_code ec;
        // Not listed: a file made since, one behind a symbolic link, or (most often) none at all.
        if (!fs::exists(m_root / name, ec)) continue;
        auto file = confinedPath(m_root, name, why);
        if (!file) {
            refused = true;
            return std::nullopt;
        }
        if (fs::is_regular_file(*file, ec)) return file;
    }
    return std::nullopt;
}

}  // namespace qe
