#pragma once
// Files the game only ever appends to (its log, the analytics hit store) keep a bounded size: once
// a file has reached its limit it becomes FILE.1 (replacing the one before) and a new FILE starts,
// so at most about twice the limit is ever kept.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qe {

// Rotates the file when it holds `limit` bytes or more; true when it did.
bool rotateWhenFull(const std::filesystem::path& file, std::uintmax_t limit);

// Appends text to a file the game keeps for a later run (the analytics hit store), rotating it
// first when full, and tells the storage (storageChanged, platform/Browser.h). False when the text
// could not be written.
bool appendToKeptFile(const std::filesystem::path& file, std::string_view text, std::uintmax_t limit);

// Opens a file the game appends to for writing at its end, created when missing, never through a
// link: a link planted at its name is removed and a new file made in its place. Anything else
// that is not a plain file (a folder, a pipe, a device) is left alone. The descriptor, or -1
// with errno set.
int openForAppending(const std::filesystem::path& file);

// The older generation of a rotated file: FILE.1.
std::filesystem::path rotatedName(const std::filesystem::path& file);

}  // namespace qe
