/*
 * Plays a scenario text against a game: the text is split into lines of words, the longest command
 * name a line spells picks a row of the table, the arguments are checked against that row's usage,
 * and its handler moves a simulated finger, steps frames or compares the game's state with what
 * the line expects. Handlers report by throwing: ScriptError for a line that cannot be played,
 * Failure for one that was played and did not hold. runLine() turns these into outcomes, and run()
 * into exit status 2 or 1. The run that is driven is either borrowed from the caller or made here
 * by startRun(), which also serves `restart`.
 */
#include "app/ScenarioRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/SoundManager.h"
#include "engine/DragObject.h"
#include "engine/FieldCodecs.h"
#include "engine/Label.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "platform/AssetLoader.h"
#include "platform/PathGuard.h"
#include "platform/SystemEvents.h"
#include "screens/menu/GrownUpCheck.h"
#include "screens/wardrobe/WardrobePanel.h"
#include "services/AdvertisementManager.h"
#include "services/AnalyticsClient.h"
#include "services/NativeShareTest.h"
#include "services/WardrobeKeeper.h"

namespace app {

using qe::Object;
using qe::Vec2;

// This form only keeps the folders. No game exists until startRun() makes one, so begin() or run()
// has to come before a line is played.
ScenarioRunner::ScenarioRunner(const Options& options, const GameHooks& hooks, std::filesystem::path dataDir,
                               std::filesystem::path prefsDir)
    : m_options(options), m_hooks(hooks), m_dataDir(std::move(dataDir)), m_prefsDir(std::move(prefsDir)) {
    // Without a folder in the options, screenshots go to the folder that is current at
    // construction; a later change of directory does not move them.
    m_shotDir =
        options.screenshotDir.empty() ? std::filesystem::current_path() : std::filesystem::path(options.screenshotDir);
}

// This form borrows a run that is already going. The caller owns `live` and must keep it alive
// while the runner uses it; m_ownRun stays empty, so destroying the runner leaves the run alone.
ScenarioRunner::ScenarioRunner(const Options& options, const GameHooks& hooks, Run& live)
    : m_options(options), m_hooks(hooks), m_run(&live) {}

// Defined here, where Run is a complete type, because deleting the owned run needs its full
// definition.
ScenarioRunner::~ScenarioRunner() = default;

// Answers one question about the live run: an empty string when the expectation holds, else the
// reason. It calls play() and not execute(), so the count of passed expectations does not change.
std::string ScenarioRunner::answer(const std::string& text) {
    std::string error;
    int errorLine = 0;
    auto lines = parse(text, error, errorLine);
    if (!error.empty()) return error;
    // Text with nothing but blanks and comments parses to no lines and is refused here too.
    // Limiting the text to `expect` keeps a question from pressing, stepping frames or restarting
    // the run it asks about.
    if (lines.size() != 1 || lines[0].words.size() < 2 || lines[0].words[0] != "expect")
        return "only one `expect ...` line can be answered";
    try {
        play(lines[0]);
    } catch (const ScriptError& e) {
        return e.message;
    } catch (const Failure& f) {
        return f.message;
    }
    return "";
}

// Takes what the script language takes: an object path or @X,Y. When it returns false, `point`
// keeps its old value and `error` holds the reason.
bool ScenarioRunner::touchPoint(const std::string& path, Vec2& point, std::string& error) {
    try {
        point = pointFor(path);
        return true;
    } catch (const ScriptError& e) {
        error = e.message;
        return false;
    }
}

// False has two meanings, told apart by `error`: the check is in front but offers no keys yet (an
// empty list), or another screen is in front (the Failure of grownUpPoints()).
bool ScenarioRunner::grownUpTaps(std::vector<Vec2>& points, std::string& error) {
    try {
        points = grownUpPoints();
        if (points.empty()) error = "the grown-ups' check is resting";
        return !points.empty();
    } catch (const Failure& f) {
        error = f.message;
        return false;
    }
}

// Collects the sizes that `expect sizes` judges, in two passes: first the touch areas of the
// world's objects, then the labels among its drawables. Each entry starts with false for a touch
// target and true for a text.
std::vector<ScenarioRunner::Measured> ScenarioRunner::measure() {
    qe::World& world = m_run->world();
    qe::World::setCurrent(&world);
    std::vector<Measured> out;
    const qe::Box canvas{0, 0, float(qe::Video::kCanvasWidth), float(qe::Video::kCanvasHeight)};
    auto inside = [&](Vec2 p) { return p.x >= canvas.x0 && p.x <= canvas.x1 && p.y >= canvas.y0 && p.y <= canvas.y1; };
    world.forEachObject([&](Object& o) {
        for (auto& c : o.components()) {
            auto* t = dynamic_cast<qe::TouchArea*>(c.get());
            // A control counts when a touch at its centre would reach it: it is live, the centre
            // lies on the canvas, and the hit test at that point returns this very area. One
            // covered by another control is left out.
            if (!t || !t->live() || !inside(t->canvasCenter()) || world.hitTest(t->canvasCenter()) != t) continue;
            const qe::Affine m = o.worldMatrix();
            const Vec2 h = t->size * 0.5f;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            // The four corners go through the object's matrix one by one, since rotation can make
            // any of them the outermost. An area of 100 by 40 turned by 90 degrees gives a box 40
            // wide and 100 high.
            for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
                const Vec2 p = m.apply(t->center + corner);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            // What a finger can touch lies inside the canvas.
            x0 = std::max(x0, canvas.x0), y0 = std::max(y0, canvas.y0);
            // A target 100 wide centred at x = 20 spans -30 to 70 and is cut to 0 to 70, so it
            // counts as 70 wide.
            x1 = std::min(x1, canvas.x1), y1 = std::min(y1, canvas.y1);
            // The shorter side is the size that matters: a long but flat button is as hard to hit
            // as its height.
            out.push_back({false, o.path(), std::min(x1 - x0, y1 - y0)});
        }
    });
    std::vector<qe::DrawItem> items;
    world.collectDrawables(items);
    for (const qe::DrawItem& item : items) {
        auto* label = dynamic_cast<qe::Label*>(item.widget);
        qe::DrawText d;
        // A label that has nothing to draw, or is nearly transparent (alpha below 0.05), is not
        // judged, as nobody could read it anyway.
        if (!label || !label->restingDraw(item.transform, item.alpha, d) || d.color.a < 0.05f) continue;
        // A text is placed by where its transform puts its own origin, so one that merely reaches
        // into the canvas from outside is skipped.
        if (!inside(d.transform.apply({0, 0}))) continue;
        // The height as seen on the canvas: a font size of 24 under a vertical scale of 0.5 counts
        // as 12.
        out.push_back({true, label->object()->path(), d.fontSize * d.transform.scale().y});
    }
    return out;
}

// Works out the finger's move without making it. If either path matches nothing, or more than one
// object, it returns false and leaves `move` as it was.
bool ScenarioRunner::bringMove(const std::string& part, const std::string& goal, Vec2& move, std::string& error) {
    try {
        move = fingerMoveBringing(target(part), target(goal));
        return true;
    } catch (const ScriptError& e) {
        error = e.message;
        return false;
    }
}

// Splits the text into words at blanks and tabs. Quotes group characters and may sit inside a
// word, so ab"c d" is the one word `abc d`; there is no escape, so a word cannot contain a quote.
// On an error the result is empty and `error` and `errorLine` are set.
std::vector<ScenarioRunner::Line> ScenarioRunner::parse(const std::string& text, std::string& error, int& errorLine) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // getline() leaves the carriage return of a script saved with CRLF line ends; it would
        // otherwise stick to the last word.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The number counts every line of the text, so messages still point at the right place
        // after blank and comment lines are dropped.
        Line line{number, {}};
        std::string word;
        bool inQuote = false, haveWord = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            // Inside quotes blanks, tabs and '#' are plain characters. The closing quote ends the
            // quoting but not the word.
            if (inQuote) {
                if (c == '"')
                    inQuote = false;
                else
                    word += c;
                continue;
            }
            if (c == '#') break;
            if (c == '"') {
                inQuote = true;
                // Set at the opening quote, so that "" gives an empty word; a script needs it to
                // expect an empty text or field.
                haveWord = true;
            } else if (c == ' ' || c == '\t') {
                if (haveWord) line.words.push_back(word);
                word.clear();
                haveWord = false;
            } else {
                word += c;
                haveWord = true;
            }
        }
        // A quote has to close on its own line. One that does not refuses the whole text, not just
        // this line.
        if (inQuote) {
            error = "unclosed quote";
            errorLine = number;
            return {};
        }
        if (haveWord) line.words.push_back(word);
        // Lines without words are dropped here, so a line in the result has at least one word and
        // words[0] can be read without a check.
        if (!line.words.empty()) out.push_back(std::move(line));
    }
    return out;
}

