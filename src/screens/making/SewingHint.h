#pragma once
// The sewing screen's pointing hand for one axis (sideways or up and down). While it is shown it
// shows the one way that leads on: its hand slides from its rest point, along its axis, the way the
// cloth must be dragged to bring the next stitch dot (the lowest-numbered dot whose trigger area
// is still on) under the needle, and starts again. The rest point is its position animation's
// `from` in the layout.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"

namespace qe {
class Object;
class TweenPosition;
}  // namespace qe

class SewingHint : public qe::Component {
public:
    qe::Object* needle = nullptr;  // the needle, whose trigger area is the point the dots go to
    qe::Object* dots = nullptr;    // the cloth's stitch dots "1" to "7"
    qe::Vec2 axis{1, 0};           // (1, 0) sideways, (0, 1) up and down
    float stroke = 110;            // how far the hand slides

    static void describe(qe::TypeBuilder<SewingHint>& t);
    std::string_view typeName() const override { return "SewingHint"; }
    void start() override;
    void update(float dt) override;

    // +1 or -1: the way along the axis to drag for the next dot to reach the needle; 0 when no dot
    // is left or the dot is already level with the needle on this axis.
    int way() const;

private:
    qe::TweenPosition* m_tween = nullptr;
    qe::Vec3 m_rest;
    int m_way = 0;
};
