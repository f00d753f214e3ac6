/*
 * Compares the current look with the last one drawn to decide whether to draw.
 */
#include "app/FramePacer.h"

namespace app {

bool FramePacer::shouldDraw(bool touching, const qe::SceneLook& look, double now) const {
    if (!m_valid || touching || look.moving || look.play != m_last.play) return true;
    // The 1e-4 slack lets three 60 Hz frames count as 0.05 s despite rounding.
    if (look.decoration != m_last.decoration) return now - m_lastTime >= kDecorationInterval - 1e-4;
    return false;
}

void FramePacer::drawn(const qe::SceneLook& look, double now) {
    m_valid = true;
    m_last = look;
    m_lastTime = now;
}

}  // namespace app
