#pragma once
// What the system tells a game in a window between its frames (the window closed, hidden, shown
// or resized, the app sent to the background and back, the back key, the mouse, a finger), in
// the game's own words, and the system's clock for a loop that rests between its frames.
#include <cstdint>

#include "platform/Math.h"

namespace qe {

class Video;

struct SystemEvent {
    enum class Kind {
        Quit,             // the window was closed, or the process asked to end (SIGTERM, SIGINT)
        AppBackground,    // a phone or tablet sends the app to the background
        AppForeground,    // and brings it back
        WindowHidden,     // minimised or hidden (a browser's hidden page too)
        WindowShown,      // restored or shown again
        WindowFocusLost,  // another window took the input
        WindowResized,
        WindowChanged,  // anything else that happened to the window (moved, exposed, focused)
        BackKey,        // Escape, or a phone's back key; a held key's repeats are not given
        MouseDown,      // the left button; a touch that the system also reports as a mouse is not
        MouseMove,
        MouseUp,
        FingerDown,
        FingerMove,
        FingerUp,
        Other,  // nothing the game answers
    };
    Kind kind = Kind::Other;
    // Mouse: window coordinates (Video::windowToCanvas); finger: 0..1 across the window
    // (Video::normalizedToCanvas).
    Vec2 position;
    std::int64_t finger = 0;  // which finger, for the finger's events
};

// Takes the next waiting event; false when none waits.
bool pollSystemEvent(SystemEvent& event);
// Rests until an event comes or `seconds` have passed.
void waitForSystemEvent(double seconds);
// Whether the process was asked to end (a closed window, SIGTERM, SIGINT), leaving every other
// event where it is.
bool quitAsked();

// Seconds since the system's clock started, for a loop that paces itself.
double systemSeconds();
// Rests for `seconds`.
void sleepFor(double seconds);

// Seconds between two frames of the display the video's window is on (1/60 without a window or
// when the display does not say).
double displayInterval(const Video& video);

}  // namespace qe
