#pragma once
// Reading back a file the game keeps in its preference folder (the preferences, the wardrobe) or
// ships beside itself that a person could have replaced (the string tables): the one way every
// such file is read. Only a regular file is read (a folder, a pipe or a device
// at its name is refused at once instead of blocking or growing without end), and never more
// than a given size, so a damaged or planted file costs a start no more than the limit.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qe {

enum class KeptFileRead { Read, Missing, Unreadable, TooLarge };

// The whole file into out. Missing only when nothing is at the name; Unreadable for anything that
// is not a regular file or fails to read; TooLarge beyond limit bytes (out is then incomplete).
KeptFileRead readKeptFile(const std::filesystem::path& file, std::size_t limit, std::string& out);

// Moves whatever is at file (a file, a folder, a pipe, a link) aside to a name of its own in the
// same folder, "<name><extension>", then "<name> (2)<extension>", " (3)"..., so that no earlier
// copy is replaced. The new path, or nullopt with the reason in error. The storage hears of it.
std::optional<std::filesystem::path> setAsideKeptFile(const std::filesystem::path& file, std::string_view extension,
                                                      std::string& error);

}  // namespace qe
