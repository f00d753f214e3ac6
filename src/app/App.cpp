#include "app/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "app/Invariants.h"
#include "app/Monkey.h"
#include "app/Run.h"
#include "app/ScenarioRunner.h"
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

std::filesystem::path prefsFolder(const Options& o) {
    if (!o.prefsDir.empty()) return o.prefsDir;
    return qe::defaultPrefsFolder();
}
}  // namespace

App::App(Options options) : m_options(std::move(options)) { registerGame(m_hooks); }

int App::run() {
    if (!m_options.script.empty()) {
        ScenarioRunner runner(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
        Invariants invariants(m_options.fps);
        if (m_options.invariants) runner.setObserver(&invariants);
        return runner.run(m_options.script);
    }
    if (m_options.monkeyEvents > 0) {
        // The monkey plays in a fresh folder of its own inside the given one (or the temporary folder).
        std::filesystem::path base = m_options.prefsDir.empty() ? std::filesystem::temp_directory_path() / "quiltora-monkey"
                                                                : std::filesystem::path(m_options.prefsDir);
        Monkey monkey(m_options, m_hooks, dataFolder(m_options), base);
        return monkey.run();
    }
    return m_options.headless ? runHeadless() : runWindowed();
}

int App::runHeadless() {
    Run run(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
    std::string error;
    if (!run.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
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
    Run run(m_options, m_hooks, dataFolder(m_options), prefsFolder(m_options));
    std::string error;
    if (!run.start(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool running = true, background = false;
    bool mouseDown = false;
    int framesLeft = m_options.frames;  // 0: until the player quits
    SDL_FingerID finger = 0;
    bool fingerDown = false;
    while (running && !run.quitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            qe::World& w = run.world();
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_APP_WILLENTERBACKGROUND:
                    if (!background) run.setBackground(background = true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    if (background) run.setBackground(background = false);
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !background) run.setBackground(background = true);
                    else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) && background)
                        run.setBackground(background = false);
                    else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) run.video().onWindowResized();
                    break;
                case SDL_KEYDOWN:
                    if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat) w.pressBackKey();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown) break;
                    mouseDown = true;
                    w.pushPointer({qe::PointerEvent::Type::Down, run.video().windowToCanvas({float(e.button.x), float(e.button.y)})});
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                    w.pushPointer({qe::PointerEvent::Type::Move, run.video().windowToCanvas({float(e.motion.x), float(e.motion.y)})});
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
                    mouseDown = false;
                    w.pushPointer({qe::PointerEvent::Type::Up, run.video().windowToCanvas({float(e.button.x), float(e.button.y)})});
                    break;
                case SDL_FINGERDOWN:
                    if (fingerDown || mouseDown) break;  // the game follows one finger
                    fingerDown = true;
                    finger = e.tfinger.fingerId;
                    w.pushPointer({qe::PointerEvent::Type::Down, run.video().normalizedToCanvas({e.tfinger.x, e.tfinger.y})});
                    break;
                case SDL_FINGERMOTION:
                    if (fingerDown && e.tfinger.fingerId == finger)
                        w.pushPointer({qe::PointerEvent::Type::Move, run.video().normalizedToCanvas({e.tfinger.x, e.tfinger.y})});
                    break;
                case SDL_FINGERUP:
                    if (fingerDown && e.tfinger.fingerId == finger) {
                        fingerDown = false;
                        w.pushPointer({qe::PointerEvent::Type::Up, run.video().normalizedToCanvas({e.tfinger.x, e.tfinger.y})});
                    }
                    break;
                default: break;
            }
        }
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        if (dt > 0.1) dt = 0.1;  // a long stall (dragging the window) is not a jump in game time
        if (background) {
            SDL_Delay(50);
            continue;
        }
        run.step(dt, true);
        if (framesLeft > 0 && --framesLeft == 0) break;
    }
    run.quit();
    return 0;
}

}  // namespace app
