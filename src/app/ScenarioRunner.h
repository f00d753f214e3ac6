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
#include "engine/Math.h"
#include "engine/World.h"

namespace qe {
class Object;
class PictureWidget;
}

namespace app {

class Run;

class ScenarioRunner {
public:
    ScenarioRunner(const Options& options, const GameHooks& hooks, std::filesystem::path dataDir,
                   std::filesystem::path prefsDir);
    ~ScenarioRunner();
    // Runs the script; returns the process exit status (0 passed, 1 expectation failed, 2 script error).
    int run(const std::filesystem::path& script);

    struct Line {
        int number;
        std::vector<std::string> words;
    };
    // Splits a script into commands; a malformed line (an unclosed quote) is reported in error.
    static std::vector<Line> parse(const std::string& text, std::string& error, int& errorLine);
    // '*' matches any run of characters.
    static bool globMatch(const std::string& pattern, const std::string& text);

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
    Run& currentRun() { return *m_run; }

private:
    struct ScriptError {
        std::string message;
    };
    struct Failure {
        std::string message;
    };

    void execute(const Line& line);
    void expect(const Line& line);
    bool startRun();
    void frames(int n);
    qe::Object* target(const std::string& path);
    // The picture widget of a target, or a script error.
    qe::PictureWidget* pictureOf(const std::string& path);
    std::vector<qe::Object*> candidates(const std::string& path);
    int framesFor(double seconds) const;
    void moveFinger(qe::Vec2 to, double seconds);
    void need(bool present, const char* what);
    void pushPointer(const qe::PointerEvent& e);

    Options m_options;
    const GameHooks& m_hooks;
    std::filesystem::path m_dataDir, m_prefsDir, m_shotDir;
    std::unique_ptr<Run> m_run;
    qe::Vec2 m_finger;
    bool m_fingerDown = false;
    int m_passed = 0;
    Observer* m_observer = nullptr;
};

}  // namespace app
