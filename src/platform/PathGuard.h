#pragma once
// Paths that data files and scripts name stay inside their folder. This is the one rule for it:
// pictures, sounds, layouts and screenshots all go through it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qe {

// `folder` made absolute and canonical (as far as it exists), for use as a root below.
std::filesystem::path canonicalFolder(const std::filesystem::path& folder);

// Whether `relative` keeps to the written form of the rule (the first half of confinedPath, which
// needs no system call): false with the reason in `why` otherwise.
bool staysInside(std::string_view relative, std::string* why = nullptr);

// The path that `relative` names under `root` (a canonicalFolder), or nullopt with the reason in
// `why`. Refused: an empty, absolute or rooted path, a ".." part, a backslash, a NUL, and a path
// that leads out of the root through a symbolic link on the way. The file itself need not exist.
std::optional<std::filesystem::path> confinedPath(const std::filesystem::path& root, std::string_view relative,
                                                  std::string* why = nullptr);

}  // namespace qe
