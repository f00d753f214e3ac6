#pragma once
// The one way the game reads a file it keeps or ships that a person could have replaced: a
// regular file only (a folder, a pipe or a device in its place fails at once instead of throwing
// or waiting), and never more than a limit, however large the file is or grows while being read.
#include <cstddef>
#include <filesystem>
#include <string>

namespace qe {

enum class ReadOutcome { Read, Missing, Unreadable, TooLarge };

// The whole file into `out` (its contents are unspecified unless the outcome is Read).
ReadOutcome readSmallFile(const std::filesystem::path& file, std::size_t limit, std::string& out);

}  // namespace qe
