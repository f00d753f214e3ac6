/*
 * Hit-tests a touch in the object's own space, so a turned or scaled area still fits, and ranks
 * areas.
 */
#include "engine/TouchArea.h"

#include "engine/Object.h"
#include "engine/Widget.h"

namespace qe {

bool TouchArea::contains(Vec2 p) const {
    Vec2 local = object()->worldMatrix().inverse().apply(p) - center;
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

Vec2 TouchArea::canvasCenter() const {
    return object()->worldMatrix().apply(center);
}

long long TouchArea::stackingKey() const {
    int queue = Widget::defaultMaterial()->renderQueue;
    int d = depth;
    if (auto* w = object()->get<Widget>()) {
        queue = w->renderQueue();
        d = w->depth;
    }
    // Adding 2^31 keeps negative depths from borrowing from the queue: queue 1 at depth -1 still
    // beats queue 0 at any depth.
    return (static_cast<long long>(queue) << 32) + static_cast<long long>(d) + (1LL << 31);
}

}  // namespace qe
