#pragma once
// Moves an object with the finger while its touch area is held: each finger movement, times the
// per-axis movement scale, is added to the object's local position. With `bounded` on, the local
// position stays inside the rectangle from `min` to `max` (the object stops at its travel limit).
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

namespace qe {

class DragObject : public Component {
public:
    Object* target = nullptr;  // the object that moves (default: this one)
    Vec3 scale{1, 1, 1};       // share of the finger's movement followed on each axis
    bool bounded = false;      // keep the local position between min and max
    Vec2 min, max;

    static void describe(TypeBuilder<DragObject>& t);
    std::string_view typeName() const override { return "DragObject"; }
    Object* moved() const;
    void onPointerMove(Vec2 canvasDelta) override;
};

}  // namespace qe
