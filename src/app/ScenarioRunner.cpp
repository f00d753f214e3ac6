#include "app/ScenarioRunner.h"

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/Run.h"
#include "engine/DragObject.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "platform/AssetLoader.h"
#include "platform/PathGuard.h"

namespace app {

using qe::Object;
using qe::Vec2;

ScenarioRunner::ScenarioRunner(const Options& options, const GameHooks& hooks, std::filesystem::path dataDir,
                               std::filesystem::path prefsDir)
    : m_options(options), m_hooks(hooks), m_dataDir(std::move(dataDir)), m_prefsDir(std::move(prefsDir)) {
    m_shotDir = options.screenshotDir.empty() ? std::filesystem::current_path() : std::filesystem::path(options.screenshotDir);
}

ScenarioRunner::ScenarioRunner(const Options& options, const GameHooks& hooks, Run& live)
    : m_options(options), m_hooks(hooks), m_run(&live) {}

ScenarioRunner::~ScenarioRunner() = default;

std::string ScenarioRunner::answer(const std::string& text) {
    std::string error;
    int errorLine = 0;
    auto lines = parse(text, error, errorLine);
    if (!error.empty()) return error;
    if (lines.size() != 1 || lines[0].words.size() < 2 || lines[0].words[0] != "expect")
        return "only one `expect ...` line can be answered";
    try {
        expect(lines[0]);
    } catch (const ScriptError& e) {
        return e.message;
    } catch (const Failure& f) {
        return f.message;
    }
    return "";
}

bool ScenarioRunner::touchPoint(const std::string& path, Vec2& point, std::string& error) {
    try {
        point = pointFor(path);
        return true;
    } catch (const ScriptError& e) {
        error = e.message;
        return false;
    }
}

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

std::vector<ScenarioRunner::Measured> ScenarioRunner::measure() {
    qe::World& world = m_run->world();
    qe::World::setCurrent(&world);
    std::vector<Measured> out;
    const qe::Box canvas{0, 0, float(qe::Video::kCanvasWidth), float(qe::Video::kCanvasHeight)};
    auto inside = [&](Vec2 p) { return p.x >= canvas.x0 && p.x <= canvas.x1 && p.y >= canvas.y0 && p.y <= canvas.y1; };
    world.forEachObject([&](Object& o) {
        for (auto& c : o.components()) {
            auto* t = dynamic_cast<qe::TouchArea*>(c.get());
            if (!t || !t->live() || !inside(t->canvasCenter()) || world.hitTest(t->canvasCenter()) != t) continue;
            const qe::Affine m = o.worldMatrix();
            const Vec2 h = t->size * 0.5f;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}}) {
                const Vec2 p = m.apply(t->center + corner);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
            // What a finger can touch lies inside the canvas.
            x0 = std::max(x0, canvas.x0), y0 = std::max(y0, canvas.y0);
            x1 = std::min(x1, canvas.x1), y1 = std::min(y1, canvas.y1);
            out.push_back({false, o.path(), std::min(x1 - x0, y1 - y0)});
        }
    });
    std::vector<qe::DrawItem> items;
    world.collectDrawables(items);
    for (const qe::DrawItem& item : items) {
        auto* label = dynamic_cast<qe::Label*>(item.widget);
        qe::DrawText d;
        if (!label || !label->restingDraw(item.transform, item.alpha, d) || d.color.a < 0.05f) continue;
        if (!inside(d.transform.apply({0, 0}))) continue;
        out.push_back({true, label->object()->path(), d.fontSize * d.transform.scale().y});
    }
    return out;
}

bool ScenarioRunner::bringMove(const std::string& part, const std::string& goal, Vec2& move, std::string& error) {
    try {
        move = fingerMoveBringing(target(part), target(goal));
        return true;
    } catch (const ScriptError& e) {
        error = e.message;
        return false;
    }
}

