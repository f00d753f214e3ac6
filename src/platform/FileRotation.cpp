#include "platform/FileRotation.h"

#include <fstream>

#include "platform/Browser.h"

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
    if (ec || size < limit) return false;
    fs::rename(file, rotatedName(file), ec);  // replaces the older generation
    return !ec;
}

bool appendToKeptFile(const fs::path& file, std::string_view text, std::uintmax_t limit) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    rotateWhenFull(file, limit);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    bool ok = bool(out);
    storageChanged(ok);
    return ok;
}

}  // namespace qe
