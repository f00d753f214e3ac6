#include "app/ScenarioRunner.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/Run.h"
#include "engine/DragObject.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "platform/AssetLoader.h"

namespace app {

using qe::Object;
using qe::Vec2;

ScenarioRunner::ScenarioRunner(const Options& options, const GameHooks& hooks, std::filesystem::path dataDir,
                               std::filesystem::path prefsDir)
    : m_options(options), m_hooks(hooks), m_dataDir(std::move(dataDir)), m_prefsDir(std::move(prefsDir)) {
    m_shotDir = options.screenshotDir.empty() ? std::filesystem::current_path() : std::filesystem::path(options.screenshotDir);
}

ScenarioRunner::~ScenarioRunner() = default;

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
    m_run.reset();
    m_run = std::make_unique<Run>(m_options, m_hooks, m_dataDir, m_prefsDir);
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
    if (!startRun()) return 1;
    for (const Line& line : lines) {
        std::string message;
        Outcome outcome = runLine(line, message);
        if (outcome != Outcome::Passed) {
            std::fprintf(stderr, "%s:%d: %s\n", shown.c_str(), line.number, message.c_str());
            return outcome == Outcome::Failed ? 1 : 2;
        }
    }
    m_run->quit();
    m_run.reset();
    std::printf("%d passed, 0 failed\n", m_passed);
    return 0;
}

int ScenarioRunner::framesFor(double seconds) const {
    return int(std::lround(seconds * m_options.fps));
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
        }
        if (m_observer)
            if (auto broken = m_observer->afterFrame()) throw Failure{*broken};
    }
}

namespace {
double number(const std::string& w, bool& ok) {
    char* end = nullptr;
    double v = std::strtod(w.c_str(), &end);
    ok = end && *end == '\0' && !w.empty();
    return v;
}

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

void ScenarioRunner::moveFinger(Vec2 to, double seconds) {
    if (!m_fingerDown) throw ScriptError{"the finger is not down (use press first)"};
    int n = std::max(1, framesFor(seconds));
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
        frames(framesFor(num(1)));
    } else if (cmd == "frames") {
        argc(1, 1);
        frames(int(num(1)));
    } else if (cmd == "tap") {
        argc(1, 1);
        if (m_fingerDown) throw ScriptError{"the finger is already down"};
        Vec2 p = pointOf(target(w[1]));
        m_finger = p;
        pushPointer({qe::PointerEvent::Type::Down, p});
        frames(1);
        pushPointer({qe::PointerEvent::Type::Up, p});
        frames(1);
    } else if (cmd == "press") {
        argc(1, 1);
        if (m_fingerDown) throw ScriptError{"the finger is already down"};
        m_finger = pointOf(target(w[1]));
        m_fingerDown = true;
        pushPointer({qe::PointerEvent::Type::Down, m_finger});
        frames(1);
    } else if (cmd == "move") {
        argc(1, 2);
        Vec2 to = pointOf(target(w[1]));
        moveFinger(to, w.size() > 2 ? num(2) : 0.25);
    } else if (cmd == "moveby") {
        argc(2, 3);
        Vec2 to = m_finger + Vec2{float(num(1)), float(num(2))};
        moveFinger(to, w.size() > 3 ? num(3) : 0.25);
    } else if (cmd == "bring") {
        if (w.size() < 4 || w.size() > 5 || w[2] != "to") throw ScriptError{"usage: bring PART to TARGET [S]"};
        if (!m_fingerDown) throw ScriptError{"the finger is not down (use press first)"};
        Object* part = target(w[1]);
        Object* goal = target(w[3]);
        qe::Vec3 scale{1, 1, 1};
        if (auto* pressed = world.pressedArea())
            if (auto* drag = pressed->object()->get<qe::DragObject>()) scale = drag->scale;
        Vec2 d = pointOf(goal) - pointOf(part);
        Vec2 finger{scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
        moveFinger(m_finger + finger, w.size() > 4 ? num(4) : 0.5);
    } else if (cmd == "release") {
        argc(0, 0);
        if (!m_fingerDown) throw ScriptError{"the finger is not down"};
        m_fingerDown = false;
        pushPointer({qe::PointerEvent::Type::Up, m_finger});
        frames(1);
    } else if (cmd == "back") {
        argc(0, 0);
        world.pressBackKey();
        frames(1);
    } else if (cmd == "background") {
        argc(0, 0);
        m_run->setBackground(true);
        m_run->setBackground(false);
    } else if (cmd == "restart") {
        argc(0, 0);
        m_run->quit();
        if (!startRun()) throw Failure{"the game did not start again"};
    } else if (cmd == "screenshot") {
        argc(1, 1);
        std::filesystem::path rel(w[1]);
        if (rel.is_absolute() || w[1].find("..") != std::string::npos)
            throw ScriptError{"a screenshot path must stay inside the screenshot folder: '" + w[1] + "'"};
        std::filesystem::path out = m_shotDir / rel;
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        m_run->drawFrame();
        if (!m_run->video().capturePng(out)) throw Failure{"screenshot " + w[1] + " could not be written"};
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
                if (n != int(num(4))) fail("screen " + w[3] + " reported " + w[4] + " time(s)", std::to_string(n));
            } else if (n < 1) {
                fail("screen " + w[3] + " reported", "none");
            }
        } else if (kind == "event") {
            if (w.size() < 7 || w.size() > 8) throw ScriptError{"usage: expect analytics event CATEGORY ACTION LABEL VALUE [COUNT]"};
            need(bool(probe.analyticsEvents), "analytics client");
            int n = probe.analyticsEvents(w[3], w[4], w[5], (long long)num(6));
            std::string ev = w[3] + " / " + w[4] + " / " + w[5] + " / " + w[6];
            if (w.size() == 8) {
                if (n != int(num(7))) fail("event " + ev + " reported " + w[7] + " time(s)", std::to_string(n));
            } else if (n < 1) {
                fail("event " + ev + " reported", "none");
            }
        } else if (kind == "total") {
            if (w.size() != 4) throw ScriptError{"usage: expect analytics total N"};
            need(bool(probe.analyticsTotal), "analytics client");
            int n = probe.analyticsTotal();
            if (n != int(num(3))) fail(w[3] + " analytics reports", std::to_string(n));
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
        bool ends = got.size() >= w[2].size() && got.compare(got.size() - w[2].size(), w[2].size(), w[2]) == 0;
        if (!ends || !std::filesystem::exists(got)) fail("a shared file " + w[2], got.empty() ? "no share" : got);
    } else if (what == "log") {
        argc(1, 1);
        if (!m_run->log().contains(w[2])) fail("a log line with '" + w[2] + "'", "none");
    } else if (what == "quit") {
        argc(0, 0);
        if (!world.quitRequested()) fail("the app to quit", "still running");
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