// Matches the whole text against a pattern in which '*' stands for any run of characters, an empty
// one too; there are no other wildcards. It remembers just the last star and goes back to it on a
// mismatch, with no recursion.
bool ScenarioRunner::globMatch(const std::string& p, const std::string& t) {
    size_t pi = 0, ti = 0, star = std::string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            // The star first takes nothing: `mark` is where the text it would swallow begins. This
            // branch comes before the comparison of characters, so a '*' in the pattern is a
            // wildcard even where the text has a '*' as well.
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::string::npos) {
            // Lets the last star swallow one character more and tries again. With pattern *ab and
            // text aab, the first a matches, the second a meets b, and the retry from the second a
            // succeeds.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // The text is used up; what is left of the pattern after trailing stars would have needed more
    // characters.
    return pi == p.size();
}

// Ends the run made here before, if there is one, and starts a new one with the same options and
// folders. After false the run is not usable, and no line may be played on it.
bool ScenarioRunner::startRun() {
    // The old run goes completely before the new one is made, so the two never hold the preference
    // folder or the window at the same time. m_run is cleared first so that it does not point at a
    // destroyed run.
    m_run = nullptr;
    m_ownRun.reset();
    m_ownRun = std::make_unique<Run>(m_options, m_hooks, m_dataDir, m_prefsDir);
    m_run = m_ownRun.get();
    std::string error;
    if (!m_run->start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    // The new world knows no press, so a finger held down before a `restart` counts as lifted.
    m_fingerDown = false;
    if (m_observer) m_observer->runStarted(*m_run);
    return true;
}

// For a caller that feeds lines itself through runLine(); run() starts its own game.
bool ScenarioRunner::begin() {
    return startRun();
}

// `message` is written only when the outcome is not Passed. The exceptions of the handlers end
// here, so a caller can go on with the same run after a line that did not pass.
ScenarioRunner::Outcome ScenarioRunner::runLine(const Line& line, std::string& message) {
    try {
        execute(line);
    } catch (const ScriptError& e) {
        message = e.message;
        return Outcome::ScriptError;
    } catch (const Failure& f) {
        message = f.message;
        return Outcome::Failed;
    }
    return Outcome::Passed;
}

// Null stands for no match and for an ambiguous path alike; target() throws with the difference.
Object* ScenarioRunner::resolve(const std::string& path) {
    try {
        return target(path);
    } catch (const ScriptError&) {
        return nullptr;
    }
}

// Pointer events of the commands pass through here, so that the observer sees each one first. When
// it objects, its message becomes a Failure and the event never reaches the world.
void ScenarioRunner::pushPointer(const qe::PointerEvent& e) {
    if (m_observer)
        if (auto broken = m_observer->beforePointer(e)) throw Failure{*broken};
    m_run->world().pushPointer(e);
}

// Plays a whole script file and returns the exit status: 0 when every line passed, 1 when an
// expectation failed or the game did not start, 2 when the script cannot be read or a line cannot
// be played.
int ScenarioRunner::run(const std::filesystem::path& script) {
    std::ifstream in(script, std::ios::binary);
    std::string shown = script.string();
    if (!in) {
        std::fprintf(stderr, "%s:0: cannot read the script\n", shown.c_str());
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    int errorLine = 0;
    // The whole file is split before a game starts, so an unclosed quote near its end is reported
    // before anything is played.
    auto lines = parse(ss.str(), error, errorLine);
    if (!error.empty()) {
        std::fprintf(stderr, "%s:%d: %s\n", shown.c_str(), errorLine, error.c_str());
        return 2;
    }
    // Each `kill` ends a game process for real: the lines before it run in a child process that
    // then dies by SIGKILL; the script goes on in a fresh process with the same preference folder.
    size_t from = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].words[0] != "kill") continue;
        try {
            // No handler runs for a `kill` in a script file, so its arguments are checked here;
            // `kill now` is refused before its part is played.
            command(lines[i]);
        } catch (const ScriptError& e) {
            std::fprintf(stderr, "%s:%d: %s\n", shown.c_str(), lines[i].number, e.message.c_str());
            return 2;
        }
        if (int status = runKilled(lines, from, i, shown); status != 0) return status;
        from = i + 1;
    }
    // Runs even when nothing follows the last `kill`: the game must then still start from the
    // preferences the killed process left.
    if (!startRun()) return 1;
    if (int status = runLines(lines, from, lines.size(), shown); status != 0) return status;
    // quit() writes the preferences and stops the sound, so it comes before the run is destroyed.
    m_run->quit();
    m_run = nullptr;
    m_ownRun.reset();
    // Reached only when no line failed, since the first one that does ends the script above.
    std::printf("%d passed, 0 failed\n", m_passed);
    return 0;
}

// Plays the lines from `from` up to but not including `to`, and stops at the first that does not
// pass, as later lines build on the state it should have left.
int ScenarioRunner::runLines(const std::vector<Line>& lines, size_t from, size_t to, const std::string& shown) {
    for (size_t i = from; i < to; ++i) {
        const Line& line = lines[i];
        std::string message;
        Outcome outcome = runLine(line, message);
        if (outcome != Outcome::Passed) {
            std::fprintf(stderr, "%s:%d: %s\n", shown.c_str(), line.number, message.c_str());
            return outcome == Outcome::Failed ? 1 : 2;
        }
    }
    return 0;
}

