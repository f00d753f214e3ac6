#pragma once
// Shows files and folders in the system's viewer: the desktop stand-in for a share sheet's preview
// and for a phone's photo gallery. Built with the run's mode, as Links is: a headless run only logs
// what it would show, so the game asks the same of it in every mode.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qe {

class Clipboard;
class Log;

class SystemViewer {
public:
    // Hands a "file://" link to the system; false with the reason in error when it refuses.
    using Opener = std::function<bool(const std::string& url, std::string& error)>;

    // Without an opener, the system's own (headless runs never call it). Tests give their own.
    SystemViewer(Log& log, bool headless, Opener opener = {});

    // Shows the file; false when it does not exist or the system refuses.
    bool showFile(const std::filesystem::path& file);
    // Shows the folder, making it first if needed; false when it cannot be made or shown.
    bool showFolder(const std::filesystem::path& folder);
    // Hands a picture the player shares, with its title and its text, to whatever the system has
    // for sharing: in a browser the page's share dialog (or a download), on a desktop the text on
    // the clipboard and the picture in the viewer. A headless run keeps it to itself. False when
    // the browser took nothing.
    bool sharePicture(const std::filesystem::path& file, const std::string& title, const std::string& text,
                      Clipboard* clipboard);

    // What was shown, as absolute paths, in order (a headless run's too).
    const std::vector<std::filesystem::path>& history() const { return m_history; }

private:
    bool show(const std::filesystem::path& absolute, const char* what);

    Log& m_log;
    bool m_headless;
    Opener m_opener;
    std::vector<std::filesystem::path> m_history;
};

// "file://" followed by the absolute path, every byte but unreserved ones and '/' percent-encoded.
std::string fileUrl(const std::filesystem::path& absolute);

}  // namespace qe
