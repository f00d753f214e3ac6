#pragma once
// The application: picks the data and preference folders, then plays the game in a window,
// headless for a number of frames, or a scenario script.
#include "app/GameHooks.h"
#include "app/Options.h"

namespace app {

class App {
public:
    explicit App(Options options);
    int run();

private:
    int runWindowed();
    int runHeadless();
    Options m_options;
    GameHooks m_hooks;
};

}  // namespace app
