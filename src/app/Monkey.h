#pragma once
// The monkey: a child's hands, seeded. It makes up a scenario script as it plays, one event at a
// time (taps mostly on the live controls of the front screen and some anywhere, drags along random
// paths at random speeds, long presses, the back key, the settings menu, background and
// foreground, quit and restart, and now and then the step a player would take next, so that every
// screen of both roads comes up often), and plays each line through the scenario runner, the same
// touch path a finger takes. After every frame it checks the game's invariants. The lines go to a
// replay script as they are played; on the first broken invariant or crash it prints the seed,
// the event and what broke, and the replay script plays the same game up to the fault.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "app/Invariants.h"
#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "core/GameState.h"

namespace qe {
class Object;
}

namespace app {

class Monkey : public ScenarioRunner::Observer {
public:
    Monkey(const Options& options, const GameHooks& hooks, std::filesystem::path dataDir,
           std::filesystem::path prefsDir);
    ~Monkey() override;
    // Plays options.monkeyEvents events; 0 when nothing broke, 1 at a broken invariant.
    int run();

    void runStarted(Run& run) override;
    std::optional<std::string> beforePointer(const qe::PointerEvent& e) override;
    std::optional<std::string> afterFrame() override;

private:
    class Replay;

    // One line of the script; false once the game broke (or the window was closed).
    bool line(std::vector<std::string> words);
    void event();
    void report(uint64_t played, long rssStart);
    void guidedStep(GameState front);
    // Taps the control of one of the front screen's declared moves that is live now, as often as
    // players take each (the settings menu's only with `settingsMenu`); false when none is live.
    bool takeMove(GameState front, bool settingsMenu = false);
    void tapLive(bool frontOnly);
    void tapAnywhere();
    void drag();
    void longPress();
    void settings();
    void grownUpsCorner(GameState front);
    void wardrobe(GameState front);

    // Live touch areas' objects (of the front panel and the layers above it, or of the whole scene).
    std::vector<qe::Object*> liveControls(bool frontOnly);
    // The shortest target path that finds exactly this object, or "" when none does.
    std::string targetFor(qe::Object* o);
    bool shown(const std::string& path);
    bool onScreen(qe::Object* o);
    bool touchable(const std::string& path);
    bool tap(const std::string& path);
    // Taps one of the switched-on controls of these names (waits a little when none is).
    bool tapOne(std::initializer_list<const char*> names);
    // Press, then bring PART to each goal in turn while the goals exist, then release.
    bool dragThrough(const std::string& tool, const std::string& part, const std::vector<std::string>& goals,
                     int framesBetween);
    // A repair tool (the iron, the cleaner) pressed, its tip brought onto the garment and rubbed
    // there until its work is done, then let go.
    void rubOnGarment(const std::string& tool);
    std::string front();
    // The front state, or nothing before the first push.
    std::optional<GameState> frontState();

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_random)); }
    bool chance(double p) { return uniform(0, 1) < p; }

    Options m_options;
    std::filesystem::path m_prefsDir, m_replayPath;
    std::unique_ptr<ScenarioRunner> m_runner;
    Invariants m_invariants;
    std::unique_ptr<Replay> m_replay;
    std::mt19937_64 m_random;
    uint64_t m_event = 0, m_frames = 0, m_lines = 0;
    std::map<std::string, uint64_t> m_framesOn;
    std::optional<std::string> m_broken;
    int m_brokenLine = 0;
    bool m_closed = false;
    uint64_t m_breaks = 0;
    std::string m_firstBreak;
    std::map<std::string, uint64_t> m_breaksOf;
    bool m_replayKept = false;
    bool m_windowed = false;
    double m_nextFrameAt = 0;
};

}  // namespace app
