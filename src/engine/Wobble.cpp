/*
 * Plays a fading sine on an object's local transform: Play() captures the rest once, update()
 * poses from that capture, and settle() writes it back.
 */
#include "engine/Wobble.h"

#include <cmath>

#include "engine/Object.h"

namespace qe {

float Wobble::swing(float u, float swings) {
    if (u <= 0 || u >= 1) return 0;
    // With 4 swings the first peak is near u = 0.125: sin(pi / 2) * 0.875 = 0.875.
    return std::sin(kPi * swings * u) * (1 - u);
}

void Wobble::Play() {
    if (!live()) return;
    // A replay keeps the first capture, since the object now stands mid-swing.
    if (!m_playing) {
        Object* o = object();
        m_restPosition = o->localPosition();
        m_restRotation = o->localRotation();
        m_restScale = o->localScale();
        m_playing = true;
    }
    m_time = 0;
}

void Wobble::update(float dt) {
    if (!m_playing) return;
    m_time += dt;
    // The tolerance absorbs the rounding of the summed frame steps: a course ends on the frame
    // that reaches its duration.
    if (duration <= 0 || m_time >= duration - 1e-4f) {
        settle();
        return;
    }
    pose(swing(m_time / duration, swings));
}

void Wobble::onDisable() {
    if (m_playing) settle();
}

void Wobble::pose(float s) {
    Object* o = object();
    if (angle != 0) o->setLocalRotation(m_restRotation * Quat::fromZDegrees(angle * s));
    if (swell != 0) o->setLocalScale(m_restScale * (1 + swell * std::fabs(s)));
    if (sway != 0) o->setLocalPosition(m_restPosition + Vec3{sway * s, 0, 0});
}

void Wobble::settle() {
    // A swing of 0 cancels each offset.
    pose(0);
    m_playing = false;
}

}  // namespace qe
