#pragma once
// Plays a scenario script against headless runs of the game: taps, drags and the back key go
// through the same touch path as a finger; expectations read the game's state.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameHooks.h"
#include "app/Options.h"
#include "engine/World.h"
#include "platform/Math.h"

namespace qe {
class Object;
class PictureWidget;
}  // namespace qe

namespace app {

class Run;

class ScenarioRunner {
public:
    ScenarioRunner(const Options& options, const GameHooks& hooks, std::filesystem::path dataDir,
                   std::filesystem::path prefsDir);
    // Looks at a run that someone else plays (the web page, driven by real touches): only
    // answer() and the two point queries, no script.
    ScenarioRunner(const Options& options, const GameHooks& hooks, Run& live);
    ~ScenarioRunner();
    // Runs the script; returns the process exit status (0 passed, 1 expectation failed, 2 script error).
    int run(const std::filesystem::path& script);

    struct Line {
        int number;
        std::vector<std::string> words;
    };
    // Splits a script into commands; a malformed line (an unclosed quote) is reported in error.
    static std::vector<Line> parse(const std::string& text, std::string& error, int& errorLine);
    // One `expect ...` line against the current state: "" when it holds, else the failure or the
    // script error, as a script would report it.
    std::string answer(const std::string& line);
    // Where `tap PATH` would touch, and how far `bring PART to GOAL` would move the finger; false
    // with a message when the object cannot be found.
    bool touchPoint(const std::string& path, qe::Vec2& point, std::string& error);
    bool bringMove(const std::string& part, const std::string& goal, qe::Vec2& move, std::string& error);
    // The points a reading grown-up touches, in order, to pass the grown-ups' check on screen; false
    // with a message when no check is shown or it cannot be answered yet (resting).
    bool grownUpTaps(std::vector<qe::Vec2>& points, std::string& error);

    // What a finger and an eye meet on screen now, in canvas units: every touch area a finger can
    // reach (the top-most at its own centre, inside the canvas) by the shorter side of its box,
    // and every drawn text by its font size.
    struct Measured {
        bool text = false;
        std::string path;
        float size = 0;
    };
    std::vector<Measured> measure();
    // The names of the commands of the script language ("tap", "expect front", ...).
    static std::vector<std::string> commandNames();
    // '*' matches any run of characters.
    static bool globMatch(const std::string& pattern, const std::string& text);

    // The most frames one command may run: a day of play at 60 frames a second.
    static constexpr int kMaxFrames = 60 * 60 * 60 * 24;
    // Off screen, every this many frames the run looks whether it was asked to end (SIGTERM, SIGINT).
    static constexpr int kQuitLookEvery = 10;
    // A word that counts frames ("frames N"): a whole number from 0 to kMaxFrames, or nullopt
    // with the reason in `why`.
    static std::optional<int> frameCount(const std::string& word, std::string& why);
    // A word that gives seconds ("wait S"), as frames at fps: from 0 to kMaxFrames frames.
    static std::optional<int> framesIn(const std::string& word, int fps, std::string& why);

    // Watches a script as it plays: told of every new run, of every finger event before the
    // world gets it, and of every frame after it ran. A message it returns fails the script at
    // the line in progress.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void runStarted(Run&) {}
        virtual std::optional<std::string> beforePointer(const qe::PointerEvent&) { return std::nullopt; }
        virtual std::optional<std::string> afterFrame() { return std::nullopt; }
    };
    void setObserver(Observer* observer) { m_observer = observer; }

    // Line by line, for a caller that makes up the script as it goes (the monkey).
    enum class Outcome { Passed, Failed, ScriptError };
    bool begin();
    Outcome runLine(const Line& line, std::string& message);
    // The object a target names, or nullptr when it names none or several.
    qe::Object* resolve(const std::string& path);
    bool fingerDown() const { return m_fingerDown; }
    qe::Vec2 fingerPosition() const { return m_finger; }
    // Where a target is touched (see the targets of the script language).
    qe::Vec2 pointOf(qe::Object* o);
    // The point of a word that names a target, or a canvas point written `@X,Y`.
    qe::Vec2 pointFor(const std::string& word);
    // What `grownup` taps: empty when the check rests; throws when no check is shown.
    std::vector<qe::Vec2> grownUpPoints();
    Run& currentRun() { return *m_run; }

private:
    struct ScriptError {
        std::string message;
    };
    struct Failure {
        std::string message;
    };

    // Runs lines [from, to) against the current run; the exit status of the first that fails.
    int runLines(const std::vector<Line>& lines, size_t from, size_t to, const std::string& shown);
    // Runs lines [from, killAt) in a new process and kills it with SIGKILL after them.
    int runKilled(const std::vector<Line>& lines, size_t from, size_t killAt, const std::string& shown);
    // The scenario language: a table of commands (ScenarioRunner.cpp), each read through Args.
    struct Command;
    struct Args;
    struct Commands;
    // The command a line names, its arguments counted and its written words checked; throws
    // ScriptError with what is wrong.
    static const Command& command(const Line& line);
    // Plays one line; returns its command. execute() also counts a passed expectation.
    const Command& play(const Line& line);
    void execute(const Line& line);
    bool startRun();
    void frames(int n);
    void realTime(const std::string& seconds);
    qe::Object* target(const std::string& path);
    // The picture widget of a target, or a script error.
    qe::PictureWidget* pictureOf(const std::string& path);
    std::vector<qe::Object*> candidates(const std::string& path);
    qe::Vec2 fingerMoveBringing(qe::Object* part, qe::Object* goal);
    int framesFor(const std::string& word) const;
    void moveFinger(qe::Vec2 to, int frameCount);
    void pushPointer(const qe::PointerEvent& e);

    Options m_options;
    const GameHooks& m_hooks;
    std::filesystem::path m_dataDir, m_prefsDir, m_shotDir;
    std::unique_ptr<Run> m_ownRun;
    Run* m_run = nullptr;  // the run the script plays: its own, or a live one it only looks at
    qe::Vec2 m_finger;
    bool m_fingerDown = false;
    int m_passed = 0;
    Observer* m_observer = nullptr;
};

}  // namespace app
