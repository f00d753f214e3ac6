#include "engine/DragObject.h"

#include "engine/Layout.h"
#include "engine/Object.h"

namespace qe {

void DragObject::describe(TypeBuilder<DragObject>& t) {
    t.field("target", &DragObject::target);
    t.field("scale", &DragObject::scale);
}

Object* DragObject::moved() const { return target ? target : object(); }

void DragObject::onPointerMove(Vec2 delta) {
    Object* o = moved();
    if (!o) return;
    // The finger moves in canvas space; the object in its parent's space.
    Vec2 local = o->parent() ? o->parent()->worldMatrix().inverse().applyVector(delta) : delta;
    Vec3 p = o->localPosition();
    o->setLocalPosition({p.x + local.x * scale.x, p.y + local.y * scale.y, p.z});
}

}  // namespace qe
