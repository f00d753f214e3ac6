#include "tools/ToolController.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/TouchArea.h"

void ToolController::awake() {
    // The toolkit tells only switched-on components about touches. A finger lifted while the
    // scissors hold this component off must still count as a release, or the scissors would stay
    // where their cut left them instead of gliding home once they switch it on again.
    auto* area = object()->get<qe::TouchArea>();
    if (!area) return;
    std::weak_ptr<void> alive = lifeToken();
    area->onPress.listen([this, alive](const qe::EventArgs& e) {
        if (alive.expired() || destroyed() || enabled()) return;
        if (object()->activeInHierarchy()) onPointerPress(e.pressed);
    });
}

void ToolController::start() {
    if (!initial_pos_flag) return;
    recordPose(kStartPositionDelay);
}

void ToolController::SeeToolInitialPosition() {
    recordPose(kSeeInitialPositionDelay);
}

void ToolController::recordPose(float targetDelay) {
    qe::Object* tool = object();
    if (!tool) return;
    initialPosition = tool->localPosition();
    initialRotation = tool->localRotation();
    invoke(targetDelay, [this] { SetStartPosition(); });
}

void ToolController::SetStartPosition() {
    startPos = initialPosition;
}

void ToolController::onPointerPress(bool pressed) {
    isPress = pressed;
    if (_gesture) _gesture->setActive(false);
}

void ToolController::update(float) {
    if (isPress) return;
    qe::Object* tool = object();
    const qe::Vec3 p = tool->localPosition();
    const float f = std::clamp(kGlideFactor, 0.0f, 1.0f);
    // Only x and y glide; the tool keeps its depth, and the target's z is not used.
    tool->setLocalPosition({qe::lerp(p.x, startPos.x, f), qe::lerp(p.y, startPos.y, f), p.z});
    tool->setLocalRotation(initialRotation);
}
