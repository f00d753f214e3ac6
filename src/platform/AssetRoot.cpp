#include "platform/AssetRoot.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace qe {

namespace {
// True when `p` is `root` itself or lies below it (both canonical).
bool isInside(const fs::path& root, const fs::path& p) {
    return std::mismatch(root.begin(), root.end(), p.begin(), p.end()).first == root.end();
}
}  // namespace

AssetRoot::AssetRoot(fs::path root) {
    std::error_code ec;
    fs::path absolute = fs::absolute(root, ec);
    if (ec) absolute = root;
    m_root = fs::weakly_canonical(absolute, ec);
    if (ec) m_root = absolute.lexically_normal();
}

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
                                        bool& refused) const {
    refused = false;
    auto refuse = [&]() -> std::optional<fs::path> {
        refused = true;
        return std::nullopt;
    };
    if (relPath.empty() || relPath.front() == '/' || relPath.find('\\') != std::string_view::npos ||
        relPath.find('\0') != std::string_view::npos)
        return refuse();
    fs::path rel(relPath);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse();
    for (const auto& part : rel)
        if (part == "..") return refuse();

    std::call_once(m_listed, [this] { list(); });
    for (std::string_view ext : extensions) {
        std::string name(relPath);
        if (!ext.empty() && ext.front() != '.') name += '.';
        name += ext;
        if (m_files.count(fs::path(name).lexically_normal().generic_string())) return m_root / name;
        std::error_code ec;
        // Not listed: a file made since, one behind a symbolic link, or (most often) none at all.
        if (!fs::exists(m_root / name, ec)) continue;
        fs::path file = fs::weakly_canonical(m_root / name, ec);
        if (ec) continue;
        // A symbolic link inside the assets must not lead out of them.
        if (!isInside(m_root, file)) return refuse();
        if (fs::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

}  // namespace qe
