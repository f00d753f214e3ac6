#include "app/WindowLoop.h"

#include <cmath>

namespace app {

WindowLoop::WindowLoop(const Options& options, const GameHooks& hooks, const std::filesystem::path& dataDir,
                       const std::filesystem::path& prefsDir)
    : m_options(options),
      m_hooks(hooks),
      m_ownRun(std::make_unique<Run>(m_options, m_hooks, dataDir, prefsDir)),
      m_run(*m_ownRun),
      m_framesLeft(options.frames) {}

WindowLoop::WindowLoop(Run& run, int frames, double seconds) : m_run(run), m_seconds(seconds), m_framesLeft(frames) {
    startPacing();
}

bool WindowLoop::start(std::string& error) {
    if (!m_run.start(error)) return false;
    startPacing();
    return true;
}

void WindowLoop::startPacing() {
    m_tick = qe::displayInterval(m_run.video());
    // Nobody watches a screen nobody touches for long: its decorations come to rest.
    m_run.world().setDecorationsRest(true);
    // A decorations-only screen skips frames; its animations still count as animations.
    m_run.world().setDrawSpacing(int(std::ceil(FramePacer::kDecorationInterval / m_tick)) + 1);
    m_began = m_last = std::chrono::steady_clock::now();
}

bool WindowLoop::frame() {
    qe::SystemEvent e;
    while (qe::pollSystemEvent(e)) handle(e);
    if (!m_running || m_run.quitRequested()) return false;

    using clock = std::chrono::steady_clock;
    auto now = clock::now();
    // A second start of the game (a double click on its icon) asks for this window; a look a few
    // times a second, minimised too, answers it before the player wonders.
    if (m_lock && now >= m_nextRaiseCheck) {
        m_nextRaiseCheck = now + std::chrono::milliseconds(250);
        if (m_lock->raiseAsked()) {
            m_run.log().info("another start of the game asked for this window: brought to the front");
            m_run.video().raiseWindow();
            m_pacer.invalidate();
        }
    }
    double dt = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    if (dt > 0.1) dt = 0.1;  // a long stall (dragging the window) is not a jump in game time
    if (m_background) {
#ifndef __EMSCRIPTEN__
        qe::sleepFor(0.05);  // a browser stops calling while its page is hidden; a desktop loop must rest
#endif
        m_pacer.invalidate();
        return true;
    }
    const double since = std::chrono::duration<double>(now - m_began).count();
    if (m_seconds > 0 && since >= m_seconds) return false;
    if (m_run.stepPaced(dt, m_pacer, m_fingerDown || m_mouseDown, m_run.windowClock()))
        return !(m_framesLeft > 0 && --m_framesLeft == 0);
#ifndef __EMSCRIPTEN__
    // Nothing to present: rest until the next frame is due, or a finger comes. A browser calls the
    // page again at its next animation frame, and shows the last drawn frame until then.
    const double wait = m_tick - std::chrono::duration<double>(clock::now() - now).count();
    if (wait > 0.001) qe::waitForSystemEvent(wait);
#endif
    return true;
}

void WindowLoop::setBackground(bool background) {
    if (background) cancelPress();
    if (m_background == background) return;
    m_background = background;
    m_run.setBackground(background);
}

void WindowLoop::cancelPress() {
    // A window that is hidden or loses its focus may never hear the lift of what is down (the
    // button comes up over another window), so the press ends here, as a cancelled release.
    if (!m_mouseDown && !m_fingerDown) return;
    m_mouseDown = m_fingerDown = false;
    m_run.cancelPress();
}

void WindowLoop::handle(const qe::SystemEvent& e) {
    using Kind = qe::SystemEvent::Kind;
    qe::World& w = m_run.world();
    qe::Video& video = m_run.video();
    switch (e.kind) {
        case Kind::Quit:
            m_running = false;
            break;
        case Kind::AppBackground:
            setBackground(true);
            break;
        case Kind::AppForeground:
            setBackground(false);
            break;
        // A browser reports a hidden page as a hidden window. Whatever happened to the window, its
        // next frame is drawn whole.
        case Kind::WindowHidden:
            setBackground(true);
            m_pacer.invalidate();
            break;
        case Kind::WindowShown:
            setBackground(false);
            m_pacer.invalidate();
            break;
        case Kind::WindowFocusLost:
            cancelPress();
            m_pacer.invalidate();
            break;
        case Kind::WindowResized:
            video.onWindowResized();
            m_pacer.invalidate();
            break;
        case Kind::WindowChanged:
            m_pacer.invalidate();
            break;
        case Kind::BackKey:
            w.pressBackKey();
            break;
        case Kind::MouseDown:
            if (m_fingerDown) break;
            m_mouseDown = true;
            w.pushPointer({qe::PointerEvent::Type::Down, video.windowToCanvas(e.position)});
            break;
        case Kind::MouseMove:
            if (!m_mouseDown) break;
            w.pushPointer({qe::PointerEvent::Type::Move, video.windowToCanvas(e.position)});
            break;
        case Kind::MouseUp:
            if (!m_mouseDown) break;
            m_mouseDown = false;
            w.pushPointer({qe::PointerEvent::Type::Up, video.windowToCanvas(e.position)});
            break;
        case Kind::FingerDown:
            if (m_fingerDown || m_mouseDown) break;  // the game follows one finger
            m_fingerDown = true;
            m_finger = e.finger;
            w.pushPointer({qe::PointerEvent::Type::Down, video.normalizedToCanvas(e.position)});
            break;
        case Kind::FingerMove:
            if (m_fingerDown && e.finger == m_finger)
                w.pushPointer({qe::PointerEvent::Type::Move, video.normalizedToCanvas(e.position)});
            break;
        case Kind::FingerUp:
            if (m_fingerDown && e.finger == m_finger) {
                m_fingerDown = false;
                w.pushPointer({qe::PointerEvent::Type::Up, video.normalizedToCanvas(e.position)});
            }
            break;
        case Kind::Other:
            break;
    }
}

}  // namespace app
