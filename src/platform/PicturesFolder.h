#pragma once
// Where pictures saved to the gallery go on a desktop: the user's Pictures folder.
#include <filesystem>
#include <optional>
#include <string_view>

namespace qe {

// $XDG_PICTURES_DIR when set; else XDG_PICTURES_DIR from ${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs
// (with $HOME expanded); else $HOME/Pictures. Reads only the environment and that file.
std::filesystem::path userPicturesFolder();

// The album's folder inside the Pictures folder (the user's, unless another is given); nullopt for
// an empty name or one with '/', '\\' or "..", which could lead elsewhere.
std::optional<std::filesystem::path> albumFolder(std::string_view albumName);
std::optional<std::filesystem::path> albumFolder(std::string_view albumName, const std::filesystem::path& pictures);

}  // namespace qe
