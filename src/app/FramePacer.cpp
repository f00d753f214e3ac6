/*
 * Decides whether a frame needs drawing by comparing its look with the one last given to drawn().
 */
#include "app/FramePacer.h"

#include <algorithm>

namespace app {

bool FramePacer::shouldDraw(bool touching, const qe::SceneLook& look, double now) const {
    if (!m_valid || touching || look.moving || look.play != m_last.play) return true;
    // At pace 0.5 the gap is 0.05 / 0.5 = 0.1 s; paces above 1 count as 1.
    if (look.decoration != m_last.decoration && m_decorationPace > 0)
        return now - m_lastTime >= kDecorationInterval / std::min(1.0f, m_decorationPace) - 1e-4;
    return false;
}

void FramePacer::drawn(const qe::SceneLook& look, double now) {
    m_valid = true;
    m_last = look;
    m_lastTime = now;
}

}  // namespace app
