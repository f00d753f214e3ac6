#include "app/App.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "app/Run.h"
#include "app/ScenarioRunner.h"
#include "app/WebPage.h"
#include "app/WindowLoop.h"
#include "platform/Prefs.h"

namespace app {

namespace {
std::filesystem::path dataFolder(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    // The data folder sits next to the executable (build tree and installed game alike).
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path p = std::filesystem::path(base) / "data";
        SDL_free(base);
        if (std::filesystem::exists(p)) return p;
    }
    return "data";
}

// The same message on the desktop's stderr and, in the browser, on the page.
void reportStartFailure(const std::string& error) {
    std::fprintf(stderr, "%s\n", error.c_str());
    WebPage::showError(error);
}

std::filesystem::path prefsFolder(const Options& o) {
    if (!o.prefsDir.empty()) return o.prefsDir;
    return qe::defaultPrefsFolder();
}
}  // namespace

App::App(Options options) : m_options(std::move(options)) { registerGame(m_hooks); }

int App::run() {
    if (!m_options.script.empty()) {
        ScenarioRunner runner(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
        return runner.run(m_options.script);
    }
    return m_options.headless ? runHeadless() : runWindowed();
}

int App::runHeadless() {
    Run run(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
    std::string error;
    if (!run.start(error)) {
        reportStartFailure(error);
        return 1;
    }
    int frames = m_options.frames > 0 ? m_options.frames : 1;
    double dt = 1.0 / m_options.fps;
    for (int i = 0; i < frames && !run.quitRequested(); ++i) {
        bool draw = i == 0 || (m_options.drawEvery > 0 && i % m_options.drawEvery == 0);
        run.step(dt, draw);
    }
    run.quit();
    return 0;
}

int App::runWindowed() {
    auto loop = std::make_unique<WindowLoop>(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
    std::string error;
    if (!loop->start(error)) {
        reportStartFailure(error);
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser calls the frame function from now on; main() returns and the page lives on.
    WebPage::play(std::move(loop));
#else
    while (loop->frame()) {
    }
    loop->finish();
#endif
    return 0;
}

}  // namespace app
