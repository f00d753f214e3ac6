/*
 * Keeps an area registered with the world while it is enabled, and turns its local box or circle
 * into the canvas shape that the overlap tests compare.
 */
#include "engine/TriggerArea.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/World.h"

namespace qe {

void TriggerArea::onEnable() {
    if (auto* w = world()) w->registerTrigger(this);
}

void TriggerArea::onDisable() {
    if (auto* w = world()) w->unregisterTrigger(this);
}

Vec2 TriggerArea::canvasCenter() const {
    return object()->worldMatrix().apply(center);
}

TriggerArea::Bounds TriggerArea::bounds() const {
    return shape().box;
}

TriggerArea::Shape TriggerArea::shape() const {
    Affine m = object()->worldMatrix();
    if (radius > 0) {
        Vec2 c = m.apply(center);
        Vec2 s = m.scale();
        // The larger scale keeps it a circle under uneven scaling: radius 10 at scale (2, 3)
        // becomes 30.
        float r = radius * std::max(s.x, s.y);
        return {{c.x - r, c.y - r, c.x + r, c.y + r}, c, r};
    }
    Vec2 h{size.x * 0.5f, size.y * 0.5f};
    Vec2 pts[4] = {m.apply(center + Vec2{-h.x, -h.y}), m.apply(center + Vec2{h.x, -h.y}),
                   m.apply(center + Vec2{h.x, h.y}), m.apply(center + Vec2{-h.x, h.y})};
    // The bounds enclose all four corners, so a turned box grows: 50 by 50 at 45 degrees spans
    // about 71 each way.
    Bounds b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (auto& p : pts) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return {b, m.apply(center), 0};
}

bool TriggerArea::overlaps(const Shape& a, const Shape& b) {
    if (a.radius > 0 && b.radius > 0) {
        Vec2 d = a.center - b.center;
        float r = a.radius + b.radius;
        // Comparing squares saves the root; circles that just touch do not overlap.
        return d.x * d.x + d.y * d.y < r * r;
    }
    // A circle against a box is tested by its bounds too.
    return a.box.minX < b.box.maxX && b.box.minX < a.box.maxX && a.box.minY < b.box.maxY && b.box.minY < a.box.maxY;
}

bool TriggerArea::overlaps(const TriggerArea& o) const {
    return overlaps(shape(), o.shape());
}

}  // namespace qe
