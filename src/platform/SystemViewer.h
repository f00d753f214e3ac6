#pragma once
// Shows a file in the system's viewer: the desktop stand-in for a share sheet's preview.
#include <filesystem>
#include <string>

namespace qe {

class Log;

// Windowed: asks the system to open the file; headless: only logs it. False when the file does
// not exist or the system refuses.
bool openFileInViewer(Log& log, const std::filesystem::path& file, bool headless);

// Opens a folder in the system's file viewer, making it first if needed; headless: only logs it.
bool openFolderInViewer(Log& log, const std::filesystem::path& folder, bool headless);

// "file://" followed by the absolute path, every byte but unreserved ones and '/' percent-encoded.
std::string fileUrl(const std::filesystem::path& absolute);

}  // namespace qe
