#include "engine/DragObject.h"

#include <algorithm>

#include "engine/Object.h"

namespace qe {

Object* DragObject::moved() const {
    return target ? target : object();
}

void DragObject::onPointerMove(Vec2 delta) {
    Object* o = moved();
    if (!o) return;
    // The finger moves in canvas space; the object in its parent's space.
    Vec2 local = o->parent() ? o->parent()->worldMatrix().inverse().applyVector(delta) : delta;
    Vec3 p = o->localPosition();
    float x = p.x + local.x * scale.x, y = p.y + local.y * scale.y;
    if (bounded) {
        // Only the axes that move are held back, so an object placed outside its limits by code
        // stays where it was put until the finger moves it along that axis.
        if (local.x * scale.x != 0) x = std::clamp(x, std::min(min.x, max.x), std::max(min.x, max.x));
        if (local.y * scale.y != 0) y = std::clamp(y, std::min(min.y, max.y), std::max(min.y, max.y));
    }
    o->setLocalPosition({x, y, p.z});
}

}  // namespace qe