// Forks a child that starts its own game, plays the lines before the `kill` and then kills itself.
// The parent waits and returns 0 only if the child got that far; otherwise the status to end the
// script with.
int ScenarioRunner::runKilled(const std::vector<Line>& lines, size_t from, size_t killAt, const std::string& shown) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        std::fprintf(stderr, "%s:%d: cannot start the game process to kill\n", shown.c_str(), lines[killAt].number);
        return 1;
    }
    // Text still in the buffers would be copied into the child by fork() and could then be printed
    // twice.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "%s:%d: cannot start the game process to kill\n", shown.c_str(), lines[killAt].number);
        return 1;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        // A game that does not start counts as a failure (1); otherwise the status of the lines is
        // kept, so the parent can pass it on.
        int status = startRun() ? runLines(lines, from, killAt, shown) : 1;
        if (status != 0) {
            // _exit() ends the process without flushing the streams, so the message of the failed
            // line is written out by hand.
            std::fflush(stderr);
            ::_exit(status);
        }
        // The writes the game has already started land (a few milliseconds); then it dies with
        // no quit and no save, as a killed window or an empty battery ends it.
        m_run->prefs().waitForWrites();
        ssize_t sent = ::write(pipeFds[1], &m_passed, sizeof m_passed);
        (void)sent;
        ::kill(::getpid(), SIGKILL);
        // The child must not return into the parent's code, so it waits here for the signal to
        // take effect.
        for (;;) ::pause();
    }
    ::close(pipeFds[1]);
    int passed = 0;
    // Blocks until the child writes or ends. The parent has closed its own write end, so a child
    // that dies early gives end of file (0 bytes) instead of a wait without end.
    ssize_t got = ::read(pipeFds[0], &passed, sizeof passed);
    ::close(pipeFds[0]);
    int status = 0;
    // A signal to this process can interrupt the wait; it is then repeated, so that the child is
    // collected and `status` is filled in.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child ended by itself, so a line did not pass: its 1 or 2 becomes the status of the
    // script. An exit with 0 is still wrong at this point, and is turned into 1.
    if (WIFEXITED(status)) return WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
    // SIGKILL alone proves little, since the system sends it too, for example when memory runs
    // out. The bytes in the pipe show that the child had played its lines before it died.
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL || got != sizeof passed) {
        std::fprintf(stderr, "%s:%d: the game process ended by signal %d before it was killed\n", shown.c_str(),
                     lines[killAt].number, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return 1;
    }
    m_passed += passed;
    return 0;
}

// The throwing form of framesIn() at the run's frame rate, for handlers that want a script error
// for a bad word.
int ScenarioRunner::framesFor(const std::string& word) const {
    std::string why;
    auto n = framesIn(word, m_options.fps, why);
    if (!n) throw ScriptError{why};
    return *n;
}

// `realtime SECONDS`: the frames of that much time at the pace of a window (a frame every 1/fps s of
// the machine's clock, each one drawn), for what runs beside the game on its own threads.
void ScenarioRunner::realTime(const std::string& seconds) {
    int n = framesFor(seconds);
    double dt = 1.0 / m_options.fps;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        m_run->step(dt, true);
        // The next deadline is counted from the last one and not from now, so small delays do not
        // add up. After a slow frame the deadline may have passed; sleep_until() then returns at
        // once and the loop catches up.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
        std::this_thread::sleep_until(next);
    }
}

// Steps the game by n frames of exactly 1/fps seconds each, however long the machine takes for
// them, so game time in a script does not depend on the machine's speed. A fault, a closed window,
// a stop signal or the observer can end it early with a Failure.
void ScenarioRunner::frames(int n) {
    double dt = 1.0 / m_options.fps;
    const bool windowed = !m_options.headless;
    for (int i = 0; i < n; ++i) {
        // A window draws each frame. Without one, frames are drawn when the world's count divides
        // evenly: a drawEvery of 10 draws at counts 0, 10 and 20, and 0 draws none here.
        bool draw =
            windowed || (m_options.drawEvery > 0 && m_run->world().frameCount() % uint64_t(m_options.drawEvery) == 0);
        m_run->step(dt, draw);
        // A fault in the game's data is looked for right after the step, so the script stops at
        // the frame that met it, before the observer judges a broken state.
        if (const std::string fault = m_run->fault(); !fault.empty()) throw Failure{fault};
        // In a window every frame is shown; the window's own events are let through, its input ignored.
        if (windowed) {
            qe::SystemEvent e;
            while (qe::pollSystemEvent(e))
                if (e.kind == qe::SystemEvent::Kind::Quit) throw Failure{"the window was closed"};
        } else if (m_run->world().frameCount() % kQuitLookEvery == 0 && Run::quitSignalled()) {
            // A timeout's SIGTERM, or Ctrl-C, ends the run here; the preferences are written as
            // the run ends.
            throw Failure{"stopped by SIGTERM or SIGINT"};
        }
        // Called after each frame, so a rule the observer keeps is checked between the frames of a
        // long `wait` as well, not just at its end.
        if (m_observer)
            if (auto broken = m_observer->afterFrame()) throw Failure{*broken};
    }
}

namespace {
// Reads a whole word as a finite number: "1e3" is accepted, while "12x", "", "inf" and "nan" are
// not. The value returned means nothing when `ok` is false.
double number(const std::string& w, bool& ok) {
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    ok = end && *end == '\0' && !w.empty() && std::isfinite(v);
    return v;
}

}  // namespace

// Judges the value and not the spelling: "2.0" is two frames, "2.5" is refused. `why` is set only
// when there is no result.
std::optional<int> ScenarioRunner::frameCount(const std::string& word, std::string& why) {
    bool ok = false;
    double v = number(word, ok);
    if (!ok || v != std::floor(v) || v < 0 || v > kMaxFrames) {
        why = "expected a whole number of frames from 0 to " + std::to_string(kMaxFrames) + ", got '" + word + "'";
        return std::nullopt;
    }
    return int(v);
}

// Turns seconds into the nearest whole number of frames: at 60 fps, 0.25 gives 15, 0.01 gives 1
// (0.6 rounded) and 0.005 gives 0. `why` is set only when there is no result.
std::optional<int> ScenarioRunner::framesIn(const std::string& word, int fps, std::string& why) {
    bool ok = false;
    double v = number(word, ok);
    double frames = ok && fps > 0 ? std::round(v * fps) : -1;
    if (!ok || v < 0 || !(frames <= kMaxFrames)) {
        // The limit is shown in seconds, as the script writes it; the max() keeps the division
        // valid for a frame rate of 0.
        why = "expected seconds from 0 to " + std::to_string(kMaxFrames / std::max(fps, 1)) + ", got '" + word + "'";
        return std::nullopt;
    }
    return int(frames);
}

