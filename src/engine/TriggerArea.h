#pragma once
// A physics trigger area: a box (or a circle) whose overlaps with other areas are tested at the
// fixed physics step and reported to the components of both objects.
#include "engine/Component.h"
#include "engine/Math.h"

namespace qe {

class TriggerArea : public Component {
public:
    Vec2 size{50, 50};
    Vec2 center{0, 0};
    float radius = 0;  // > 0: a circle of this radius instead of the box

    std::string_view typeName() const override { return "TriggerArea"; }
    void onEnable() override;
    void onDisable() override;

    // Axis-aligned bounds in canvas coordinates.
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    Bounds bounds() const;
    Vec2 canvasCenter() const;
    bool overlaps(const TriggerArea& other) const;
};

}  // namespace qe
