#pragma once
// The application: picks the data and preference folders, then plays the game in a window,
// headless for a number of frames, or a scenario script.
#include "app/GameHooks.h"
#include "app/Options.h"
#include "platform/Browser.h"
#include "platform/PlayLock.h"

namespace app {

class Run;

class App {
public:
    explicit App(Options options);
    int run();

    // The window's event and frame loop over a started run, until the player quits, `frames`
    // frames were presented (0: no limit) or `seconds` of real time passed (0: no limit).
    static void playWindowed(Run& run, int frames, double seconds = 0);

    // What a page says while the game plays in another tab: in the language of --lang or of the
    // system (the grown-ups' own choice is in the storage the other tab holds).
    static qe::OtherTabTexts otherTabTexts(const Options& options);

private:
    int runWindowed();
    int runHeadless();
    Options m_options;
    GameHooks m_hooks;
    qe::PlayLock m_lock;  // held while this copy plays
};

}  // namespace app
