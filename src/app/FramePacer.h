#pragma once
// When a windowed frame is drawn and presented. Play runs at the display's full rate: a finger
// on the screen, anything moving apart from decorations (a drag, a tween, a tool gliding home),
// particles in flight. A screen where only decorations move (hints bobbing, buttons pulsing for
// ever) is drawn at a slower rate, and a screen where nothing changed is not drawn again at all,
// so that a child's tablet idles near the cost of an empty window.
#include "engine/RenderList.h"

namespace app {

class FramePacer {
public:
    // Seconds between two frames of a screen where only decorations move.
    static constexpr double kDecorationInterval = 1.0 / 20;
    // How fast the decorations move (1 awake; slower while they come to rest): slower ones are
    // drawn less often, still ones not at all.
    void setDecorationPace(float pace) { m_decorationPace = pace; }

    // Whether the frame whose scene looks like `look` is drawn, at `now` seconds.
    bool shouldDraw(bool touching, const qe::SceneLook& look, double now) const;
    void drawn(const qe::SceneLook& look, double now);
    // What was presented is gone or stale (window exposed, resized, back from the background).
    void invalidate() { m_valid = false; }
    // A frame was drawn since the last invalidate().
    bool valid() const { return m_valid; }

private:
    bool m_valid = false;
    qe::SceneLook m_last;
    double m_lastTime = 0;
    float m_decorationPace = 1;
};

}  // namespace app
