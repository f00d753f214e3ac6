#pragma once
// One copy of the game plays per preference folder. The copy that plays holds an advisory lock
// (flock) on a file in the folder; the kernel lets go of it when the process ends however it ends,
// so a killed copy never leaves it behind. A second start (a double click) finds the lock, leaves
// a request for the playing copy to bring its window to the front, and goes. In a browser the
// page's own one-tab rule does this (platform/Browser.h): there the lock is always taken.
#include <filesystem>
#include <string>

namespace qe {

class PlayLock {
public:
    enum class Outcome {
        Taken,          // this copy plays
        HeldElsewhere,  // another copy plays with this folder
        Unavailable,    // the folder could not be locked (a read-only disk): this copy plays unlocked
    };

    PlayLock() = default;
    ~PlayLock();
    PlayLock(const PlayLock&) = delete;
    PlayLock& operator=(const PlayLock&) = delete;

    // Takes the lock of folder (made when missing). Unavailable says why in error.
    Outcome take(const std::filesystem::path& folder, std::string& error);
    bool held() const { return m_fd >= 0; }

    // The copy that holds the lock: whether a later start asked for the window since the last call
    // (the request is taken away). Cheap enough for a few times a second.
    bool raiseAsked();
    // A copy that found the lock held: asks the playing copy to bring its window to the front.
    static bool askToRaise(const std::filesystem::path& folder);

    static constexpr const char* kLockName = "quiltora.lock";
    static constexpr const char* kRaiseName = "quiltora.raise";

private:
    int m_fd = -1;
    std::filesystem::path m_folder;
};

}  // namespace qe