namespace {

// %g gives up to six significant digits and drops trailing zeros, so 1.0 reads "1" and 0.25 reads
// "0.25", much as a script would write them.
std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Compares by whole parts of the path: "Menu/Play" ends with "Play", but "Menu/Replay" does not
// end with "play", since the character before it is not a slash.
bool pathEndsWith(const std::string& full, const std::string& suffix) {
    if (full == suffix) return true;
    // The size is compared first: the suffix must leave room for the slash before it, or the index
    // below would wrap around.
    return full.size() > suffix.size() && full.compare(full.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           full[full.size() - suffix.size() - 1] == '/';
}
}  // namespace

// The full path or any tail of it matches, so a script can use the shortest path that is clear.
// `expect hidden` takes an empty list as hidden, and so depends on which objects forEachObject()
// visits.
std::vector<Object*> ScenarioRunner::candidates(const std::string& path) {
    std::vector<Object*> found;
    m_run->world().forEachObject([&](Object& o) {
        if (pathEndsWith(o.path(), path)) found.push_back(&o);
    });
    return found;
}

// Finds the one object a script means, or throws a script error; it never returns null. With
// several matches, those in the front panel win.
Object* ScenarioRunner::target(const std::string& path) {
    auto found = candidates(path);
    if (found.size() > 1) {
        // Two panels may both have a "Close" button; the one in front is what a player would
        // reach. Without the probe's answer, or with no match inside the front panel, all matches
        // stay and the path counts as ambiguous.
        if (Object* front = m_run->probes().ask(GameNavigationController::kFrontPanelProbe).value_or(nullptr)) {
            std::vector<Object*> inFront;
            for (Object* o : found)
                if (o == front || o->isDescendantOf(front)) inFront.push_back(o);
            if (!inFront.empty()) found = inFront;
        }
    }
    if (found.size() == 1) return found[0];
    if (found.empty()) throw ScriptError{"no shown object matches '" + path + "'"};
    std::string names;
    // The full paths are listed so that the script's author can see which parent to add to make
    // the path unique.
    for (Object* o : found) names += (names.empty() ? "" : ", ") + o->path();
    throw ScriptError{"'" + path + "' is ambiguous: " + names};
}

qe::PictureWidget* ScenarioRunner::pictureOf(const std::string& path) {
    auto* p = target(path)->get<qe::PictureWidget>();
    if (!p) throw ScriptError{"'" + path + "' has no picture widget"};
    return p;
}

// The point where a finger would touch the object. Its touch area comes first, then its trigger
// area, because their centres may lie away from the object's origin.
Vec2 ScenarioRunner::pointOf(Object* o) {
    if (auto* t = o->get<qe::TouchArea>()) return t->canvasCenter();
    if (auto* t = o->get<qe::TriggerArea>()) return t->canvasCenter();
    return o->worldPosition();  // the centre of a picture widget is its object's origin
}

// A word that starts with '@' is a point; anything else, the empty word too, is looked up as a
// path.
Vec2 ScenarioRunner::pointFor(const std::string& word) {
    if (word.empty() || word[0] != '@') return pointOf(target(word));
    // A point of the 1280x720 canvas, for touching where no control is (or as a child would).
    const size_t comma = word.find(',');
    bool okX = false, okY = false;
    // For @640,360 the comma is at index 4, so the parts are "640" and "360". Without a comma both
    // flags stay false and the error below is thrown.
    double x = comma == std::string::npos ? 0 : number(word.substr(1, comma - 1), okX);
    double y = comma == std::string::npos ? 0 : number(word.substr(comma + 1), okY);
    if (!okX || !okY || x < 0 || y < 0 || x > 1280 || y > 720)
        throw ScriptError{"a point is written @X,Y with X from 0 to 1280 and Y from 0 to 720, got '" + word + "'"};
    return {float(x), float(y)};
}

// The points to tap, in the order of the check's keys. An empty list means that the check is in
// front but has no keys to tap now, which callers treat as resting; anything else in front is a
// Failure.
std::vector<Vec2> ScenarioRunner::grownUpPoints() {
    const qe::ScenarioProbes& probes = m_run->probes();
    // The last entry of the stack is the screen in front. When nothing answers the probe, the
    // stack counts as empty and the message says "nothing".
    const auto stack = probes.ask(GameNavigationController::kStackProbe).value_or(std::vector<std::string>{});
    const std::string front = stack.empty() ? "nothing" : stack.back();
    const auto keys = probes.ask(GrownUpCheck::kKeysProbe);
    if (front != gameStateName(GameState::GrownUpCheck) || !keys)
        throw Failure{"expected the grown-ups' check in front, got " + front};
    std::vector<Vec2> points;
    for (Object* key : *keys) points.push_back(pointOf(key));
    return points;
}

// The finger's move that puts the part onto the goal, through the held drag's per-axis scale.
Vec2 ScenarioRunner::fingerMoveBringing(Object* part, Object* goal) {
    // A scale of 1 means that the part follows the finger one to one. It stays so when nothing is
    // pressed or the pressed object cannot be dragged.
    qe::Vec3 scale{1, 1, 1};
    if (auto* pressed = m_run->world().pressedArea())
        if (auto* drag = pressed->object()->get<qe::DragObject>()) scale = drag->scale;
    Vec2 d = pointOf(goal) - pointOf(part);
    // With the goal 100 units to the right and a drag scale of 0.5, the finger has to move 200. An
    // axis with scale 0 would divide by zero, and no finger move along it helps, so the finger
    // stays put there.
    return {scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
}

// Moves the finger in a straight line, with one Move event and one frame for each step. Even a
// time of 0 takes one step, so the finger does arrive.
void ScenarioRunner::moveFinger(Vec2 to, int frameCount) {
    if (!m_fingerDown) throw ScriptError{"the finger is not down (use press first)"};
    int n = std::max(1, frameCount);
    // The start is kept apart because m_finger changes at each step. From x = 100 to 200 in four
    // frames it goes through 125, 150, 175 and 200; the position stays current if a Failure breaks
    // off the move.
    Vec2 from = m_finger;
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / float(n);
        m_finger = from + (to - from) * t;
        pushPointer({qe::PointerEvent::Type::Move, m_finger});
        frames(1);
    }
}

// ------------------------------------------------------------------ the commands

namespace {

// How a command's arguments are written: `TARGET [S]`. A word in capitals stands for one argument,
// `[WORD]` for one that may be left out, `WORD...` for any number of them (none too); a word in
// small letters must be written as it stands, and `a|b` is one of these words.
struct Usage {
    // The fewest and the most arguments the command takes.
    size_t least = 0, most = 0;
    std::vector<std::pair<size_t, std::string_view>> words;  // the written words, by position

    // Reads the usage word by word: "PART to TARGET [S]" gives at least 3 and at most 4 arguments,
    // and the written word "to" at position 1.
    explicit Usage(std::string_view text) {
        while (!text.empty()) {
            const size_t blank = text.find(' ');
            std::string_view word = text.substr(0, blank);
            text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
            if (word.ends_with("...")) {
                // Leaves `least` alone, so no argument at all is fine. Such a word has to be the
                // last of its usage: one more increment of `most` would wrap it to 0.
                most = std::numeric_limits<size_t>::max();
            } else if (word.starts_with('[')) {
                ++most;
            } else {
                // A word without a capital letter has to be written as it stands. Its position is
                // the number of required words before it, which is right only while optional words
                // come after the required ones.
                if (std::none_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
                    words.emplace_back(least, word);
                ++least, ++most;
            }
        }
    }
};

// Compares with each choice as a whole: for "in|out" the word "in" fits, but "i" and "in|out" do
// not.
bool oneOf(std::string_view choices, const std::string& word) {
    for (size_t at = 0; at <= choices.size();) {
        const size_t bar = std::min(choices.find('|', at), choices.size());
        if (choices.substr(at, bar - at) == word) return true;
        at = bar + 1;
    }
    return false;
}

// `empty` is what a message shows in place of nothing at all.
std::string joined(const std::vector<std::string>& words, const std::string& empty) {
    std::string s;
    for (const auto& x : words) s += (s.empty() ? "" : " ") + x;
    return s.empty() ? empty : s;
}

}  // namespace

// One row of the scenario language: the words that name a command, how its arguments are written
// (see Usage) and what it does.
struct ScenarioRunner::Command {
    // Both texts are views of string literals in the table, so they stay valid for the whole
    // program; a name or usage put together at run time would not.
    std::string_view name;
    std::string_view usage;
    void (*run)(ScenarioRunner&, const Args&);
    // execute() counts a line as passed by this test, so the name of an expectation has to begin
    // with "expect" and a blank.
    bool expectation() const { return name.starts_with("expect "); }
};

// The arguments of one line (the words after the command's name), read by the parsers every
// command shares: each refuses a word it cannot read with a script error that says what it wanted.
struct ScenarioRunner::Args {
    // References, so an Args must not outlive the play() call that made it.
    ScenarioRunner& runner;
    const Command& command;
    // Position 0 is the first word after the command's name, however many words that name has.
    std::vector<std::string> words;

    size_t size() const { return words.size(); }
    bool has(size_t i) const { return i < words.size(); }
    // There is no range check: command() has made sure that the required arguments are there. An
    // optional one has to be asked for with has() first.
    const std::string& operator[](size_t i) const { return words[i]; }

