#pragma once
// The gallery facility, desktop edition: saves the rendered screen as a PNG into an album folder of
// the user's Pictures folder and then raises its two completion notifications (screenshot saved,
// image saved). The save is a timed sequence started by the caller, so the capture happens at the
// end of a drawn frame and the notifications come on the main loop.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Task.h"

namespace qe {
class Component;
struct FileCalls;
}  // namespace qe

class GallerySaver {
public:
    using Notification = std::function<void()>;

    void subscribeScreenshotSaved(Notification n) { m_screenshotSaved.push_back(std::move(n)); }
    void subscribeImageSaved(Notification n) { m_imageSaved.push_back(std::move(n)); }

    // Where an album's pictures go; nullopt for a name that cannot be an album. Unset, albums go
    // into the run's Pictures folder (Services::picturesDir), else the user's. Tests point it elsewhere.
    std::function<std::optional<std::filesystem::path>(std::string_view album)> albumFolder;
    // The system calls the picture is written with; unset, the system's own. Tests make them fail.
    std::shared_ptr<const qe::FileCalls> fileCalls;

    GallerySaver();

    // The sequence to start on `owner`: waits for the end of the frame, captures the screen and
    // saves it as "<fileName>.png" (" (2)", " (3)"... added when that name is taken by anything,
    // a link too) in the album, written whole and never over or through what is there.
    qe::Task SaveScreenshotToGallery(qe::Component& owner, std::string fileName, std::string albumName, bool notify);

    // What the last request asked for and where its picture went (empty until a save succeeded).
    const std::string& lastRequestedName() const { return m_lastName; }
    const std::string& lastRequestedAlbum() const { return m_lastAlbum; }
    const std::filesystem::path& lastSavedFile() const { return m_lastFile; }

    // The file name with every path separator replaced, so it stays inside the album.
    static std::string safeFileName(std::string name);

private:
    std::vector<Notification> m_screenshotSaved;
    std::vector<Notification> m_imageSaved;
    std::string m_lastName, m_lastAlbum;
    std::filesystem::path m_lastFile;
};
