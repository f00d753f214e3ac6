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

Vec2 TriggerArea::canvasCenter() const { return object()->worldMatrix().apply(center); }

TriggerArea::Bounds TriggerArea::bounds() const {
    Affine m = object()->worldMatrix();
    if (radius > 0) {
        Vec2 c = m.apply(center);
        Vec2 s = m.scale();
        float r = radius * std::max(s.x, s.y);
        return {c.x - r, c.y - r, c.x + r, c.y + r};
    }
    Vec2 h{size.x * 0.5f, size.y * 0.5f};
    Vec2 pts[4] = {m.apply(center + Vec2{-h.x, -h.y}), m.apply(center + Vec2{h.x, -h.y}),
                   m.apply(center + Vec2{h.x, h.y}), m.apply(center + Vec2{-h.x, h.y})};
    Bounds b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (auto& p : pts) {
        b.minX = std::min(b.minX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxX = std::max(b.maxX, p.x);
        b.maxY = std::max(b.maxY, p.y);
    }
    return b;
}

bool TriggerArea::overlaps(const TriggerArea& o) const {
    if (radius > 0 && o.radius > 0) {
        Affine ma = object()->worldMatrix(), mb = o.object()->worldMatrix();
        Vec2 sa = ma.scale(), sb = mb.scale();
        float ra = radius * std::max(sa.x, sa.y), rb = o.radius * std::max(sb.x, sb.y);
        Vec2 d = ma.apply(center) - mb.apply(o.center);
        return d.x * d.x + d.y * d.y < (ra + rb) * (ra + rb);
    }
    Bounds a = bounds(), b = o.bounds();
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

}  // namespace qe