    double number(size_t i) const {
        bool ok = false;
        // The prefix is needed because this member hides the free function of the same name.
        const double v = app::number(words[i], ok);
        if (!ok) throw ScriptError{"expected a number, got '" + words[i] + "'"};
        return v;
    }
    // A count: a whole number from 0 up.
    int count(size_t i) const {
        const double v = number(i);
        // The upper limit is checked before the cast, since converting a double that does not fit
        // an int is undefined.
        if (v != std::floor(v) || v < 0 || v > std::numeric_limits<int>::max())
            throw ScriptError{"expected a whole number, got '" + words[i] + "'"};
        return int(v);
    }
    // A tolerance: a number from 0 up.
    double within(size_t i) const {
        const double v = number(i);
        if (v < 0) throw ScriptError{"a tolerance is not negative, got '" + words[i] + "'"};
        return v;
    }
    int frames(size_t i) const {
        std::string why;
        auto n = frameCount(words[i], why);
        if (!n) throw ScriptError{why};
        return *n;
    }
    // Seconds, as frames of the run; `otherwise` when the argument is left out.
    int seconds(size_t i, const char* otherwise) const {
        return runner.framesFor(has(i) ? words[i] : std::string(otherwise));
    }
    Object* target(size_t i) const { return runner.target(words[i]); }
    Vec2 point(size_t i) const { return runner.pointFor(words[i]); }
    qe::PictureWidget* picture(size_t i) const { return runner.pictureOf(words[i]); }
    // What a part of the game answers; a script error when this build has no such part now.
    template <class R, class... P, class... Given>
    R ask(qe::ProbeKey<R(P...)> key, const char* part, Given&&... given) const {
        // The handler stays registered with the run; here it is looked up for each question, so a
        // part of the game that has gone meanwhile gives a script error and not a stale answer.
        const auto* answer = runner.m_run->probes().find(key);
        if (!answer) throw ScriptError{std::string("this build has no ") + part};
        return (*answer)(std::forward<Given>(given)...);
    }
    [[noreturn]] void fail(const std::string& expected, const std::string& got) const {
        throw Failure{"expected " + expected + ", got " + got};
    }
};

namespace {
// The border counts as near: a difference of exactly `within` passes.
bool near(double a, double b, double within) {
    return std::fabs(a - b) <= within;
}
}  // namespace

// Nested in ScenarioRunner so that the handlers can use its private members. They are static and
// keep no state of their own; what lasts from line to line, such as the finger, lives in the
// runner.
struct ScenarioRunner::Commands {
    using Runner = ScenarioRunner;

    // The scenario language, one row a command: its name (an expectation's starts with "expect"),
    // how its arguments are written, and its handler below. To add a command, write its handler
    // (a static function that reads its arguments through Args and throws ScriptError for a line
    // it cannot play, Failure for an expectation that does not hold, usually by Args::fail) and
    // add its row here; the runner checks the number of arguments and the written words first,
    // and counts an expectation that returns as passed. Document it in docs/scenarios.md.
    static const std::vector<Command>& table() {
        // Built once, at the first call, and constant from then on, so the references to its rows
        // that command() hands out stay valid.
        static const std::vector<Command> rows = {
            // time and input
            {"wait", "S", wait},
            {"frames", "N", frames},
            {"tap", "TARGET", tap},
            {"press", "TARGET", press},
            {"move", "TARGET [S]", move},
            {"moveby", "DX DY [S]", moveBy},
            {"bring", "PART to TARGET [S]", bring},
            {"release", "", release},
            {"grownup", "", grownUp},
            {"back", "", back},
            {"background", "", background},
            {"realtime", "S", realtime},
            {"listen", "", listen},
            {"restart", "", restart},
            {"kill", "", kill},
            {"screenshot", "FILE", screenshot},
            // the screens
            {"expect front", "STATE", expectFront},
            {"expect stack", "STATE...", expectStack},
            {"expect shown", "TARGET", expectShown},
            {"expect hidden", "TARGET", expectHidden},
            {"expect touchable", "TARGET", expectTouchable},
            {"expect untouchable", "TARGET", expectTouchable},
            {"expect sizes", "TARGET TEXT", expectSizes},
            {"expect photo", "TARGET in|out", expectPhoto},
            {"expect picture", "TARGET ASSET", expectPicture},
            {"expect tint", "TARGET R G B A", expectTint},
            {"expect opacity", "TARGET A", expectOpacity},
            {"expect fill", "TARGET F", expectFill},
            {"expect rotation", "TARGET DEG [WITHIN]", expectRotation},
            {"expect scale", "TARGET S [WITHIN]", expectScale},
            {"expect name", "TARGET NAME", expectName},
            {"expect text", "TARGET TEXT", expectText},
            // the game's state
            {"expect gm", "FIELD VALUE", expectGameManager},
            {"expect pref", "KEY VALUE", expectPref},
            {"expect wardrobe", "COUNT", expectWardrobe},
            {"expect wearing", "CHARACTER TYPE NUMBER", expectWearing},
            {"expect look", "CHARACTER SKIN HAIR HAIRCOLOUR", expectLook},
            {"expect stickers", "COUNT", expectStickers},
            {"expect banner", "shown|hidden", expectBanner},
            {"expect quit", "", expectQuit},
            {"expect log", "TEXT", expectLog},
            // sound
            {"expect volume", "V", expectVolume},
            {"expect peak", "below|above DB", expectPeak},
            {"expect loop", "CLIP", expectLoop},
            {"expect music", "CLIP", expectMusic},
            {"expect sound", "CLIP", expectSound},
            // the ways out of the game
            {"expect link", "URL", expectLink},
            {"expect shared", "FILE", expectShared},
            {"expect analytics screen", "NAME [COUNT]", expectAnalyticsScreen},
            {"expect analytics event", "CATEGORY ACTION LABEL VALUE [COUNT]", expectAnalyticsEvent},
            {"expect analytics total", "N", expectAnalyticsTotal},
        };
        return rows;
    }

    // ---- time and input

