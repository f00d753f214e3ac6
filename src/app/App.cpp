#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/FramePacer.h"
#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/Run.h"
#include "app/ScenarioRunner.h"
#include "app/WebPage.h"
#include "app/WindowLoop.h"
#include "engine/Strings.h"
#include "platform/AtomicFile.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace app {

namespace {
std::filesystem::path dataFolder(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    // The data folder sits next to the executable (build tree and installed game alike).
    if (const std::filesystem::path base = qe::programFolder(); !base.empty()) {
        std::filesystem::path p = base / "data";
        if (std::filesystem::exists(p)) return p;
    }
    return "data";
}

// The same message on the desktop's stderr and, in the browser, on the page.
void reportFailure(const std::string& error) {
    std::fprintf(stderr, "%s\n", error.c_str());
    WebPage::showError(error);
}

std::filesystem::path prefsFolder(const Options& o) {
    if (!o.prefsDir.empty()) return o.prefsDir;
    return qe::defaultPrefsFolder();
}
}  // namespace

App::App(Options options) : m_options(std::move(options)) {
    registerGame(m_hooks);
}

qe::OtherTabTexts App::otherTabTexts(const Options& options) {
    qe::Log log;
    try {
        qe::Strings strings(log, dataFolder(options) / "strings");
        // Before the game starts, so without the grown-ups' own choice of language.
        Run::chooseLanguage(strings, options.lang, "");
        return {strings.get("tab.elsewhere"), strings.get("tab.play")};
    } catch (const qe::StringsError&) {
        return {};  // the game's own start stops with the message
    }
}

int App::run() {
    // One copy plays per preference folder (the monkey makes fresh folders of its own; a browser
    // has its own one-tab rule).
    if (m_options.monkeyEvents == 0 && !qe::kInBrowser) {
        const std::filesystem::path folder = prefsFolder(m_options);
        std::string error;
        switch (m_lock.take(folder, error)) {
            case qe::PlayLock::Outcome::HeldElsewhere:
                qe::PlayLock::askToRaise(folder);
                std::printf(
                    "quiltora: already playing with this preference folder; its window was asked to come to the "
                    "front\n");
                return 0;
            case qe::PlayLock::Outcome::Unavailable:
                std::fprintf(stderr, "quiltora: %s (playing without the one-copy lock)\n", error.c_str());
                break;
            case qe::PlayLock::Outcome::Taken:
                // No other copy writes here now: what a killed one left half-written can go.
                qe::removeLeftoverTemporaries(folder);
                break;
        }
    }
    if (!m_options.script.empty()) {
        ScenarioRunner runner(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
        Invariants invariants(m_options.fps);
        if (m_options.invariants) runner.setObserver(&invariants);
        return runner.run(m_options.script);
    }
    if (m_options.monkeyEvents > 0) {
        // The monkey plays in a fresh folder of its own inside the given one (or the temporary folder).
        std::filesystem::path base = m_options.prefsDir.empty()
                                         ? std::filesystem::temp_directory_path() / "quiltora-monkey"
                                         : std::filesystem::path(m_options.prefsDir);
        Monkey monkey(m_options, m_hooks, dataFolder(m_options), base);
        return monkey.run();
    }
    return m_options.headless ? runHeadless() : runWindowed();
}

namespace {
constexpr const char* kRewriteKey = "REWRITE";

// What the preference rewrite loop stores with generation g, in one value so that every write
// holds one whole generation: "g:" and a run of letters whose length and letter follow from g,
// so that a file mixing two generations shows.
std::string rewriteValue(int g) {
    return std::to_string(g) + ":" + std::string(std::size_t(g) * 7919u % 20000u + 1u, char('a' + g % 26));
}

// The generation the value holds, 0 for none, -1 when it is not whole.
int rewriteGeneration(const std::string& value) {
    if (value.empty()) return 0;
    int g = std::atoi(value.c_str());
    return g > 0 && value == rewriteValue(g) ? g : -1;
}

// Rewrites the preferences through the game's own store, one generation after the other, and
// reports each on standard output once it is on disk; ends only when the process is killed.
[[noreturn]] void rewritePrefsForever(qe::Prefs& prefs, int g) {
    for (;;) {
        prefs.setString(kRewriteKey, rewriteValue(++g));
        prefs.waitForWrites();
        if (prefs.dirty()) {
            std::fprintf(stderr, "the preferences could not be written\n");
            std::exit(1);
        }
        std::printf("saved %d\n", g);
        std::fflush(stdout);
    }
}
}  // namespace

int App::runHeadless() {
    Run run(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
    std::string error;
    if (!run.start(error)) {
        reportFailure(error);
        return 1;
    }
    if (m_options.rewritePrefs) {
        std::printf("started with generation %d\n", rewriteGeneration(run.prefs().getString(kRewriteKey)));
        std::fflush(stdout);
    }
    int frames = m_options.frames > 0 ? m_options.frames : 1;
    double dt = 1.0 / m_options.fps;
    for (int i = 0; i < frames && !run.quitRequested(); ++i) {
        // SIGTERM or Ctrl-C ends the run as a window's close does.
        if (i % 10 == 9 && Run::quitSignalled()) break;
        bool draw = i == 0 || (m_options.drawEvery > 0 && i % m_options.drawEvery == 0);
        run.step(dt, draw);
    }
    if (!run.fault().empty()) {
        run.quit();
        reportFailure(run.fault());
        return 1;
    }
    if (m_options.rewritePrefs) {
        std::printf("played %d frames\n", frames);
        std::fflush(stdout);
        rewritePrefsForever(run.prefs(), std::max(0, rewriteGeneration(run.prefs().getString(kRewriteKey))));
    }
    run.quit();
    return 0;
}

int App::runWindowed() {
    auto loop = std::make_unique<WindowLoop>(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
    std::string error;
    if (!loop->start(error)) {
        reportFailure(error);
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser calls the frame function from now on; main() returns and the page lives on.
    WebPage::play(std::move(loop));
#else
    loop->answerRaiseRequests(&m_lock);
    while (loop->frame()) {
    }
    loop->finish();
    if (!loop->run().fault().empty()) {
        reportFailure(loop->run().fault());
        return 1;
    }
#endif
    return 0;
}

void App::playWindowed(Run& run, int frames, double seconds) {
    WindowLoop loop(run, frames, seconds);
    while (loop.frame()) {
    }
}

}  // namespace app
