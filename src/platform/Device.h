#pragma once
// What the game runs on, for texts and links that differ between a phone and a desktop.
#include <string>

namespace qe {

// The operating system's name as SDL reports it ("Android", "Linux", "Windows", "Mac OS X", ...).
std::string platformName();
// A phone or tablet system with an app market that handles market:// links.
bool runsOnMobile();

}  // namespace qe