    static void wait(Runner& r, const Args& a) { r.frames(a.seconds(0, "")); }
    static void frames(Runner& r, const Args& a) { r.frames(a.frames(0)); }
    // Press and release each get a frame of their own, so the game sees the two apart.
    // m_fingerDown stays false, because the finger is up again when the command ends.
    static void tap(Runner& r, const Args& a) {
        if (r.m_fingerDown) throw ScriptError{"the finger is already down"};
        const Vec2 p = a.point(0);
        r.m_finger = p;
        r.pushPointer({qe::PointerEvent::Type::Down, p});
        r.frames(1);
        r.pushPointer({qe::PointerEvent::Type::Up, p});
        r.frames(1);
    }
    // The finger stays down across the following lines until `release`, so `move`, `moveby`,
    // `bring` and `wait` can act on a held press.
    static void press(Runner& r, const Args& a) {
        if (r.m_fingerDown) throw ScriptError{"the finger is already down"};
        r.m_finger = a.point(0);
        r.m_fingerDown = true;
        r.pushPointer({qe::PointerEvent::Type::Down, r.m_finger});
        r.frames(1);
    }
    static void move(Runner& r, const Args& a) {
        // The target is read once, before the finger sets off; an object that moves meanwhile is
        // not followed.
        const Vec2 to = a.point(0);
        r.moveFinger(to, a.seconds(1, "0.25"));
    }
    // Relative to where the finger is now. Unlike an @X,Y point, the end may lie outside the
    // canvas; only the length along each axis is limited.
    static void moveBy(Runner& r, const Args& a) {
        const double dx = a.number(0), dy = a.number(1);
        if (std::fabs(dx) > 1e5 || std::fabs(dy) > 1e5) throw ScriptError{"a move is at most 100000 pixels"};
        r.moveFinger(r.m_finger + Vec2{float(dx), float(dy)}, a.seconds(2, "0.25"));
    }
    static void bring(Runner& r, const Args& a) {
        if (!r.m_fingerDown) throw ScriptError{"the finger is not down (use press first)"};
        // The goal is argument 2, since argument 1 is the written word "to". The finger must be
        // down before this, because the held drag supplies the scale for the move.
        const Vec2 finger = r.fingerMoveBringing(a.target(0), a.target(2));
        r.moveFinger(r.m_finger + finger, a.seconds(3, "0.5"));
    }
    static void release(Runner& r, const Args&) {
        if (!r.m_fingerDown) throw ScriptError{"the finger is not down"};
        // Cleared before the event is pushed, so that a Failure thrown by the observer or the
        // frame leaves the finger marked as up.
        r.m_fingerDown = false;
        r.pushPointer({qe::PointerEvent::Type::Up, r.m_finger});
        r.frames(1);
    }
    static void grownUp(Runner& r, const Args&) {
        if (r.m_fingerDown) throw ScriptError{"the finger is already down"};
        // A grown-up reads the digits and taps them at a calm pace; a check that rests is waited
        // out as a grown-up would.
        std::vector<Vec2> taps = r.grownUpPoints();
        // Asks again after each frame, as the keys may come back at any time. The limit is game
        // time: at 60 fps it is 36000 frames. If the check leaves the front meanwhile,
        // grownUpPoints() ends the wait with its own Failure.
        for (int waited = 0; taps.empty(); taps = r.grownUpPoints()) {
            if (++waited > 600 * r.m_options.fps) throw Failure{"the grown-ups' check rested for more than 10 minutes"};
            r.frames(1);
        }
        // The points were read once, before the first tap. Each key is held for 0.1 s, with 0.25 s
        // before the next, all in game time.
        for (size_t i = 0; i < taps.size(); ++i) {
            if (i > 0) r.frames(r.framesFor("0.25"));
            r.m_finger = taps[i];
            r.pushPointer({qe::PointerEvent::Type::Down, taps[i]});
            r.frames(r.framesFor("0.1"));
            r.pushPointer({qe::PointerEvent::Type::Up, taps[i]});
            r.frames(1);
        }
    }
    static void back(Runner& r, const Args&) {
        r.m_run->world().pressBackKey();
        r.frames(1);
    }
    // Goes to the background and back with no frame between, so no game time passes while the game
    // is away.
    static void background(Runner& r, const Args&) {
        r.m_run->setBackground(true);
        r.m_run->setBackground(false);
    }
    static void realtime(Runner& r, const Args& a) { r.realTime(a[0]); }
    static void listen(Runner& r, const Args&) {
        if (!r.m_options.headless)
            throw ScriptError{"'listen' needs --headless: a window's sound device cannot wait for the frames"};
        if (!r.m_run->audio().mixInStep()) throw ScriptError{"this run has no sound mixer to listen to"};
        // The level starts afresh here, so `expect peak` judges what sounded after the latest
        // `listen`.
        r.m_run->audio().resetOutputLevel();
    }
    static void restart(Runner& r, const Args&) {
        // The preferences are written before the new run reads them, so the game starts again as
        // after a normal quit; `kill` is the command for an end without one.
        r.m_run->quit();
        if (!r.startRun()) throw Failure{"the game did not start again"};
    }
    // A script played from its file ends the process at each `kill` before its lines reach here.
    static void kill(Runner&, const Args&) {
        throw ScriptError{"'kill' ends the game process: it plays only in a script run from its file"};
    }
    static void screenshot(Runner& r, const Args& a) {
        std::error_code ec;
        // An error is not looked at here: a folder that cannot be made shows up when the capture
        // fails to write. The folder has to exist before its canonical path is taken on the next
        // line.
        std::filesystem::create_directories(r.m_shotDir, ec);
        std::filesystem::path root = qe::canonicalFolder(r.m_shotDir);
        std::string why;
        auto out = qe::confinedPath(root, a[0], &why);
        if (!out)
            throw ScriptError{"a screenshot path must stay inside the screenshot folder: '" + a[0] + "' (" + why + ")"};
        if (std::filesystem::is_symlink(root / a[0], ec))
            throw ScriptError{"the screenshot '" + a[0] + "' would be written through a symbolic link"};
        std::filesystem::create_directories(out->parent_path(), ec);
        // A run without a window may have skipped drawing the latest frames, so the current state
        // is drawn whole before it is captured.
        r.m_run->drawFrame();
        if (!r.m_run->video().capturePng(*out)) throw Failure{"screenshot " + a[0] + " could not be written"};
    }

    // ---- the screens

    static std::vector<std::string> stack(const Args& a) {
        return a.ask(GameNavigationController::kStackProbe, "navigation controller");
    }
    static void expectFront(Runner&, const Args& a) {
        const auto states = stack(a);
        const std::string front = states.empty() ? "nothing" : states.back();
        if (front != a[0]) a.fail("front " + a[0], front);
    }
    static void expectStack(Runner&, const Args& a) {
        const auto states = stack(a);
        // Compares order and length too, with the front screen last. With no words after the name,
        // the stack has to be empty.
        if (states != a.words) a.fail("stack " + joined(a.words, "an empty stack"), joined(states, "an empty stack"));
    }
    // The lookup is the whole test. An object that is missing, or a path that is ambiguous,
    // therefore ends as a script error (status 2) and not as a failed expectation.
    static void expectShown(Runner&, const Args& a) { a.target(0); }
    // Uses candidates() because target() would throw for the very result wanted here. One match is
    // enough to fail, and an ambiguous path is no error.
    static void expectHidden(Runner& r, const Args& a) {
        auto found = r.candidates(a[0]);
        if (!found.empty()) a.fail(a[0] + " hidden", "shown " + found[0]->path());
    }
    // expect touchable / expect untouchable
    static void expectTouchable(Runner&, const Args& a) {
        auto* t = a.target(0)->get<qe::TouchArea>();
        if (!t) throw ScriptError{"'" + a[0] + "' has no touch area"};
        // One handler serves both rows, and the row's name says which answer is wanted. It asks
        // whether the area is enabled, not whether something covers it; measure() makes that test.
        const bool on = t->enabled(), wanted = a.command.name == "expect touchable";
        if (on != wanted) a.fail(a[0] + (wanted ? " touchable" : " untouchable"), on ? "touchable" : "untouchable");
    }
    // Every touch target on screen at least TARGET canvas units across, every text at least TEXT high.
    static void expectSizes(Runner& r, const Args& a) {
        // Indexed by the `text` flag of a measurement: 0 holds the least size of a target, 1 that
        // of a text.
        const double least[2] = {a.number(0), a.number(1)};
        std::vector<Measured> small;
        for (Measured& m : r.measure())
            if (m.size < least[m.text] - 0.05) small.push_back(std::move(m));
        // The smallest come first, so the worst offender leads the message.
        std::sort(small.begin(), small.end(), [](const Measured& x, const Measured& y) { return x.size < y.size; });
        if (small.empty()) return;
        std::string list;
        for (const Measured& m : small) {
            char size[32];
            std::snprintf(size, sizeof size, " %.1f", double(m.size));
            list += std::string(list.empty() ? "" : ", ") + (m.text ? "text " : "target ") + m.path + size;
        }
        a.fail("every target at least " + a[0] + " and every text at least " + a[1], list);
    }
    static void expectPhoto(Runner& r, const Args& a) {
        const bool in = !r.m_run->world().isLeftOut(*a.target(0));
        if (in != (a[1] == "in")) a.fail(a[0] + " " + a[1] + " of a photo taken now", in ? "in it" : "left out");
    }
    static void expectPicture(Runner&, const Args& a) {
        qe::PictureWidget* p = a.picture(0);
        // A widget without a picture reads "none", which a script can also expect.
        const std::string got = p->picture ? p->picture->path() : "none";
        if (got != a[1]) a.fail("picture " + a[1], got);
    }
    static void expectTint(Runner&, const Args& a) {
        const qe::Color c = a.picture(0)->tint;
        const double want[4] = {a.number(1), a.number(2), a.number(3), a.number(4)};
        if (!near(c.r, want[0], 0.01) || !near(c.g, want[1], 0.01) || !near(c.b, want[2], 0.01) ||
            !near(c.a, want[3], 0.01))
            a.fail("tint " + a[1] + " " + a[2] + " " + a[3] + " " + a[4],
                   fmt(c.r) + " " + fmt(c.g) + " " + fmt(c.b) + " " + fmt(c.a));
    }
    static void expectOpacity(Runner&, const Args& a) {
        const float got = a.picture(0)->opacity;
        if (!near(got, a.number(1), 0.01)) a.fail("opacity " + a[1], fmt(got));
    }
    static void expectFill(Runner&, const Args& a) {
        const float got = a.picture(0)->fillAmount;
        if (!near(got, a.number(1), 0.01)) a.fail("fill " + a[1], fmt(got));
    }
    // The wanted value as the script gave it, for the message: "rotation 90 within 2", or
    // "rotation 90" when the tolerance was left out.
    static std::string asked(const Args& a, const char* what) {
        return std::string(what) + " " + a[1] + (a.has(2) ? " within " + a[2] : "");
    }
    static void expectRotation(Runner&, const Args& a) {
        const double got = a.target(0)->localRotation().zDegrees();
        // The angles are compared as plain numbers with no wrap at a full turn, so -90 and 270 do
        // not match. The tolerance is half a degree unless the script gives one.
        if (!near(got, a.number(1), a.has(2) ? a.within(2) : 0.5)) a.fail(asked(a, "rotation"), fmt(got));
    }
    static void expectScale(Runner&, const Args& a) {
        const qe::Vec3 got = a.target(0)->localScale();
        const double want = a.number(1), within = a.has(2) ? a.within(2) : 0.01;
        // One wanted value serves both axes, so a stretched object fails; the scale along z is not
        // looked at.
        if (!near(got.x, want, within) || !near(got.y, want, within))
            a.fail(asked(a, "scale"), fmt(got.x) + " " + fmt(got.y));
    }
    static void expectName(Runner&, const Args& a) {
        const Object* o = a.target(0);
        if (o->name() != a[1]) a.fail("name " + a[1], o->name());
    }
    static void expectText(Runner&, const Args& a) {
        auto* l = a.target(0)->get<qe::Label>();
        if (!l) throw ScriptError{"'" + a[0] + "' has no label"};
        if (l->text != a[1]) a.fail("text \"" + a[1] + "\"", "\"" + l->text + "\"");
    }

