#pragma once
// The command line of the game.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool demo = false;
    bool help = false;
    bool version = false;
    std::string script;
    std::string prefsDir;
    std::string screenshotDir;
    std::string dataDir;             // default: "data" next to the executable
    std::string lang;                // a shipped language code ("de", "pt-BR"); empty: chosen as usual
    std::string picturesDir;         // gallery photos; default: the user's Pictures folder, headless <prefs>/Pictures
    std::string analyticsCollector;  // a test's own collector of the analytics hits (loopback only)
    uint64_t monkeyEvents = 0;       // play this many random events (0: no monkey)
    std::string replay;              // where the monkey writes its replay script
    bool keepGoing = false;          // the monkey goes on past a broken invariant (a soak that counts them)
    bool invariants = false;         // a script checks the game's invariants after every frame
    bool quietLog = false;           // only errors echo to stderr (the log file still gets every line)
    bool restDecorations = false;    // decorations rest while nobody touches (a window always does)
    int fps = 60;
    uint64_t seed = 1;
    bool seedGiven = false;     // --seed was given: the run repeats exactly
    int drawEvery = 0;          // headless: draw every Nth frame (0: only when a picture is needed)
    int frames = 0;             // run this many frames, then quit (0: until the player quits)
    bool rewritePrefs = false;  // headless: after the frames, rewrite the preferences until killed
    // When main() began, for the start-up time reported with the first presented frame.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Parses argv; on a malformed line returns nullopt and sets error.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usageText();

}  // namespace app
