#include "platform/AssetRoot.h"

#include <system_error>

#include "platform/PathGuard.h"

namespace fs = std::filesystem;

namespace qe {

AssetRoot::AssetRoot(fs::path root) : m_root(canonicalFolder(root)) {}

void AssetRoot::list() const {
    std::error_code ec;
    // Symbolic links are not followed: what lies behind one is checked when it is asked for.
    for (fs::recursive_directory_iterator it(m_root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // The kind of entry comes with the folder's listing: no system call per file.
        std::error_code sec;
        if (!it->is_symlink(sec) && !sec && it->is_regular_file(sec) && !sec)
            m_files.insert(it->path().lexically_relative(m_root).generic_string());
    }
}

std::optional<fs::path> AssetRoot::find(std::string_view relPath, std::initializer_list<std::string_view> extensions,
                                        bool& refused, std::string* why) const {
    refused = false;
    if (!staysInside(relPath, why)) {
        refused = true;
        return std::nullopt;
    }
    std::call_once(m_listed, [this] { list(); });
    for (std::string_view ext : extensions) {
        std::string name(relPath);
        if (!ext.empty() && ext.front() != '.') name += '.';
        name += ext;
        if (m_files.count(fs::path(name).lexically_normal().generic_string())) return m_root / name;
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