    // ---- the game's state

    static void expectGameManager(Runner&, const Args& a) {
        const auto v = a.ask(GameManager::kFieldProbe, "game manager", a[0]);
        // A field the game manager does not know is a mistake in the script, so it is told apart
        // from a field with another value.
        if (!v) throw ScriptError{"the game manager has no field '" + a[0] + "'"};
        auto shown = [](const std::string& s) { return s.empty() ? std::string("\"\"") : s; };
        if (*v != a[1]) a.fail("gm " + a[0] + " " + shown(a[1]), shown(*v));
    }
    static void expectPref(Runner& r, const Args& a) {
        const auto v = r.m_run->prefs().describe(a[0]);
        // A key without a value reads "none", so `expect pref KEY none` checks that nothing was
        // stored.
        const std::string got = v ? *v : "none";
        if (got != a[1]) a.fail("pref " + a[0] + " " + a[1], got);
    }
    static void expectWardrobe(Runner&, const Args& a) {
        const int want = a.count(0);
        const int got = a.ask(WardrobeKeeper::kCountProbe, "wardrobe");
        if (got != want) a.fail(std::to_string(want) + " garments in the wardrobe", std::to_string(got));
    }
    static void expectWearing(Runner&, const Args& a) {
        const std::vector<std::string> worn = a.ask(WardrobePanel::kWearingProbe, "wardrobe stage", a[0]);
        const std::string want = a[1] + " " + a[2];
        // The wanted piece has to be among those worn; others may be worn as well. A piece is
        // written as its type and number with one blank between.
        if (std::find(worn.begin(), worn.end(), want) != worn.end()) return;
        std::string got;
        for (const auto& piece : worn) got += (got.empty() ? "" : " and ") + piece;
        a.fail(a[0] + " wearing " + want, got.empty() ? "nothing" : got);
    }
    static void expectLook(Runner&, const Args& a) {
        const std::vector<int> got = a.ask(WardrobePanel::kLookProbe, "wardrobe stage", a[0]);
        // The numbers are read and written again, so that "03" in a script equals 3. An empty
        // answer means there is no such character.
        const std::string want =
            std::to_string(a.count(1)) + " " + std::to_string(a.count(2)) + " " + std::to_string(a.count(3));
        std::string seen;
        for (int v : got) seen += (seen.empty() ? "" : " ") + std::to_string(v);
        if (seen != want) a.fail(a[0] + " looking " + want, seen.empty() ? "no such character" : seen);
    }
    static void expectStickers(Runner&, const Args& a) {
        const int want = a.count(0);
        const int got = a.ask(WardrobePanel::kStickersProbe, "wardrobe stage");
        // A negative answer stands for nothing worn, as opposed to 0, a garment without stickers.
        if (got != want) a.fail(std::to_string(want) + " stickers", got < 0 ? "nothing worn" : std::to_string(got));
    }
    static void expectBanner(Runner&, const Args& a) {
        const bool shown = a.ask(AdvertisementManager::kBannerProbe, "ad layer");
        if (shown != (a[0] == "shown")) a.fail("banner " + a[0], shown ? "shown" : "hidden");
    }
    static void expectQuit(Runner& r, const Args& a) {
        if (!r.m_run->world().quitRequested()) a.fail("the app to quit", "still running");
    }
    static void expectLog(Runner& r, const Args& a) {
        if (!r.m_run->log().contains(a[0])) a.fail("a log line with '" + a[0] + "'", "none");
    }

    // ---- sound

    static void expectVolume(Runner& r, const Args& a) {
        const double v = r.m_run->audio().masterVolume();
        if (!near(v, a.number(0), 0.001)) a.fail("volume " + a[0], fmt(v));
    }
    static void expectPeak(Runner& r, const Args& a) {
        const double limit = a.number(1);
        const qe::Audio& audio = r.m_run->audio();
        if (!audio.mixesInStep()) throw ScriptError{"'expect peak' needs 'listen' first"};
        const qe::Audio::OutputLevel level = audio.outputLevel();
        // Converts the peak to decibels: 1 gives 0 dB, 0.5 gives about -6.02 dB. Silence is set to
        // minus infinity, so it is below any limit and log10() never gets a zero.
        const double db = level.peak > 0 ? 20 * std::log10(level.peak) : -std::numeric_limits<double>::infinity();
        // The comparison is strict both ways: a peak exactly at the limit is neither below nor
        // above it.
        if (a[0] == "below" ? db < limit : db > limit) return;
        char got[96];
        std::snprintf(got, sizeof got, "%.2f dBFS (%lld samples at full scale)", db,
                      static_cast<long long>(level.fullScale));
        a.fail("the loudest sample of the sound " + a[0] + " " + a[1] + " dBFS", got);
    }
    static void expectLoop(Runner&, const Args& a) {
        const std::string got = a.ask(SoundManager::kToolLoopProbe, "sound service");
        if (got != a[0]) a.fail("loop " + a[0], got);
    }
    static void expectMusic(Runner&, const Args& a) {
        const std::string got = a.ask(SoundManager::kMusicProbe, "sound service");
        if (got != a[0]) a.fail("music " + a[0], got);
    }
    static void expectSound(Runner& r, const Args& a) {
        // Looks at the latest one-shot alone, so the line has to come before another sound starts.
        const qe::AudioClip* last = r.m_run->audio().lastOneShot();
        const std::string got = last ? last->name() : "none";
        if (got != a[0]) a.fail("sound " + a[0], got);
    }

