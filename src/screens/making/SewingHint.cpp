/*
 * Points the hand's slide along its axis towards the next stitch. Every update asks way() for the
 * direction and rewrites the tween only when that changes. Progress is read from the dots' trigger
 * areas, which Needle switches off one by one.
 */
#include "screens/making/SewingHint.h"

#include <string>

#include "engine/Object.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"

void SewingHint::start() {
    m_tween = object()->get<qe::TweenPosition>();
    // The rest point must be saved before the first update, which is run here so that the
    // direction is set from the start.
    if (m_tween) m_rest = m_tween->from;
    update(0);
}

namespace {
qe::Vec2 pointOf(const qe::Object& o) {
    if (auto* area = o.get<qe::TriggerArea>()) return area->canvasCenter();
    return o.worldPosition();
}
}  // namespace

int SewingHint::way() const {
    if (!needle || !dots) return 0;
    for (int k = 1; k <= 7; ++k) {
        const qe::Object* dot = dots->find(std::to_string(k));
        const qe::TriggerArea* area = dot ? dot->get<qe::TriggerArea>() : nullptr;
        if (!area || !area->enabled() || !dot->activeInHierarchy()) continue;
        // The cloth follows the finger, so the finger goes the way from the dot to the needle.
        const qe::Vec2 d = pointOf(*needle) - pointOf(*dot);
        const float along = d.x * axis.x + d.y * axis.y;
        // With axis (1, 0), needle at 300 and dot at 180, the result is 120, so +1. Within half a
        // unit the dot counts as level.
        if (along > 0.5f) return 1;
        if (along < -0.5f) return -1;
        return 0;
    }
    return 0;
}

void SewingHint::update(float) {
    if (!m_tween) return;
    const int w = way();
    // Zero keeps the last direction, and an unchanged one must not restart the slide on every
    // frame.
    if (w == 0 || w == m_way) return;
    m_way = w;
    m_tween->from = m_rest;
    m_tween->to = {m_rest.x + axis.x * stroke * float(w), m_rest.y + axis.y * stroke * float(w), m_rest.z};
    m_tween->ResetToBeginning();
}
