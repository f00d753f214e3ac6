/*
 * Takes SDL's events off its queue one at a time and turns each into a SystemEvent, and gives a
 * frame loop its clock, its rests and the display's frame time. Polling removes an event, while
 * waiting and the check for a quit leave the queue as it is, so what they notice is still there
 * for the next poll. No state is kept here: the queue and the clock are SDL's.
 */
#include "platform/SystemEvents.h"

#include <SDL.h>

#include "platform/Video.h"

namespace qe {

namespace {

SystemEvent::Kind windowKind(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return SystemEvent::Kind::WindowHidden;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            return SystemEvent::Kind::WindowShown;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return SystemEvent::Kind::WindowFocusLost;
        // A resize by the user also brings SDL_WINDOWEVENT_RESIZED, which falls to the default, so
        // one resize gives one WindowResized.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return SystemEvent::Kind::WindowResized;
        default:
            return SystemEvent::Kind::WindowChanged;
    }
}

// The left button of a real mouse: a touch that SDL also reports as a mouse is taken as a finger.
bool leftMouseButton(const SDL_MouseButtonEvent& b) {
    return b.which != SDL_TOUCH_MOUSEID && b.button == SDL_BUTTON_LEFT;
}

SystemEvent translate(const SDL_Event& e) {
    using Kind = SystemEvent::Kind;
    // Starts as Kind::Other, which stands wherever a case below breaks without setting a kind.
    SystemEvent out;
    switch (e.type) {
        case SDL_QUIT:
            out.kind = Kind::Quit;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            out.kind = Kind::AppBackground;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.kind = Kind::AppForeground;
            break;
        case SDL_WINDOWEVENT:
            out.kind = windowKind(e.window.event);
            break;
        case SDL_KEYDOWN:
            if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !e.key.repeat)
                out.kind = Kind::BackKey;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (!leftMouseButton(e.button)) break;
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
            out.position = {float(e.button.x), float(e.button.y)};
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.kind = Kind::MouseMove;
            out.position = {float(e.motion.x), float(e.motion.y)};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown
                       : e.type == SDL_FINGERUP ? Kind::FingerUp
                                                : Kind::FingerMove;
            out.position = {e.tfinger.x, e.tfinger.y};
            out.finger = std::int64_t(e.tfinger.fingerId);
            break;
        default:
            break;
    }
    return out;
}

}  // namespace

// True even when the event came out as Other: only false means the queue is empty.
bool pollSystemEvent(SystemEvent& event) {
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return false;
    event = translate(e);
    return true;
}

void waitForSystemEvent(double seconds) {
    // With a null event SDL leaves what came in the queue. The wait is cut to whole milliseconds:
    // 0.0169 s waits 16.
    SDL_WaitEventTimeout(nullptr, int(seconds * 1000));
}

bool quitAsked() {
    // SDL_HasEvent looks only at what is already queued, so the system's events are gathered
    // first.
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT);
}

double systemSeconds() {
    return SDL_GetTicks64() / 1000.0;
}

void sleepFor(double seconds) {
    // A negative rest must not reach the unsigned conversion.
    if (seconds > 0) SDL_Delay(Uint32(seconds * 1000));
}

double displayInterval(const Video& video) {
    SDL_Window* window = video.window();
    SDL_DisplayMode mode;
    // A negative index means SDL could not tell the display; the first one is asked instead.
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

}  // namespace qe