    // ---- the ways out of the game

    static void expectLink(Runner& r, const Args& a) {
        const std::string got = r.m_run->links().lastOpened();
        // The pattern has to cover the whole link. With no link opened the text is empty, which a
        // pattern of nothing but stars would match.
        if (!globMatch(a[0], got)) a.fail("link " + a[0], got.empty() ? "no link" : got);
    }
    static void expectShared(Runner&, const Args& a) {
        const std::string got = a.ask(NativeShareTest::kLastSharedProbe, "share service");
        // The end of the path, each '*' standing for any run of characters (shares are named
        // after the time they were made).
        const bool ends = !got.empty() && globMatch("*" + a[0], got);
        // A path alone is not enough: the file must still be on disk when the line is played.
        if (!ends || !std::filesystem::exists(got)) a.fail("a shared file " + a[0], got.empty() ? "no share" : got);
    }
    // At least one report, or exactly COUNT when it is given.
    static void reported(const Args& a, int got, size_t countAt, const std::string& what) {
        if (a.has(countAt)) {
            if (got != a.count(countAt)) a.fail(what + " reported " + a[countAt] + " time(s)", std::to_string(got));
        } else if (got < 1) {
            a.fail(what + " reported", "none");
        }
    }
    static void expectAnalyticsScreen(Runner&, const Args& a) {
        reported(a, a.ask(AnalyticsClient::kScreensProbe, "analytics client", a[0]), 1, "screen " + a[0]);
    }
    static void expectAnalyticsEvent(Runner&, const Args& a) {
        // The value is read as a whole number, so a script error comes before the question is
        // asked when VALUE is no count.
        const int got = a.ask(AnalyticsClient::kEventsProbe, "analytics client", a[0], a[1], a[2], a.count(3));
        reported(a, got, 4, "event " + a[0] + " / " + a[1] + " / " + a[2] + " / " + a[3]);
    }
    static void expectAnalyticsTotal(Runner&, const Args& a) {
        const int want = a.count(0);
        const int got = a.ask(AnalyticsClient::kTotalProbe, "analytics client");
        if (got != want) a.fail(a[0] + " analytics reports", std::to_string(got));
    }
};

// The row a line names (the longest name its first words spell), or the script error that says
// what is wrong with its name or its arguments.
const ScenarioRunner::Command& ScenarioRunner::command(const Line& line) {
    // Each row's name is compared with the first words of the line. A complete match makes the row
    // a candidate; an incomplete one is kept to say what could have followed.
    const auto& w = line.words;
    const Command* found = nullptr;
    size_t foundWords = 0;
    std::vector<std::string_view> next;  // what may follow the words of the longest partial name
    size_t partialWords = 0;
    for (const Command& c : Commands::table()) {
        // `n` counts the name's words that the line matches and `at` is where the next one starts.
        // After the last word `at` lies past the end of the name, which is how a complete match is
        // told from a partial one.
        size_t n = 0, at = 0;
        std::string_view name = c.name;
        while (at <= name.size()) {
            const size_t blank = std::min(name.find(' ', at), name.size());
            if (n >= w.size() || w[n] != name.substr(at, blank - at)) break;
            ++n;
            at = blank + 1;
        }
        if (at > name.size()) {
            // The longest name wins, so a command may be the beginning of another one's name
            // without hiding it.
            if (n > foundWords) found = &c, foundWords = n;
        } else if (n > 0) {
            const size_t blank = std::min(name.find(' ', at), name.size());
            // A partial match with more words makes the suggestions gathered so far useless. For
            // `expect analytics foo` the rows that share only `expect` are dropped once an
            // analytics row comes up.
            if (n > partialWords) partialWords = n, next.clear();
            if (n == partialWords && std::find(next.begin(), next.end(), name.substr(at, blank - at)) == next.end())
                next.push_back(name.substr(at, blank - at));
        }
    }
    // A longer partial match beats a shorter complete name: the line then most likely meant the
    // longer command, and its message helps more.
    if (!found || partialWords > foundWords) {
        if (partialWords == 0) throw ScriptError{"unknown command '" + w[0] + "'"};
        const std::string said = joined(std::vector<std::string>(w.begin(), w.begin() + long(partialWords)), "");
        // What may follow, when that is a short list: " (screen, event or total)".
        std::string choices;
        // With more than six choices the list is left out, so a bare `expect` gets just "'expect'
        // what?".
        for (size_t i = 0; next.size() <= 6 && i < next.size(); ++i) {
            const char* before = i == 0 ? " (" : i + 1 < next.size() ? ", " : " or ";
            choices += before + std::string(next[i]) + (i + 1 == next.size() ? ")" : "");
        }
        // The line ends in the middle of a name, so there is no wrong word to quote.
        if (partialWords == w.size()) throw ScriptError{"'" + said + "' what?" + choices};
        const bool expectation = w[0] == "expect";
        // Takes the matched words and the first that does not fit, which exists because the line
        // is longer than the match. `expect analytics foo` gives: unknown expectation 'analytics
        // foo' (screen, event or total).
        std::string unknown =
            joined(std::vector<std::string>(w.begin() + (expectation ? 1 : 0), w.begin() + long(partialWords) + 1), "");
        throw ScriptError{std::string(expectation ? "unknown expectation '" : "unknown command '") + unknown + "'" +
                          choices};
    }
    const Usage usage(found->usage);
    // For `move Door 1` the name takes one word, so 2 arguments are given, and "TARGET [S]" allows
    // 1 to 2.
    const size_t given = w.size() - foundWords;
    const std::string shown = std::string(found->name) + (found->usage.empty() ? "" : " ") + std::string(found->usage);
    if (given < usage.least || given > usage.most) {
        std::string counts = std::to_string(usage.least);
        if (usage.most == std::numeric_limits<size_t>::max())
            counts += " or more";
        else if (usage.most != usage.least)
            counts += " to " + std::to_string(usage.most);
        throw ScriptError{"'" + std::string(found->name) + "' takes " + counts + " argument(s): " + shown};
    }
    // Written words are required ones, so their positions lie below `least`, and the count check
    // above guarantees that the line has them.
    for (const auto& [at, choices] : usage.words)
        if (!oneOf(choices, w[foundWords + at])) {
            std::string words(choices);
            std::replace(words.begin(), words.end(), '|', '/');
            throw ScriptError{"expected " + words + ", got '" + w[foundWords + at] + "': " + shown};
        }
    return *found;
}

// Plays one line and returns its row, so that execute() can tell an expectation from an action. It
// returns only if the handler did not throw.
const ScenarioRunner::Command& ScenarioRunner::play(const Line& line) {
    const Command& c = command(line);
    // The name has one word more than it has blanks: "expect analytics screen" takes 3, and the
    // arguments start after them.
    const size_t nameWords = size_t(std::count(c.name.begin(), c.name.end(), ' ')) + 1;
    const Args args{*this, c, {line.words.begin() + long(nameWords), line.words.end()}};
    c.run(*this, args);
    return c;
}

// Counts an expectation once it has held; one that throws never reaches the increment.
void ScenarioRunner::execute(const Line& line) {
    if (play(line).expectation()) ++m_passed;
}

// The names in the table's own order, taken from the table so that a new row shows up here by
// itself.
std::vector<std::string> ScenarioRunner::commandNames() {
    std::vector<std::string> names;
    for (const Command& c : Commands::table()) names.emplace_back(c.name);
    return names;
}

}  // namespace app
