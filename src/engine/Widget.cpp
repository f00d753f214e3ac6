#include "engine/Widget.h"

namespace qe {

bool Widget::drawnBox(const Affine& world, Box& out) const {
    const Vec2 size = boxSize();
    if (!(size.x > 0 && size.y > 0)) return false;
    const Vec2 h = size * 0.5f;
    out = placedBox(world, {-h.x, -h.y}, h);
    return true;
}

Box Widget::placedBox(const Affine& world, Vec2 lo, Vec2 hi) {
    const Vec2 corners[] = {world.apply(lo), world.apply({hi.x, lo.y}), world.apply(hi), world.apply({lo.x, hi.y})};
    Box out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        out.x0 = std::min(out.x0, c.x), out.y0 = std::min(out.y0, c.y);
        out.x1 = std::max(out.x1, c.x), out.y1 = std::max(out.y1, c.y);
    }
    // Rounding to whole output pixels and smoothed edges reach a little further.
    out.x0 -= 2, out.y0 -= 2, out.x1 += 2, out.y1 += 2;
    return out;
}

Material* Widget::defaultMaterial() {
    static Material shared;  // never changed: widgets that need another queue get their own copy
    return &shared;
}

}  // namespace qe
