/*
 * Turns a relative name into a path under a root folder, or refuses it with a reason.
 * confinedPath() first has staysInside() judge the text, then resolves the path on disk and
 * compares it with the root, which must come from canonicalFolder() for the two to match.
 */
#include "platform/PathGuard.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace qe {

fs::path canonicalFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) absolute = folder;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

bool staysInside(std::string_view relative, std::string* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (relative.empty()) return refuse("empty path");
    if (relative.find('\0') != std::string_view::npos) return refuse("a NUL in the path");
    if (relative.find('\\') != std::string_view::npos) return refuse("a backslash in the path");
    fs::path rel(relative);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("an absolute path");
    for (const auto& part : rel)
        if (part == "..") return refuse("a '..' in the path");
    return true;
}

std::optional<fs::path> confinedPath(const fs::path& root, std::string_view relative, std::string* why) {
    auto refuse = [&](const char* reason) -> std::optional<fs::path> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!staysInside(relative, why)) return std::nullopt;
    fs::path rel(relative);
    // Symbolic links on the way are followed, and where they lead must still be inside.
    std::error_code ec;
    // weakly_canonical accepts a tail that does not exist yet, so a file still to be written can
    // be named.
    fs::path resolved = fs::weakly_canonical(root / rel, ec);
    if (ec) return refuse("the path cannot be resolved");
    // Compared part by part, not as text: with the root /data/art, /data/art2/x differs at art2
    // and is refused, although the strings share a prefix.
    if (std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first != root.end())
        return refuse("the path leads out of its folder");
    return resolved;
}

}  // namespace qe