std::vector<ScenarioRunner::Line> ScenarioRunner::parse(const std::string& text, std::string& error, int& errorLine) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        Line line{number, {}};
        std::string word;
        bool inQuote = false, haveWord = false;
        for (size_t i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (inQuote) {
                if (c == '"') inQuote = false;
                else word += c;
                continue;
            }
            if (c == '#') break;
            if (c == '"') {
                inQuote = true;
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
        if (inQuote) {
            error = "unclosed quote";
            errorLine = number;
            return {};
        }
        if (haveWord) line.words.push_back(word);
        if (!line.words.empty()) out.push_back(std::move(line));
    }
    return out;
}

bool ScenarioRunner::globMatch(const std::string& p, const std::string& t) {
    size_t pi = 0, ti = 0, star = std::string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

bool ScenarioRunner::startRun() {
    m_run = nullptr;
    m_ownRun.reset();
    m_ownRun = std::make_unique<Run>(m_options, m_hooks, m_dataDir, m_prefsDir);
    m_run = m_ownRun.get();
    std::string error;
    if (!m_run->start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    m_fingerDown = false;
    if (m_observer) m_observer->runStarted(*m_run);
    return true;
}

bool ScenarioRunner::begin() { return startRun(); }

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

Object* ScenarioRunner::resolve(const std::string& path) {
    try {
        return target(path);
    } catch (const ScriptError&) {
        return nullptr;
    }
}

void ScenarioRunner::pushPointer(const qe::PointerEvent& e) {
    if (m_observer)
        if (auto broken = m_observer->beforePointer(e)) throw Failure{*broken};
    m_run->world().pushPointer(e);
}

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
        if (lines[i].words.size() != 1) {
            std::fprintf(stderr, "%s:%d: 'kill' takes 0 argument(s)\n", shown.c_str(), lines[i].number);
            return 2;
        }
        if (int status = runKilled(lines, from, i, shown); status != 0) return status;
        from = i + 1;
    }
    if (!startRun()) return 1;
    if (int status = runLines(lines, from, lines.size(), shown); status != 0) return status;
    m_run->quit();
    m_run = nullptr;
    m_ownRun.reset();
    std::printf("%d passed, 0 failed\n", m_passed);
    return 0;
}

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

int ScenarioRunner::runKilled(const std::vector<Line>& lines, size_t from, size_t killAt, const std::string& shown) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        std::fprintf(stderr, "%s:%d: cannot start the game process to kill\n", shown.c_str(), lines[killAt].number);
        return 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "%s:%d: cannot start the game process to kill\n", shown.c_str(), lines[killAt].number);
        return 1;
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        int status = startRun() ? runLines(lines, from, killAt, shown) : 1;
        if (status != 0) {
            std::fflush(stderr);
            ::_exit(status);
        }
        // The writes the game has already started land (a few milliseconds); then it dies with
        // no quit and no save, as a killed window or an empty battery ends it.
        m_run->prefs().waitForWrites();
        ssize_t sent = ::write(pipeFds[1], &m_passed, sizeof m_passed);
        (void)sent;
        ::kill(::getpid(), SIGKILL);
        for (;;) ::pause();
    }
    ::close(pipeFds[1]);
    int passed = 0;
    ssize_t got = ::read(pipeFds[0], &passed, sizeof passed);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status) != 0 ? WEXITSTATUS(status) : 1;
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL || got != sizeof passed) {
        std::fprintf(stderr, "%s:%d: the game process ended by signal %d before it was killed\n", shown.c_str(),
                     lines[killAt].number, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return 1;
    }
    m_passed += passed;
    return 0;
}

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
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(dt));
        std::this_thread::sleep_until(next);
    }
}

void ScenarioRunner::frames(int n) {
    double dt = 1.0 / m_options.fps;
    const bool windowed = !m_options.headless;
    for (int i = 0; i < n; ++i) {
        bool draw = windowed || (m_options.drawEvery > 0 && m_run->world().frameCount() % uint64_t(m_options.drawEvery) == 0);
        m_run->step(dt, draw);
        // In a window every frame is shown; the window's own events are let through, its input ignored.
        if (windowed) {
            SDL_Event e;
            while (SDL_PollEvent(&e))
                if (e.type == SDL_QUIT) throw Failure{"the window was closed"};
        } else if (m_run->world().frameCount() % kQuitLookEvery == 0 && Run::quitSignalled()) {
            // A timeout's SIGTERM, or Ctrl-C, ends the run here; the preferences are written as
            // the run ends.
            throw Failure{"stopped by SIGTERM or SIGINT"};
        }
        if (m_observer)
            if (auto broken = m_observer->afterFrame()) throw Failure{*broken};
    }
}

