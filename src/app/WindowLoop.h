#pragma once
// The game in a window: one frame function that takes the waiting input and plays one frame. The
// desktop calls it in a loop; in the browser the page's animation frames call it.
#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/Run.h"

namespace app {

class WindowLoop {
public:
    WindowLoop(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
               const std::filesystem::path& prefsDir);

    bool start(std::string& error) { return m_run.start(error); }
    // Handles the waiting events and plays one frame; false once the game is over.
    bool frame();
    // The platform's quit: preferences written, sound stopped.
    void finish() { m_run.quit(); }

    Run& run() { return m_run; }
    const Options& options() const { return m_options; }
    const GameHooks& hooks() const { return m_hooks; }

private:
    void handle(const SDL_Event& e);
    void setBackground(bool background);

    Options m_options;
    GameHooks m_hooks;
    Run m_run;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    bool m_running = true;
    bool m_background = false;
    bool m_mouseDown = false;
    bool m_fingerDown = false;
    SDL_FingerID m_finger = 0;
    int m_framesLeft = 0;  // 0: until the player quits
};

}  // namespace app
