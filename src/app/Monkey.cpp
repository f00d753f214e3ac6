/*
 * Plays a game at random from a seed and writes each step, as a line of a scenario script, to a
 * replay file until a first fault is kept. The run draws one event at a time; an event picks
 * controls from the live scene, turns them into name paths and hands its lines to the scenario
 * runner. The runner calls back before pointers and after frames, where the invariants are
 * checked. A broken invariant stops the run, or with keepGoing restarts the game. Crash handlers
 * reach the running monkey through a few globals, so the replay must exist before they are
 * installed.
 */
#include "app/Monkey.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/Run.h"
#include "core/BasePanel.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/ScreenGraph.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "platform/Log.h"
#include "platform/SystemEvents.h"
#include "platform/Video.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace fs = std::filesystem;

namespace app {

// The replay script, written as it is played through a buffer of its own, so that a crash handler
// can still push out what was played (write() is safe in a signal handler, stdio is not).
class Monkey::Replay {
public:
    // Truncates an older replay of the same name. A failed open leaves m_fd negative, which ok()
    // tells and put() and the destructor respect.
    explicit Replay(const fs::path& file)
        : m_fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
    ~Replay() {
        flush();
        if (m_fd >= 0) ::close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    // Text that no longer fits pushes the buffer out first, so the file keeps the order of play.
    // Text longer than the whole buffer (1048576 bytes) then goes straight to the file, since
    // copying it would run past the end.
    void add(std::string_view text) {
        if (m_used + text.size() > kSize) flush();
        if (text.size() > kSize) {
            put(text.data(), text.size());
            return;
        }
        std::memcpy(m_buffer + m_used, text.data(), text.size());
        m_used += text.size();
    }
    // Setting m_used back to zero keeps a second flush, such as the destructor's after a crash
    // handler's, from writing the same lines twice.
    void flush() {
        put(m_buffer, m_used);
        m_used = 0;
    }

private:
    static constexpr size_t kSize = 1 << 20;
    // One write() may take only part of the data, so the loop goes on from where it stopped. It
    // gives up at the first write that takes nothing or fails.
    void put(const char* data, size_t n) {
        while (m_fd >= 0 && n > 0) {
            ssize_t w = ::write(m_fd, data, n);
            if (w <= 0) return;
            data += w;
            n -= size_t(w);
        }
    }
    int m_fd;
    size_t m_used = 0;
    // The buffer lies inside the object, about 1 MiB of it, so a Replay belongs on the heap, where
    // run() makes it.
    char m_buffer[kSize];
};

namespace {

// What a crash handler can reach.
Monkey* g_monkey = nullptr;
// Volatile, because a signal handler reads it between two ordinary steps of the loop; the store at
// each event must really happen.
volatile uint64_t g_event = 0;
uint64_t g_seed = 0;
// A fixed array, so that a handler can print the name without touching a string or the heap. A
// longer path is cut to 1023 characters.
char g_replayName[1024];
// Stays null until run() sets it and is null again once the monkey is gone; reportCrash() then
// only prints its message.
void (*g_flushReplay)() = nullptr;

// Uses write() on standard error rather than stdio, as it runs inside signal handlers.
void writeText(const char* s) {
    size_t n = std::strlen(s);
    while (n > 0) {
        ssize_t w = ::write(2, s, n);
        if (w <= 0) return;
        s += w;
        n -= size_t(w);
    }
}

// Fills the digits from the right end of the array: 407 puts down 7, 0, 4 and prints from the 4.
// The do loop runs once even for 0, so that prints "0". The largest 64-bit value has 20 digits,
// which fit in 24 characters with the closing zero.
void writeNumber(uint64_t v) {
    char digits[24];
    int i = int(sizeof digits) - 1;
    digits[i] = '\0';
    do {
        digits[--i] = char('0' + v % 10);
        v /= 10;
    } while (v && i > 0);
    writeText(digits + i);
}

// The seed and the event number go out before the replay is flushed, so they are told even if the
// flush itself goes wrong.
void reportCrash(const char* what) {
    writeText("monkey: seed ");
    writeNumber(g_seed);
    writeText(", event ");
    writeNumber(g_event);
    writeText(": ");
    writeText(what);
    writeText("; the events up to here are in ");
    writeText(g_replayName);
    writeText("\n");
    if (g_flushReplay) g_flushReplay();
}

extern "C" void onCrashSignal(int sig) {
    const char* name = sig == SIGSEGV   ? "crashed (SIGSEGV)"
                       : sig == SIGABRT ? "crashed (SIGABRT)"
                       : sig == SIGBUS  ? "crashed (SIGBUS)"
                       : sig == SIGFPE  ? "crashed (SIGFPE)"
                                        : "crashed (SIGILL)";
    reportCrash(name);
    // With the default action back in place, the raised signal ends the process as the crash would
    // have, so the parent sees the true cause and not a normal exit.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

#if defined(__SANITIZE_ADDRESS__)
// A sanitizer ends the process by its own way, so this callback does what the signal handler does
// for a plain crash.
extern "C" void onSanitizerDeath() {
    reportCrash("stopped by a sanitizer report (above)");
}
#endif

void installCrashHandlers() {
#ifndef __EMSCRIPTEN__  // a page has no signals to catch; the monkey plays on the desktop
    // A stack of its own for the handler: after a stack overflow the normal one has no room left
    // to run it. It is static because the system goes on using it after this function returns.
    static std::vector<char> altStack(1 << 16);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = onCrashSignal;
    // SA_ONSTACK makes the handler use the stack above. SA_RESETHAND puts the default action back
    // on entry, so a second fault of the same kind inside the handler ends the process instead of
    // looping.
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) sigaction(sig, &sa, nullptr);
#endif
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
}

// A number of a replay script's line, with two decimals ("0.35"; never "-0.00").
std::string dec2(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    // A small negative such as -0.004 rounds to "-0.00".
    if (s == "-0.00") s = "0.00";
    return s;
}

// A word that is empty or holds a space, a tab or # is put in quotes, so the script reads it back
// as one word. Nothing is escaped here; targetFor() turns away names with a quote in them.
std::string scriptWord(const std::string& word) {
    bool plain = !word.empty() && word.find_first_of(" \t#") == std::string::npos;
    return plain ? word : "\"" + word + "\"";
}

// The search starts at the object itself, so a panel is its own panel. Null means that the object
// lies outside all panels, which liveControls() takes as reachable.
const qe::Object* panelOf(const qe::Object* o) {
    for (; o; o = o->parent())
        if (o->get<BasePanel>()) return o;
    return nullptr;
}

// The peak never falls, so two readings show how much the high mark rose between them, not what
// was given back.
long peakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

// The options are completed and the folder is made before the runner is built from them; the
// observer is set last, when the invariants it leads to exist. The process number in the folder's
// name keeps two monkeys with the same seed apart.
Monkey::Monkey(const Options& options, const GameHooks& hooks, fs::path dataDir, fs::path prefsDir)
    : m_options(options), m_invariants(options.fps), m_random(options.seed) {
    m_windowed = !options.headless;
    // The monkey's own report is what counts; the game's information lines stay in its log file.
    m_options.quietLog = true;
    // Every frame is drawn in a window; headless every few frames, so the picture caches work too.
    if (m_options.drawEvery == 0) m_options.drawEvery = m_windowed ? 1 : 15;
    // A fresh preference folder of its own: the replay starts from a fresh install too.
    m_prefsDir = prefsDir / ("monkey-" + std::to_string(options.seed) + "-" + std::to_string(::getpid()));
    // The error code keeps these calls from throwing; on a first run there is nothing to remove.
    std::error_code ec;
    fs::remove_all(m_prefsDir, ec);
    fs::create_directories(m_prefsDir, ec);
    m_replayPath =
        options.replay.empty() ? fs::path("monkey-" + std::to_string(options.seed) + ".txt") : fs::path(options.replay);
    m_runner = std::make_unique<ScenarioRunner>(m_options, hooks, std::move(dataDir), m_prefsDir);
    m_runner->setObserver(this);
}

// The crash hook points at this object, so it is unhooked here. The check leaves the globals alone
// if another monkey has taken them over since.
Monkey::~Monkey() {
    if (g_monkey == this) {
        g_monkey = nullptr;
        g_flushReplay = nullptr;
    }
}

void Monkey::runStarted(Run& run) {
    m_invariants.runStarted(run);
}

// The answer of the invariants goes back to the runner unchanged; a message in it tells of a
// fault.
std::optional<std::string> Monkey::beforePointer(const qe::PointerEvent& e) {
    return m_invariants.beforePointer(e);
}

// Besides passing the frame to the invariants, this counts frames per screen and notices a wish to
// quit. It only sets m_closed; line() and the loop in run() then stop, so the frame under way is
// still checked.
std::optional<std::string> Monkey::afterFrame() {
    ++m_frames;
    ++m_framesOn[front()];
    // Without a window there are no events to poll, so the quit signal is looked at once in 60
    // frames.
    if (!m_windowed && m_frames % 60 == 0) {
        // Ctrl-C (the system's quit) ends a long soak with its figures.
        if (Run::quitSignalled()) m_closed = true;
    } else if (m_windowed) {
        qe::SystemEvent e;
        while (qe::pollSystemEvent(e))
            if (e.kind == qe::SystemEvent::Kind::Quit) m_closed = true;
        double now = qe::systemSeconds();
        if (m_nextFrameAt > now) qe::sleepFor(m_nextFrameAt - now);
        // The next frame is due one frame length after the later of now and the last due time. At
        // 60 fps, with now 10.000 and due 10.010, it sleeps 10 ms and the next is due at about
        // 10.027. A frame that comes late, at 10.050, sets the next to about 10.067, so lost time
        // is not made up by a burst of fast frames.
        m_nextFrameAt = std::max(now, m_nextFrameAt) + 1.0 / m_options.fps;
    }
    return m_invariants.afterFrame();
}

// The name of the top screen, used as the key of the frame counts; "nothing" stands for no answer
// from the probe or an empty stack.
std::string Monkey::front() {
    auto stack = m_runner->currentRun().probes().ask(GameNavigationController::kStackProbe);
    return !stack || stack->empty() ? "nothing" : stack->back();
}

// Returns 0 when all went well, 1 when the game did not start or an invariant broke, and 2 when
// the replay cannot be written. The replay and the preference folder are removed only on 0, so
// after a fault both are still there to look at.
int Monkey::run() {
    m_replay = std::make_unique<Replay>(m_replayPath);
    if (!m_replay->ok()) {
        std::fprintf(stderr, "monkey: cannot write the replay script %s\n", m_replayPath.string().c_str());
        return 2;
    }
    g_monkey = this;
    g_seed = m_options.seed;
    std::snprintf(g_replayName, sizeof g_replayName, "%s", m_replayPath.string().c_str());
    // A lambda without captures turns into the plain function pointer the handlers need, and being
    // written inside a member it may reach the private m_replay.
    g_flushReplay = [] {
        if (g_monkey && g_monkey->m_replay) {
            g_monkey->m_replay->add("# the game crashed here\n");
            g_monkey->m_replay->flush();
        }
    };
    installCrashHandlers();

    // The replay names the settings that shape the run, so that playing it again gives the same
    // frames. The frame rate is named only when it is not 60.
    std::string args = "--invariants --seed " + std::to_string(m_options.seed) + " --draw-every " +
                       std::to_string(m_options.drawEvery);
    if (m_options.fps != 60) args += " --fps " + std::to_string(m_options.fps);
    m_replay->add("# Made by the monkey: seed " + std::to_string(m_options.seed) + ", up to " +
                  std::to_string(m_options.monkeyEvents) + " events.\n# args: " + args + "\n");
    // The two comment lines just written count as lines, so the first line played gets number 3,
    // its true place in the file.
    m_lines = 2;

    if (!m_runner->begin()) return 1;
    // Read after the start, so the report compares play with a game already loaded.
    long rssStart = peakRssKiB();
    // The counter steps on once more after the last event, also when that event broke something. A
    // break in event 7 leaves m_event at 8, which is why the figures below use m_event - 1.
    for (m_event = 1; m_event <= m_options.monkeyEvents && !m_broken && !m_closed; ++m_event) {
        g_event = m_event;
        event();
        // A long soak tells how far it got now and then.
        if (m_event % 10000 == 0 && m_event < m_options.monkeyEvents) report(m_event, rssStart);
    }
    uint64_t played = m_broken ? m_event - 1 : std::min(m_event - 1, m_options.monkeyEvents);
    report(played, rssStart);
    std::fflush(stdout);
    if (m_broken) {
        // With keepGoing the replay may already end at the first fault; then nothing more is added
        // to it.
        if (!m_replayKept) m_replay->add("# the game broke here: " + *m_broken + "\n");
        m_replay->flush();
        std::fprintf(stderr, "monkey: seed %llu, event %llu: %s; the events up to here are in %s (line %d)\n",
                     (unsigned long long)m_options.seed, (unsigned long long)m_event - 1, m_broken->c_str(),
                     m_replayPath.string().c_str(), m_brokenLine);
        return 1;
    }
    // Reached with keepGoing when faults were met but the game could be started again each time.
    if (m_breaks > 0) {
        std::fprintf(stderr, "monkey: the first fault is replayed by %s\n", m_replayPath.string().c_str());
        return 1;
    }

    // Closes the file before it is removed.
    m_replay.reset();
    std::error_code ec;
    fs::remove(m_replayPath, ec);
    fs::remove_all(m_prefsDir, ec);
    return 0;
}

void Monkey::report(uint64_t played, long rssStart) {
    long rssNow = peakRssKiB();
    std::printf("monkey: seed %llu, %llu events, %llu frames, %llu invariant checks, %llu returns to the main menu\n",
                (unsigned long long)m_options.seed, (unsigned long long)played, (unsigned long long)m_frames,
                (unsigned long long)m_invariants.checks(), (unsigned long long)m_invariants.menuReturns());
    // Copied into a vector so that the screens can be sorted with the most frames first.
    std::vector<std::pair<std::string, uint64_t>> screens(m_framesOn.begin(), m_framesOn.end());
    std::sort(screens.begin(), screens.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::printf("monkey: frames per screen:");
    for (auto& [name, n] : screens)
        std::printf(" %s %.1f%%", name.c_str(), 100.0 * double(n) / double(std::max<uint64_t>(1, m_frames)));
    std::printf("\nmonkey: peak RSS %ld MiB after start, %ld MiB now\n", rssStart / 1024, rssNow / 1024);
    if (m_options.keepGoing) {
        std::printf("monkey: %llu broken invariants\n", (unsigned long long)m_breaks);
        for (auto& [what, n] : m_breaksOf) std::printf("monkey:   %llu x %s\n", (unsigned long long)n, what.c_str());
    }
    std::fflush(stdout);
}

// The one way an event acts on the game. True means that the line passed and play goes on; false
// tells the caller to drop the rest of its gesture, because the game broke, was started again or
// was closed.
bool Monkey::line(std::vector<std::string> words) {
    if (m_broken || m_closed) return false;
    std::string text;
    for (auto& w : words) {
        if (!text.empty()) text += ' ';
        text += scriptWord(w);
    }
    // Written before it is played, so a line that crashes the game is in the replay too.
    if (!m_replayKept) m_replay->add(text + "\n");
    ScenarioRunner::Line l{int(++m_lines), std::move(words)};
    std::string message;
    auto outcome = m_runner->runLine(l, message);
    // The runner did not take the line at all, so the monkey itself wrote something wrong. This
    // ends the run even with keepGoing.
    if (outcome == ScenarioRunner::Outcome::ScriptError) {
        m_broken = "a line the runner takes, got '" + text + "': " + message;
        m_brokenLine = l.number;
        return false;
    }
    if (outcome == ScenarioRunner::Outcome::Failed && m_options.keepGoing) {
        // A soak goes on past a fault: it is told, the replay keeps the first one, and the game
        // starts again.
        if (m_breaks++ == 0) {
            m_firstBreak = message;
            m_replay->add("# the game broke here: " + message + "\n");
            m_replay->flush();
            m_replayKept = true;
        }
        // Only the first 20 faults are printed one by one; the later ones show up in the counts of
        // the report.
        if (m_breaks <= 20)
            std::fprintf(stderr, "monkey: seed %llu, event %llu: %s\n", (unsigned long long)m_options.seed,
                         (unsigned long long)m_event, message.c_str());
        // Faults are counted by the text before ", got", so two messages that differ only in the
        // value found fall under one entry. A message without ", got" is its own key.
        ++m_breaksOf[message.substr(0, message.find(", got"))];
        std::string again;
        // Goes to the runner directly and not through line(): the replay already ends at the first
        // fault, and line() would treat a failed restart as one more fault to restart from.
        if (m_runner->runLine({0, {"restart"}}, again) != ScenarioRunner::Outcome::Passed) {
            // A game that cannot start again (its data gone, say) ends the soak.
            m_broken = "the game to start again after a fault, got: " + again;
            m_brokenLine = l.number;
        }
        return false;
    }
    if (outcome == ScenarioRunner::Outcome::Failed) {
        m_broken = message;
        m_brokenLine = l.number;
        return false;
    }
    // The app quit (the back key on the main menu): the child starts it again.
    if (m_runner->currentRun().quitRequested()) return line({"restart"});
    // The window may have been closed during the frames this line played.
    return !m_closed;
}

// Gives the screen as a value the screen graph understands, where front() gives its name. Empty
// before there is a controller or a screen.
std::optional<GameState> Monkey::frontState() {
    GameNavigationController* nav = GameNavigationController::Instance();
    if (!nav || nav->navigationStack.empty()) return std::nullopt;
    return nav->navigationStack.back();
}

// One number from 0 to 100 is cut down by each weight in turn, and the first to bring it below
// zero wins. For 61: less 30 is 31, less 27 is 4, less 6 is -2, so a tap anywhere. The weights add
// up to 99, which leaves 1 in 100 for the restart at the end. A new weight must come out of the
// others.
void Monkey::event() {
    double r = uniform(0, 100);
    if ((r -= 30) < 0) {
        if (std::optional<GameState> f = frontState()) return guidedStep(*f);
        return tapLive(true);
    }
    if ((r -= 27) < 0) return tapLive(true);
    if ((r -= 6) < 0) return tapAnywhere();
    if ((r -= 14) < 0) return drag();
    if ((r -= 4) < 0) return longPress();
    if ((r -= 4) < 0) {
        line({"back"});
        return;
    }
    if ((r -= 7) < 0) return settings();
    if ((r -= 5) < 0) {
        line({"wait", dec2(uniform(0.1, 2.5))});
        return;
    }
    if ((r -= 2) < 0) {
        line({"background"});
        return;
    }
    line({"restart"});
}

// ------------------------------------------------------------------ targets

std::vector<qe::Object*> Monkey::liveControls(bool frontOnly) {
    std::vector<qe::Object*> out;
    Run& run = m_runner->currentRun();
    // With no front panel this is null, and then only controls outside all panels pass the
    // frontOnly test.
    const qe::Object* frontPanel = run.probes().ask(GameNavigationController::kFrontPanelProbe).value_or(nullptr);
    run.world().forEachObject([&](qe::Object& o) {
        auto* area = o.get<qe::TouchArea>();
        if (!area || !area->live()) return;
        // Controls behind the front panel are left out, but those in no panel stay, as the ad
        // layer above the panels can be touched too.
        if (frontOnly) {
            const qe::Object* panel = panelOf(&o);
            if (panel && panel != frontPanel) return;
        }
        if (onScreen(&o)) out.push_back(&o);
    });
    // The pointers are meant for use at once: callers turn one into a path before they play a
    // line, since frames can change the scene.
    return out;
}

// Finds the shortest path of names that leads the runner back to this very object, as a replay can
// hold names but no pointers. For a button A in B in C it tries "A", then "B/A", then "C/B/A". The
// result is empty if no path finds it, or if the object or an ancestor has no name or one with a
// quote or slash.
std::string Monkey::targetFor(qe::Object* o) {
    std::vector<std::string> names;
    for (qe::Object* p = o; p; p = p->parent()) {
        if (p->name().empty() || p->name().find_first_of("\"/") != std::string::npos) return "";
        names.push_back(p->name());
    }
    std::string path;
    for (size_t i = 0; i < names.size(); ++i) {
        path = i == 0 ? names[0] : names[i] + "/" + path;
        if (m_runner->resolve(path) == o) return path;
    }
    return "";
}

// Tells only that the runner finds the object by this path, not that it lies on the screen or
// takes touches.
bool Monkey::shown(const std::string& path) {
    return m_runner->resolve(path) != nullptr;
}

// A finger reaches only what lies on the screen.
bool Monkey::onScreen(qe::Object* o) {
    // The right and bottom edges are outside: a point at exactly the canvas width does not count.
    qe::Vec2 p = m_runner->pointOf(o);
    return p.x >= 0 && p.y >= 0 && p.x < qe::Video::kCanvasWidth && p.y < qe::Video::kCanvasHeight;
}

// Asks for a live touch area but not for a place on the screen; tap() checks that.
bool Monkey::touchable(const std::string& path) {
    qe::Object* o = m_runner->resolve(path);
    auto* area = o ? o->get<qe::TouchArea>() : nullptr;
    return area && area->live();
}

// Picks evenly among the controls that are live now. With none it waits 0.30 s, so the step still
// lets frames pass.
bool Monkey::tapOne(std::initializer_list<const char*> names) {
    std::vector<std::string> live;
    for (const char* n : names)
        if (touchable(n)) live.push_back(n);
    if (live.empty()) return line({"wait", "0.30"});
    return tap(live[size_t(pick(int(live.size())))]);
}

// Returns false without playing a line when a finger is already down or the object is gone or off
// the screen. Callers that need time to pass then play a wait or some frames themselves.
bool Monkey::tap(const std::string& path) {
    qe::Object* o = m_runner->resolve(path);
    if (m_runner->fingerDown() || !o || !onScreen(o)) return false;
    return line({"tap", path});
}

// ------------------------------------------------------------------ events

void Monkey::tapLive(bool frontOnly) {
    auto controls = liveControls(frontOnly);
    if (controls.empty()) {
        line({"frames", "3"});
        return;
    }
    std::string path = targetFor(controls[size_t(pick(int(controls.size())))]);
    if (path.empty() || !tap(path)) line({"frames", "1"});
}

void Monkey::tapAnywhere() {
    // Takes objects without a touch area as well, so taps also land on pictures and behind the
    // front panel.
    std::vector<qe::Object*> all;
    m_runner->currentRun().world().forEachObject([&](qe::Object& o) {
        if (onScreen(&o)) all.push_back(&o);
    });
    if (all.empty()) return;
    std::string path = targetFor(all[size_t(pick(int(all.size())))]);
    if (path.empty() || !tap(path)) line({"frames", "1"});
}

void Monkey::drag() {
    // About one drag in seven starts from any live control, also one behind the front panel.
    auto controls = liveControls(!chance(0.15));
    if (controls.empty()) return;
    std::string path = targetFor(controls[size_t(pick(int(controls.size())))]);
    if (path.empty() || m_runner->fingerDown()) return;
    if (!line({"press", path})) return;
    int segments = 1 + pick(4);
    // The finger is asked for again each time, because the game can lose it in the middle of a
    // drag, after a back or background line for instance.
    for (int i = 0; i < segments && m_runner->fingerDown(); ++i) {
        qe::Vec2 at = m_runner->fingerPosition();
        // The target is kept inside the canvas and the line then holds the difference. From x
        // 1200, a step of 300 would end at 1500; it is held at 1278 and written as 78.
        float x = std::clamp(at.x + float(uniform(-450, 450)), 2.0f, 1278.0f);
        float y = std::clamp(at.y + float(uniform(-300, 300)), 2.0f, 718.0f);
        if (!line({"moveby", dec2(x - at.x), dec2(y - at.y), dec2(uniform(0.02, 0.7))})) return;
        // A child presses back or leaves the app with a finger still on the screen.
        if (chance(0.02) && !line({"back"})) return;
        if (chance(0.01) && !line({"background"})) return;
    }
    if (m_runner->fingerDown()) line({"release"});
}

void Monkey::longPress() {
    auto controls = liveControls(true);
    if (controls.empty()) return;
    std::string path = targetFor(controls[size_t(pick(int(controls.size())))]);
    if (path.empty() || m_runner->fingerDown()) return;
    if (!line({"press", path})) return;
    // The finger rests without moving for half a second to two seconds before it is lifted.
    if (!line({"wait", dec2(uniform(0.5, 2.0))})) return;
    if (m_runner->fingerDown()) line({"release"});
}

void Monkey::settings() {
    if (!touchable("Settings/MenuButton")) return tapLive(true);
    if (!tap("Settings/MenuButton")) return;
    if (!line({"wait", dec2(uniform(0.1, 0.5))})) return;
    static const char* kButtons[] = {"HomeButton",    "SoundButton",   "CameraButton",
                                     "RefreshButton", "PrivacyButton", "MenuButton"};
    // The 6 must match the number of names in kButtons.
    std::string button = std::string("Settings/") + kButtons[pick(6)];
    // Asked only now, since the menu may show other buttons on this screen or still be opening
    // after the short wait.
    if (touchable(button)) tap(button);
}

// Taps one of the moves the screen graph allows from this screen, chosen by weight among those
// whose control is live. The flag picks between the controls of the settings menu and all the
// others. False means that no such control was live and nothing was played; true does not promise
// that the tap itself went through.
bool Monkey::takeMove(GameState front, bool settingsMenu) {
    // A control can declare more than one result (next brings the book or the repair screen).
    std::vector<std::pair<std::string, int>> live;
    int total = 0;
    for (const ScreenMove& move : screengraph::movesFrom(front)) {
        if (move.control.empty() || move.control.starts_with("Settings/") != settingsMenu) continue;
        const std::string control(move.control);
        if (!touchable(control)) continue;
        // Moves that share a control are added together: weights 3 and 2 make one entry of 5, so
        // the control is as likely as its moves together.
        auto it = std::find_if(live.begin(), live.end(), [&](const auto& l) { return l.first == control; });
        if (it == live.end())
            live.emplace_back(control, move.weight);
        else
            it->second += move.weight;
        total += move.weight;
    }
    if (live.empty()) return false;
    // Walks the entries, taking off each weight. With weights 3, 5 and 2 and a draw of 6, the
    // first leaves 3, which is below 5, so the second is tapped.
    int at = pick(total);
    size_t i = 0;
    while (at >= live[i].second) at -= live[i++].second;
    // A move that waits a little (an agreement's second) is let happen.
    if (tap(live[i].first) && frontState() == front) line({"wait", "1.20"});
    return true;
}

// The step a player who knows the game would take next on this screen: what they do there, and
// the moves of the screen graph, as often as players take them.
void Monkey::guidedStep(GameState front) {
    using S = GameState;
    // The ad layer lies above the panels, so it is closed before the screen below is played.
    if (touchable("AdCloseButton")) {
        tap("AdCloseButton");
        return;
    }
    // A case that breaks goes on to takeMove() below, in the same event and after any tap it made;
    // a case that returns has done its whole step.
    switch (front) {
        case S::GDPRConsentPopup:
            if (chance(0.2)) tap("Tick");
            break;
        case S::GrownUpCheck: {
            // A grown-up answers for what stays inside the game (the corner, the consent); a way
            // out (a store page, a mail, a share) is closed again, so a monkey in a window opens
            // nothing.
            const WayOut way = GrownUpGate::pendingWay();
            const bool inside =
                way == WayOut::GrownUpsCorner || way == WayOut::ConsentWithdrawal || way == WayOut::ConsentAgreement;
            // When not answered, about three times in ten or for a way out, the check is left by
            // one of its ordinary moves.
            if (inside && GrownUpGate::pending() && chance(0.7)) {
                line({"grownup"});
                return;
            }
            break;
        }
        case S::RateUsPanel:
            if (chance(0.2)) tap("Stars/" + std::to_string(1 + pick(5)));
            break;
        case S::GrownUpsCorner:
            return grownUpsCorner(front);
        case S::WardrobePanel:
            return wardrobe(front);
        // The two characters get 35 in 100 each and the repairing section the remaining 30.
        case S::SelectionScene: {
            double r = uniform(0, 1);
            tap(r < 0.35 ? "GirlSection" : r < 0.7 ? "BoySection" : "RepairingSection");
            break;
        }
        case S::DressSelectionPanel:
            // Mostly a garment of the book; now and then a page turned.
            if (chance(0.75) && takeMove(front)) return;
            if (touchable("RightPage") && chance(0.6)) {
                // A quick swipe to the left, 300 units in 0.05 s. The finger is lifted only if the
                // game still holds it.
                if (line({"press", "RightPage"}) && line({"moveby", "-300", "0", "0.05"}) && m_runner->fingerDown())
                    line({"release"});
                line({"wait", "2.20"});
            } else {
                line({"wait", "0.60"});
            }
            return;
        case S::ColorSelectionPanel:
            if (takeMove(front)) return;
            // A tool that can already be dragged is used before the item that brings it out is
            // looked for.
            if (touchable("Scissors")) {
                if (dragThrough("Scissors", "Scissors/Tip", {"Cloth"}, 0)) line({"wait", "3.10"});
            } else if (touchable("ScissorsItem"))
                tap("ScissorsItem");
            else if (touchable("TapeItem"))
                tap("TapeItem");
            else if (!tap("Swatches/" + std::to_string(pick(6))))
                line({"wait", "0.30"});
            return;
        case S::DressCuttingPanel:
            if (takeMove(front)) return;
            // The tip goes through the dots from 1 to 5, and the drag ends at the first one that
            // is not shown.
            if (touchable("Scissors")) {
                if (dragThrough("Scissors", "Scissors/Tip",
                                {"CuttingDots/1", "CuttingDots/2", "CuttingDots/3", "CuttingDots/4", "CuttingDots/5"},
                                0))
                    line({"wait", "1.10"});
            } else if (touchable("ScissorsButton"))
                tap("ScissorsButton");
            else if (touchable("Chalk")) {
                if (dragThrough("Chalk", "Chalk/Tip",
                                {"ChalkDots/1", "ChalkDots/2", "ChalkDots/3", "ChalkDots/4", "ChalkDots/5"}, 0))
                    line({"wait", "1.10"});
            } else if (touchable("ChalkButton"))
                tap("ChalkButton");
            else
                line({"wait", "0.50"});
            return;
        case S::SewingPanel:
            if (takeMove(front)) return;
            if (touchable("Cloth")) {
                if (!line({"press", "Cloth"})) return;
                // Here the cloth is held and the needle stays: each dot is brought to the needle
                // by moving the cloth. The loop ends early when the finger is lost or a dot or the
                // needle is no longer shown.
                for (int k = 1; k <= 7 && m_runner->fingerDown(); ++k) {
                    std::string dot = "Dots/" + std::to_string(k);
                    if (!shown(dot) || !shown("Needle")) break;
                    if (!line({"bring", dot, "to", "Needle", dec2(uniform(0.2, 0.7))}) || !line({"frames", "2"}))
                        return;
                }
                if (m_runner->fingerDown()) line({"release"});
                line({"wait", "0.60"});
            } else
                line({"wait", "0.50"});
            return;
        // The chain asks for the latest stage first, from the next button back to the choice of a
        // garment, so the first match is the furthest the repair has come. One patch drawn at
        // random decides whether the patches are tapped: with 3 of 7 live, that is 3 times in 7,
        // and otherwise the later tests get their turn.
        case S::RepairPanel:
            if (takeMove(front)) return;
            if (touchable("NextButton"))
                tap("NextButton");
            else if (shown("PatchesGrid") && touchable("PatchesGrid/" + std::to_string(pick(7))))
                tapOne({"PatchesGrid/0", "PatchesGrid/1", "PatchesGrid/2", "PatchesGrid/3", "PatchesGrid/4",
                        "PatchesGrid/5", "PatchesGrid/6"});
            else if (touchable("Patches"))
                tap("Patches");
            else if (shown("ButtonsGrid"))
                tapOne({"ButtonsGrid/0", "ButtonsGrid/1", "ButtonsGrid/2", "ButtonsGrid/3", "ButtonsGrid/4",
                        "ButtonsGrid/5"});
            else if (touchable("Buttons"))
                tap("Buttons");
            else if (touchable("Iron"))
                rubOnGarment("Iron");
            else if (touchable("IronItem"))
                tap("IronItem");
            else if (touchable("Cleaner"))
                rubOnGarment("Cleaner");
            else if (touchable("CleanerItem"))
                tap("CleanerItem");
            else
                tapOne({"GarmentChoice/0", "GarmentChoice/1", "GarmentChoice/2", "GarmentChoice/3", "GarmentChoice/4"});
            return;
        default:
            break;
    }
    // Screens without a plan of their own end here too, and where no move is live a control is
    // tapped at random.
    if (!takeMove(front)) tapLive(true);
}

// A grown-up in the corner: the switches, the language, the wardrobe's emptying (asked again, and
// mostly not confirmed), and the corner's moves (the policy, the consent, out by the cross) or the
// back key. The photo folder opens the desktop's viewer, so only a headless monkey taps it.
void Monkey::grownUpsCorner(GameState front) {
    // The question about emptying the wardrobe is answered first, with yes about one time in
    // three.
    if (shown("WardrobeConfirm")) {
        tap(chance(0.35) ? "WardrobeYesButton" : "WardrobeNoButton");
        return;
    }
    // A grown-up stays a while: the corner is left about once in eight steps.
    double r = uniform(0, 1);
    // The bounds add up: 22 in 100 for a switch, 16 for the language, 12 for the emptying, 3 for
    // the photos, 27 for waiting, 17 for a move and 3 for back. In a window the 3 for the photos
    // fall through to the waiting.
    if (r < 0.22)
        tapOne({"MusicSwitch", "EffectsSwitch"});
    else if (r < 0.38)
        tap("LanguageButton");
    else if (r < 0.5)
        tap("EmptyWardrobeButton") || line({"wait", "0.30"});
    else if (r < 0.53 && !m_windowed)
        tap("PhotosButton");
    else if (r < 0.8)
        line({"wait", dec2(uniform(0.5, 2.0))});
    else if (r < 0.97)
        takeMove(front);
    else
        line({"back"});
}

// A child at the wardrobe: dresses the characters, swaps them, scrolls the rail, puts a garment
// into the bin and mostly takes it out again, takes a photo, and goes on by the wardrobe's moves.
void Monkey::wardrobe(GameState front) {
    // With nothing to put on, only the moves out of the wardrobe are left.
    if (shown("Empty")) {
        takeMove(front);
        return;
    }
    if (shown("Bin/Garment") && chance(0.6)) {
        tap("Bin/Garment");
        return;
    }
    // One of the first four places on the rail, which may hold nothing; the uses below check for
    // that.
    const std::string garment = "Rail/" + std::to_string(1 + pick(4));
    double r = uniform(0, 1);
    if (r < 0.35) {
        if (!tap(garment)) line({"wait", "0.30"});
    } else if (r < 0.45) {
        tap("Stage");
    } else if (r < 0.55) {
        if (line({"press", "Pole"}) && line({"moveby", dec2(uniform(-700, 700)), "0", dec2(uniform(0.05, 0.5))}) &&
            m_runner->fingerDown())
            line({"release"});
    } else if (r < 0.7) {
        qe::Object* o = m_runner->resolve(garment);
        if (!o || !onScreen(o) || m_runner->fingerDown()) return;
        // The garment is first pulled down off the rail and then carried to the bin. Each part
        // runs only if the one before passed and the finger is still down, since the pull can end
        // the touch.
        if (line({"press", garment}) && line({"moveby", "0", "120", "0.20"}) && m_runner->fingerDown() &&
            line({"move", "Bin", "0.40"}) && m_runner->fingerDown())
            line({"release"});
    } else if (r < 0.78) {
        tap("CameraButton") && line({"wait", "1.50"});
    } else if (r < 0.9) {
        line({"wait", dec2(uniform(0.2, 1.0))});
    } else {
        takeMove(front);
    }
}

// Holds the tool's tip on the garment for 4.20 s without letting go. The release stands outside
// the condition, so the finger is lifted also when the tip or the garment was not shown.
void Monkey::rubOnGarment(const std::string& tool) {
    const std::string tip = tool + "/Tip";
    if (line({"press", tool}) && shown(tip) && shown("Garment"))
        line({"bring", tip, "to", "Garment"}) && line({"wait", "4.20"});
    if (m_runner->fingerDown()) line({"release"});
}

// Presses the tool and brings the named part of it to each goal in turn. False means that the drag
// never began or a line did not pass. True does not mean that all goals were reached: a goal that
// is not shown ends the drag early and still counts.
bool Monkey::dragThrough(const std::string& tool, const std::string& part, const std::vector<std::string>& goals,
                         int framesBetween) {
    if (!touchable(tool) || m_runner->fingerDown()) return false;
    if (!line({"press", tool})) return false;
    for (const std::string& goal : goals) {
        // Asked before each goal, because reaching one can hide the next or take the tool out of
        // the hand.
        if (!m_runner->fingerDown() || !shown(part) || !shown(goal)) break;
        if (!line({"bring", part, "to", goal, dec2(uniform(0.2, 0.8))})) return false;
        if (framesBetween > 0 && !line({"frames", std::to_string(framesBetween)})) return false;
    }
    if (m_runner->fingerDown()) return line({"release"});
    return true;
}

}  // namespace app
