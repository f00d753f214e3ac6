#pragma once
// A physics trigger area: a box (or a circle) whose overlaps with other areas are tested at the
// fixed physics step and reported to the components of both objects.
#include "engine/Component.h"
#include "platform/Math.h"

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

    // The area on the canvas as the physics step tests it: its bounds, and for a circle its
    // centre and radius (0 for a box).
    struct Shape {
        Bounds box;
        Vec2 center;
        float radius;
    };
    Shape shape() const;
    static bool overlaps(const Shape& a, const Shape& b);
};

}  // namespace qe
