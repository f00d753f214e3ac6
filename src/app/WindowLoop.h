#pragma once
// The game in a window: one frame function that takes the waiting input and plays one frame. The
// desktop calls it in a loop; in the browser the page's animation frames call it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/FramePacer.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/Run.h"
#include "platform/PlayLock.h"
#include "platform/SystemEvents.h"

namespace app {

class WindowLoop {
public:
    WindowLoop(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
               const std::filesystem::path& prefsDir);
    // Plays a run that is started already (a benchmark's), for `seconds` of real time (0: no limit).
    WindowLoop(Run& run, int frames, double seconds);

    bool start(std::string& error);
    // Handles the waiting events and plays one frame; false once the game is over. A frame with
    // nothing new to show presents nothing and, on the desktop, rests until the next is due.
    bool frame();
    // The platform's quit: preferences written, sound stopped.
    void finish() { m_run.quit(); }
    // The lock this copy plays under: a later start's request to bring the window forward is
    // answered from it (none: nobody asks).
    void answerRaiseRequests(qe::PlayLock* lock) { m_lock = lock; }

    Run& run() { return m_run; }
    const Options& options() const { return m_options; }
    const GameHooks& hooks() const { return m_hooks; }

private:
    void handle(const qe::SystemEvent& e);
    void setBackground(bool background);
    // The finger or the mouse button that is down is taken away: its lift may never come.
    void cancelPress();
    void startPacing();

    Options m_options;
    GameHooks m_hooks;
    std::unique_ptr<Run> m_ownRun;
    Run& m_run;
    FramePacer& m_pacer = m_run.windowPacer();
    double m_tick = 1.0 / 60;  // seconds between two frames of the display
    double m_seconds = 0;      // how long to play (0: until the player quits)
    std::chrono::steady_clock::time_point m_began = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point m_last = m_began;
    bool m_running = true;
    bool m_background = false;
    bool m_mouseDown = false;
    bool m_fingerDown = false;
    std::int64_t m_finger = 0;
    int m_framesLeft = 0;  // 0: until the player quits
    qe::PlayLock* m_lock = nullptr;
    std::chrono::steady_clock::time_point m_nextRaiseCheck = m_began;
};

}  // namespace app
