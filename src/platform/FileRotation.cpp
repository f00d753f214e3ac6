/*
 * Moves a full file aside by renaming it within its folder, so no content is copied.
 */
#include "platform/FileRotation.h"

namespace fs = std::filesystem;

namespace qe {

fs::path rotatedName(const fs::path& file) {
    fs::path older = file;
    older += ".1";
    return older;
}

bool rotateWhenFull(const fs::path& file, std::uintmax_t limit) {
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    // A missing file sets ec and so counts as not full.
    if (ec || size < limit) return false;
    fs::rename(file, rotatedName(file), ec);  // replaces the older generation
    return !ec;
}

}  // namespace qe
