#pragma once
// What the game runs on, for texts and links that differ between a phone and a desktop, and the
// languages its player reads.
#include <filesystem>
#include <string>
#include <vector>

namespace qe {

// The operating system's name as SDL reports it ("Android", "Linux", "Windows", "Mac OS X", ...).
std::string platformName();
// A phone or tablet system with an app market that handles market:// links.
bool runsOnMobile();
// The system's preferred locales, most preferred first ("de-AT", "pt-BR", "fr").
std::vector<std::string> preferredLocales();
// The folder the game's program file is in; empty when the system cannot say.
std::filesystem::path programFolder();

}  // namespace qe
