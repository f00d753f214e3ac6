#pragma once
// Puts a drawn object (typically a particle effect) at a fixed place in the drawing order among
// the widgets: the object gets its own copy of its material, whose render queue is set every
// frame. The shared material is never changed, so other widgets using it keep their order.
#include <memory>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/Widget.h"

class SetRenderQueue : public qe::Component {
public:
    int renderQueue = 0;

    static void describe(qe::TypeBuilder<SetRenderQueue>& t);
    std::string_view typeName() const override { return "SetRenderQueue"; }

    void start() override;
    void update(float deltaTime) override;
    void onDestroy() override;

private:
    std::unique_ptr<qe::Material> mMat;
    qe::Widget* ren = nullptr;
    std::weak_ptr<void> renAlive;  // expires with the widget
};
