#pragma once
// A box-shaped touch area. The world sends each touch to the top-most switched-on area under the
// finger; the area raises its events and tells the other components of its object.
#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/Math.h"

namespace qe {

class TouchArea : public Component {
public:
    Vec2 size{100, 100};
    Vec2 center{0, 0};
    int depth = 0;  // used when the object has no widget of its own

    Event onPress;    // finger down (pressed = true) and up again (pressed = false)
    Event onDown;     // finger down only
    Event onClick;    // finger up without having dragged past the drag threshold
    Event onRelease;  // finger up
    Event onDrag;     // each move once the finger has moved past the drag threshold

    std::string_view typeName() const override { return "TouchArea"; }
    bool contains(Vec2 canvasPoint) const;
    // Centre of the area in canvas coordinates.
    Vec2 canvasCenter() const;
    // Order among areas: render queue and depth of the object's widget, else the own depth.
    long long stackingKey() const;
};

}  // namespace qe
