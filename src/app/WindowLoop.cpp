#include "app/WindowLoop.h"

namespace app {

WindowLoop::WindowLoop(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
                       const std::filesystem::path& prefsDir)
    : m_options(options), m_hooks(hooks), m_run(m_options, m_hooks, dataDir, prefsDir),
      m_framesLeft(options.frames) {}

bool WindowLoop::frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (!m_running || m_run.quitRequested()) return false;

    using clock = std::chrono::steady_clock;
    auto now = clock::now();
    double dt = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    if (dt > 0.1) dt = 0.1;  // a long stall (dragging the window) is not a jump in game time
    if (m_background) {
#ifndef __EMSCRIPTEN__
        SDL_Delay(50);  // a browser stops calling while its page is hidden; a desktop loop must rest
#endif
        return true;
    }
    m_run.step(dt, true);
    return !(m_framesLeft > 0 && --m_framesLeft == 0);
}

void WindowLoop::setBackground(bool background) {
    if (m_background == background) return;
    m_background = background;
    m_run.setBackground(background);
}

void WindowLoop::handle(const SDL_Event& e) {
    qe::World& w = m_run.world();
    qe::Video& video = m_run.video();
    switch (e.type) {
        case SDL_QUIT: m_running = false; break;
        case SDL_APP_WILLENTERBACKGROUND: setBackground(true); break;
        case SDL_APP_DIDENTERFOREGROUND: setBackground(false); break;
        case SDL_WINDOWEVENT:
            // A browser reports a hidden page as a hidden window.
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                setBackground(true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                setBackground(false);
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                video.onWindowResized();
            break;
        case SDL_KEYDOWN:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat) w.pressBackKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || m_fingerDown) break;
            m_mouseDown = true;
            w.pushPointer({qe::PointerEvent::Type::Down, video.windowToCanvas({float(e.button.x), float(e.button.y)})});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
            w.pushPointer({qe::PointerEvent::Type::Move, video.windowToCanvas({float(e.motion.x), float(e.motion.y)})});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
            m_mouseDown = false;
            w.pushPointer({qe::PointerEvent::Type::Up, video.windowToCanvas({float(e.button.x), float(e.button.y)})});
            break;
        case SDL_FINGERDOWN:
            if (m_fingerDown || m_mouseDown) break;  // the game follows one finger
            m_fingerDown = true;
            m_finger = e.tfinger.fingerId;
            w.pushPointer({qe::PointerEvent::Type::Down, video.normalizedToCanvas({e.tfinger.x, e.tfinger.y})});
            break;
        case SDL_FINGERMOTION:
            if (m_fingerDown && e.tfinger.fingerId == m_finger)
                w.pushPointer({qe::PointerEvent::Type::Move, video.normalizedToCanvas({e.tfinger.x, e.tfinger.y})});
            break;
        case SDL_FINGERUP:
            if (m_fingerDown && e.tfinger.fingerId == m_finger) {
                m_fingerDown = false;
                w.pushPointer({qe::PointerEvent::Type::Up, video.normalizedToCanvas({e.tfinger.x, e.tfinger.y})});
            }
            break;
        default: break;
    }
}

}  // namespace app