namespace {
double number(const std::string& w, bool& ok) {
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    ok = end && *end == '\0' && !w.empty() && std::isfinite(v);
    return v;
}

}  // namespace

std::optional<int> ScenarioRunner::frameCount(const std::string& word, std::string& why) {
    bool ok = false;
    double v = number(word, ok);
    if (!ok || v != std::floor(v) || v < 0 || v > kMaxFrames) {
        why = "expected a whole number of frames from 0 to " + std::to_string(kMaxFrames) + ", got '" + word + "'";
        return std::nullopt;
    }
    return int(v);
}

std::optional<int> ScenarioRunner::framesIn(const std::string& word, int fps, std::string& why) {
    bool ok = false;
    double v = number(word, ok);
    double frames = ok && fps > 0 ? std::round(v * fps) : -1;
    if (!ok || v < 0 || !(frames <= kMaxFrames)) {
        why = "expected seconds from 0 to " + std::to_string(kMaxFrames / std::max(fps, 1)) + ", got '" + word + "'";
        return std::nullopt;
    }
    return int(frames);
}

namespace {

std::string fmt(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

bool pathEndsWith(const std::string& full, const std::string& suffix) {
    if (full == suffix) return true;
    return full.size() > suffix.size() && full.compare(full.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           full[full.size() - suffix.size() - 1] == '/';
}
}  // namespace

std::vector<Object*> ScenarioRunner::candidates(const std::string& path) {
    std::vector<Object*> found;
    m_run->world().forEachObject([&](Object& o) {
        if (pathEndsWith(o.path(), path)) found.push_back(&o);
    });
    return found;
}

Object* ScenarioRunner::target(const std::string& path) {
    auto found = candidates(path);
    if (found.size() > 1 && m_run->probe().frontPanel) {
        if (Object* front = m_run->probe().frontPanel()) {
            std::vector<Object*> inFront;
            for (Object* o : found)
                if (o == front || o->isDescendantOf(front)) inFront.push_back(o);
            if (!inFront.empty()) found = inFront;
        }
    }
    if (found.size() == 1) return found[0];
    if (found.empty()) throw ScriptError{"no shown object matches '" + path + "'"};
    std::string names;
    for (Object* o : found) names += (names.empty() ? "" : ", ") + o->path();
    throw ScriptError{"'" + path + "' is ambiguous: " + names};
}

qe::PictureWidget* ScenarioRunner::pictureOf(const std::string& path) {
    auto* p = target(path)->get<qe::PictureWidget>();
    if (!p) throw ScriptError{"'" + path + "' has no picture widget"};
    return p;
}

Vec2 ScenarioRunner::pointOf(Object* o) {
    if (auto* t = o->get<qe::TouchArea>()) return t->canvasCenter();
    if (auto* t = o->get<qe::TriggerArea>()) return t->canvasCenter();
    return o->worldPosition();  // the centre of a picture widget is its object's origin
}

Vec2 ScenarioRunner::pointFor(const std::string& word) {
    if (word.empty() || word[0] != '@') return pointOf(target(word));
    // A point of the 1280x720 canvas, for touching where no control is (or as a child would).
    const size_t comma = word.find(',');
    bool okX = false, okY = false;
    double x = comma == std::string::npos ? 0 : number(word.substr(1, comma - 1), okX);
    double y = comma == std::string::npos ? 0 : number(word.substr(comma + 1), okY);
    if (!okX || !okY || x < 0 || y < 0 || x > 1280 || y > 720)
        throw ScriptError{"a point is written @X,Y with X from 0 to 1280 and Y from 0 to 720, got '" + word + "'"};
    return {float(x), float(y)};
}

std::vector<Vec2> ScenarioRunner::grownUpPoints() {
    const auto& probe = m_run->probe();
    const bool shown = probe.navigationStack && !probe.navigationStack().empty() &&
                       probe.navigationStack().back() == "GrownUpCheck" && probe.grownUpKeys;
    if (!shown) {
        std::string front = probe.navigationStack && !probe.navigationStack().empty() ? probe.navigationStack().back() : "nothing";
        throw Failure{"expected the grown-ups' check in front, got " + front};
    }
    std::vector<Vec2> points;
    for (Object* key : probe.grownUpKeys()) points.push_back(pointOf(key));
    return points;
}

// The finger's move that puts the part onto the goal, through the held drag's per-axis scale.
Vec2 ScenarioRunner::fingerMoveBringing(Object* part, Object* goal) {
    qe::Vec3 scale{1, 1, 1};
    if (auto* pressed = m_run->world().pressedArea())
        if (auto* drag = pressed->object()->get<qe::DragObject>()) scale = drag->scale;
    Vec2 d = pointOf(goal) - pointOf(part);
    return {scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
}

void ScenarioRunner::moveFinger(Vec2 to, int frameCount) {
    if (!m_fingerDown) throw ScriptError{"the finger is not down (use press first)"};
    int n = std::max(1, frameCount);
    Vec2 from = m_finger;
    for (int i = 1; i <= n; ++i) {
        float t = float(i) / float(n);
        m_finger = from + (to - from) * t;
        pushPointer({qe::PointerEvent::Type::Move, m_finger});
        frames(1);
    }
}

void ScenarioRunner::need(bool present, const char* what) {
    if (!present) throw ScriptError{std::string("this build has no ") + what};
}

void ScenarioRunner::execute(const Line& line) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    auto argc = [&](size_t lo, size_t hi) {
        if (w.size() - 1 < lo || w.size() - 1 > hi)
            throw ScriptError{"'" + cmd + "' takes " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                              " argument(s)"};
    };
    auto num = [&](size_t i) {
        bool ok = false;
        double v = number(w[i], ok);
        if (!ok) throw ScriptError{"expected a number, got '" + w[i] + "'"};
        return v;
    };
    qe::World& world = m_run->world();
    if (cmd == "wait") {
        argc(1, 1);
        frames(framesFor(w[1]));
    } else if (cmd == "frames") {
        argc(1, 1);
        std::string why;
        auto n = frameCount(w[1], why);
        if (!n) throw ScriptError{why};
        frames(*n);
    } else if (cmd == "tap") {
        argc(1, 1);
        if (m_fingerDown) throw ScriptError{"the finger is already down"};
        Vec2 p = pointFor(w[1]);
        m_finger = p;
        pushPointer({qe::PointerEvent::Type::Down, p});
        frames(1);
        pushPointer({qe::PointerEvent::Type::Up, p});
        frames(1);
    } else if (cmd == "press") {
        argc(1, 1);
        if (m_fingerDown) throw ScriptError{"the finger is already down"};
        m_finger = pointFor(w[1]);
        m_fingerDown = true;
        pushPointer({qe::PointerEvent::Type::Down, m_finger});
        frames(1);
    } else if (cmd == "move") {
        argc(1, 2);
        Vec2 to = pointFor(w[1]);
        moveFinger(to, w.size() > 2 ? framesFor(w[2]) : framesFor("0.25"));
    } else if (cmd == "moveby") {
        argc(2, 3);
        double dx = num(1), dy = num(2);
        if (std::fabs(dx) > 1e5 || std::fabs(dy) > 1e5) throw ScriptError{"a move is at most 100000 pixels"};
        Vec2 to = m_finger + Vec2{float(dx), float(dy)};
        moveFinger(to, w.size() > 3 ? framesFor(w[3]) : framesFor("0.25"));
    } else if (cmd == "bring") {
        if (w.size() < 4 || w.size() > 5 || w[2] != "to") throw ScriptError{"usage: bring PART to TARGET [S]"};
        if (!m_fingerDown) throw ScriptError{"the finger is not down (use press first)"};
        Vec2 finger = fingerMoveBringing(target(w[1]), target(w[3]));
        moveFinger(m_finger + finger, w.size() > 4 ? framesFor(w[4]) : framesFor("0.5"));
    } else if (cmd == "release") {
        argc(0, 0);
        if (!m_fingerDown) throw ScriptError{"the finger is not down"};
        m_fingerDown = false;
        pushPointer({qe::PointerEvent::Type::Up, m_finger});
        frames(1);
    } else if (cmd == "grownup") {
        argc(0, 0);
        if (m_fingerDown) throw ScriptError{"the finger is already down"};
        // A grown-up reads the digits and taps them at a calm pace; a check that rests is waited
        // out as a grown-up would.
        std::vector<Vec2> taps = grownUpPoints();
        for (int waited = 0; taps.empty(); taps = grownUpPoints()) {
            if (++waited > 600 * m_options.fps) throw Failure{"the grown-ups' check rested for more than 10 minutes"};
            frames(1);
        }
        for (size_t i = 0; i < taps.size(); ++i) {
            if (i > 0) frames(framesFor("0.25"));
            m_finger = taps[i];
            pushPointer({qe::PointerEvent::Type::Down, taps[i]});
            frames(framesFor("0.1"));
            pushPointer({qe::PointerEvent::Type::Up, taps[i]});
            frames(1);
        }
    } else if (cmd == "back") {
        argc(0, 0);
        world.pressBackKey();
        frames(1);
    } else if (cmd == "background") {
        argc(0, 0);
        m_run->setBackground(true);
        m_run->setBackground(false);
    } else if (cmd == "realtime") {
        argc(1, 1);
        realTime(w[1]);
    } else if (cmd == "listen") {
        argc(0, 0);
        if (!m_options.headless)
            throw ScriptError{"'listen' needs --headless: a window's sound device cannot wait for the frames"};
        if (!m_run->audio().mixInStep()) throw ScriptError{"this run has no sound mixer to listen to"};
        m_run->audio().resetOutputLevel();
    } else if (cmd == "restart") {
        argc(0, 0);
        m_run->quit();
        if (!startRun()) throw Failure{"the game did not start again"};
    } else if (cmd == "screenshot") {
        argc(1, 1);
        std::error_code ec;
        std::filesystem::create_directories(m_shotDir, ec);
        std::filesystem::path root = qe::canonicalFolder(m_shotDir);
        std::string why;
        auto out = qe::confinedPath(root, w[1], &why);
        if (!out) throw ScriptError{"a screenshot path must stay inside the screenshot folder: '" + w[1] + "' (" + why + ")"};
        if (std::filesystem::is_symlink(root / w[1], ec))
            throw ScriptError{"the screenshot '" + w[1] + "' would be written through a symbolic link"};
        std::filesystem::create_directories(out->parent_path(), ec);
        m_run->drawFrame();
        if (!m_run->video().capturePng(*out)) throw Failure{"screenshot " + w[1] + " could not be written"};
    } else if (cmd == "expect") {
        if (w.size() < 2) throw ScriptError{"expect what?"};
        expect(line);
        ++m_passed;
    } else {
        throw ScriptError{"unknown command '" + cmd + "'"};
    }
}

void ScenarioRunner::expect(const Line& line) {
    const auto& w = line.words;
    const std::string& what = w[1];
    auto argc = [&](size_t lo, size_t hi) {
        size_t n = w.size() - 2;
        if (n < lo || n > hi) throw ScriptError{"'expect " + what + "' takes " + std::to_string(lo) + (lo == hi ? "" : " to " + std::to_string(hi)) + " argument(s)"};
    };
    auto fail = [&](const std::string& expected, const std::string& got) {
        throw Failure{"expected " + expected + ", got " + got};
    };
    auto num = [&](size_t i) {
        bool ok = false;
        double v = number(w[i], ok);
        if (!ok) throw ScriptError{"expected a number, got '" + w[i] + "'"};
        return v;
    };
    auto count = [&](size_t i) {
        double v = num(i);
        if (v != std::floor(v) || v < 0 || v > std::numeric_limits<int>::max())
            throw ScriptError{"expected a whole number, got '" + w[i] + "'"};
        return int(v);
    };
    qe::ScenarioProbe& probe = m_run->probe();
    qe::World& world = m_run->world();

    if (what == "front" || what == "stack") {
        need(bool(probe.navigationStack), "navigation controller");
        auto stack = probe.navigationStack();
        if (what == "front") {
            argc(1, 1);
            std::string front = stack.empty() ? "nothing" : stack.back();
            if (front != w[2]) fail("front " + w[2], front);
        } else {
            std::vector<std::string> want(w.begin() + 2, w.end());
            auto join = [](const std::vector<std::string>& v) {
                std::string s;
                for (auto& x : v) s += (s.empty() ? "" : " ") + x;
                return s.empty() ? std::string("an empty stack") : s;
            };
            if (stack != want) fail("stack " + join(want), join(stack));
        }
    } else if (what == "shown") {
        argc(1, 1);
        target(w[2]);
    } else if (what == "hidden") {
        argc(1, 1);
        auto found = candidates(w[2]);
        if (!found.empty()) fail(w[2] + " hidden", "shown " + found[0]->path());
    } else if (what == "touchable" || what == "untouchable") {
        argc(1, 1);
        Object* o = target(w[2]);
        auto* t = o->get<qe::TouchArea>();
        if (!t) throw ScriptError{"'" + w[2] + "' has no touch area"};
        bool on = t->enabled();
        if (on != (what == "touchable")) fail(w[2] + " " + what, on ? "touchable" : "untouchable");
    } else if (what == "sizes") {
        // Every touch target on screen at least w[2] canvas units across, every text at least w[3] high.
        argc(2, 2);
        bool okTarget = true, okText = true;
        const double least[2] = {number(w[2], okTarget), number(w[3], okText)};
        if (!okTarget || !okText) throw ScriptError{"expect sizes TARGET TEXT takes two sizes in canvas units"};
        std::vector<Measured> small;
        for (Measured& m : measure())
            if (m.size < least[m.text] - 0.05) small.push_back(std::move(m));
        std::sort(small.begin(), small.end(), [](const Measured& a, const Measured& b) { return a.size < b.size; });
        if (!small.empty()) {
            std::string list;
            for (const Measured& m : small) {
                char size[32];
                std::snprintf(size, sizeof size, " %.1f", double(m.size));
                list += std::string(list.empty() ? "" : ", ") + (m.text ? "text " : "target ") + m.path + size;
            }
            fail("every target at least " + w[2] + " and every text at least " + w[3], list);
        }
    } else if (what == "photo") {
        argc(2, 2);
        Object* o = target(w[2]);
        if (w[3] != "in" && w[3] != "out") throw ScriptError{"expect photo TARGET in|out, not '" + w[3] + "'"};
        bool in = !world.isLeftOut(*o);
        if (in != (w[3] == "in")) fail(w[2] + " " + w[3] + " of a photo taken now", in ? "in it" : "left out");
    } else if (what == "gm") {
        argc(2, 2);
        need(bool(probe.gameManagerField), "game manager");
        auto v = probe.gameManagerField(w[2]);
        if (!v) throw ScriptError{"the game manager has no field '" + w[2] + "'"};
        if (*v != w[3]) fail("gm " + w[2] + " " + (w[3].empty() ? "\"\"" : w[3]), v->empty() ? "\"\"" : *v);
    } else if (what == "pref") {
        argc(2, 2);
        auto v = m_run->prefs().describe(w[2]);
        std::string got = v ? *v : "none";
        if (got != w[3]) fail("pref " + w[2] + " " + w[3], got);
    } else if (what == "volume") {
        argc(1, 1);
        double v = m_run->audio().masterVolume();
        if (std::fabs(v - num(2)) > 0.001) fail("volume " + w[2], fmt(v));
    } else if (what == "peak") {
        if (w.size() != 4 || (w[2] != "below" && w[2] != "above"))
            throw ScriptError{"usage: expect peak below|above DB"};
        const double limit = num(3);
        const qe::Audio& audio = m_run->audio();
        if (!audio.mixesInStep()) throw ScriptError{"'expect peak' needs 'listen' first"};
        const qe::Audio::OutputLevel level = audio.outputLevel();
        const double db = level.peak > 0 ? 20 * std::log10(level.peak) : -std::numeric_limits<double>::infinity();
        if (w[2] == "below" ? !(db < limit) : !(db > limit)) {
            char got[96];
            std::snprintf(got, sizeof got, "%.2f dBFS (%lld samples at full scale)", db,
                          static_cast<long long>(level.fullScale));
            fail("the loudest sample of the sound " + w[2] + " " + w[3] + " dBFS", got);
        }
    } else if (what == "picture") {
        argc(2, 2);
        qe::PictureWidget* p = pictureOf(w[2]);
        std::string got = p->picture ? p->picture->path() : "none";
        if (got != w[3]) fail("picture " + w[3], got);
    } else if (what == "tint") {
        argc(5, 5);
        qe::PictureWidget* p = pictureOf(w[2]);
        qe::Color want{float(num(3)), float(num(4)), float(num(5)), float(num(6))};
        qe::Color c = p->tint;
        if (std::fabs(c.r - want.r) > 0.01f || std::fabs(c.g - want.g) > 0.01f || std::fabs(c.b - want.b) > 0.01f ||
            std::fabs(c.a - want.a) > 0.01f)
            fail("tint " + w[3] + " " + w[4] + " " + w[5] + " " + w[6],
                 fmt(c.r) + " " + fmt(c.g) + " " + fmt(c.b) + " " + fmt(c.a));
    } else if (what == "fill") {
        argc(2, 2);
        qe::PictureWidget* p = pictureOf(w[2]);
        if (std::fabs(p->fillAmount - num(3)) > 0.01) fail("fill " + w[3], fmt(p->fillAmount));
    } else if (what == "text") {
        argc(2, 2);
        Object* o = target(w[2]);
        auto* l = o->get<qe::Label>();
        if (!l) throw ScriptError{"'" + w[2] + "' has no label"};
        if (l->text != w[3]) fail("text \"" + w[3] + "\"", "\"" + l->text + "\"");
    } else if (what == "opacity") {
        argc(2, 2);
        qe::PictureWidget* p = pictureOf(w[2]);
        if (std::fabs(p->opacity - num(3)) > 0.01) fail("opacity " + w[3], fmt(p->opacity));
    } else if (what == "rotation" || what == "scale") {
        argc(2, 3);
        Object* o = target(w[2]);
        const double want = num(3);
        const double within = w.size() > 4 ? num(4) : (what == "rotation" ? 0.5 : 0.01);
        if (within < 0) throw ScriptError{"a tolerance is not negative, got '" + w[4] + "'"};
        std::string asked = what + " " + w[3] + (w.size() > 4 ? " within " + w[4] : "");
        if (what == "rotation") {
            const double got = o->localRotation().zDegrees();
            if (std::fabs(got - want) > within) fail(asked, fmt(got));
        } else {
            const qe::Vec3 got = o->localScale();
            if (std::fabs(got.x - want) > within || std::fabs(got.y - want) > within)
                fail(asked, fmt(got.x) + " " + fmt(got.y));
        }
    } else if (what == "sound") {
        argc(1, 1);
        const qe::AudioClip* last = m_run->audio().lastOneShot();
        std::string got = last ? last->name() : "none";
        if (got != w[2]) fail("sound " + w[2], got);
    } else if (what == "name") {
        argc(2, 2);
        Object* o = target(w[2]);
        if (o->name() != w[3]) fail("name " + w[3], o->name());
    } else if (what == "loop") {
        argc(1, 1);
        need(bool(probe.toolLoopClip), "sound service");
        std::string got = probe.toolLoopClip();
        if (got != w[2]) fail("loop " + w[2], got);
    } else if (what == "music") {
        argc(1, 1);
        need(bool(probe.musicClip), "sound service");
        std::string got = probe.musicClip();
        if (got != w[2]) fail("music " + w[2], got);
    } else if (what == "analytics") {
        if (w.size() < 3) throw ScriptError{"expect analytics screen|event|total ..."};
        const std::string& kind = w[2];
        if (kind == "screen") {
            if (w.size() < 4 || w.size() > 5) throw ScriptError{"usage: expect analytics screen NAME [COUNT]"};
            need(bool(probe.analyticsScreens), "analytics client");
            int n = probe.analyticsScreens(w[3]);
            if (w.size() == 5) {
                if (n != count(4)) fail("screen " + w[3] + " reported " + w[4] + " time(s)", std::to_string(n));
            } else if (n < 1) {
                fail("screen " + w[3] + " reported", "none");
            }
        } else if (kind == "event") {
            if (w.size() < 7 || w.size() > 8) throw ScriptError{"usage: expect analytics event CATEGORY ACTION LABEL VALUE [COUNT]"};
            need(bool(probe.analyticsEvents), "analytics client");
            int n = probe.analyticsEvents(w[3], w[4], w[5], count(6));
            std::string ev = w[3] + " / " + w[4] + " / " + w[5] + " / " + w[6];
            if (w.size() == 8) {
                if (n != count(7)) fail("event " + ev + " reported " + w[7] + " time(s)", std::to_string(n));
            } else if (n < 1) {
                fail("event " + ev + " reported", "none");
            }
        } else if (kind == "total") {
            if (w.size() != 4) throw ScriptError{"usage: expect analytics total N"};
            need(bool(probe.analyticsTotal), "analytics client");
            int n = probe.analyticsTotal();
            if (n != count(3)) fail(w[3] + " analytics reports", std::to_string(n));
        } else {
            throw ScriptError{"unknown analytics expectation '" + kind + "'"};
        }
    } else if (what == "link") {
        argc(1, 1);
        std::string got = m_run->links().lastOpened();
        if (!globMatch(w[2], got)) fail("link " + w[2], got.empty() ? "no link" : got);
    } else if (what == "shared") {
        argc(1, 1);
        need(bool(probe.lastSharedFile), "share service");
        std::string got = probe.lastSharedFile();
        // The end of the path, each '*' standing for any run of characters (shares are named
        // after the time they were made).
        bool ends = !got.empty() && globMatch("*" + w[2], got);
        if (!ends || !std::filesystem::exists(got)) fail("a shared file " + w[2], got.empty() ? "no share" : got);
    } else if (what == "log") {
        argc(1, 1);
        if (!m_run->log().contains(w[2])) fail("a log line with '" + w[2] + "'", "none");
    } else if (what == "quit") {
        argc(0, 0);
        if (!world.quitRequested()) fail("the app to quit", "still running");
    } else if (what == "wardrobe") {
        argc(1, 1);
        need(bool(probe.wardrobeCount), "wardrobe");
        int want = int(num(2));
        int got = probe.wardrobeCount();
        if (got != want) fail(std::to_string(want) + " garments in the wardrobe", std::to_string(got));
    } else if (what == "wearing") {
        argc(3, 3);
        need(bool(probe.wearing), "wardrobe stage");
        std::vector<std::string> worn = probe.wearing(w[2]);
        std::string want = w[3] + " " + w[4];
        if (std::find(worn.begin(), worn.end(), want) == worn.end()) {
            std::string got;
            for (const auto& piece : worn) got += (got.empty() ? "" : " and ") + piece;
            fail(w[2] + " wearing " + want, got.empty() ? "nothing" : got);
        }
    } else if (what == "banner") {
        argc(1, 1);
        need(bool(probe.bannerShown), "ad layer");
        if (w[2] != "shown" && w[2] != "hidden") throw ScriptError{"expect banner shown|hidden"};
        bool shown = probe.bannerShown();
        if (shown != (w[2] == "shown")) fail("banner " + w[2], shown ? "shown" : "hidden");
    } else {
        throw ScriptError{"unknown expectation '" + what + "'"};
    }
}

}  // namespace app
