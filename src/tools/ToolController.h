#pragma once
// Every drag tool (chalk, scissors, cleaner, iron) carries a ToolController on its tool object.
// The toolkit's drag component moves the tool while the finger holds it; this component records
// the tool's rest pose, glides the tool home frame by frame whenever it is not held, and hides the
// tool's pointing hint on the first touch. Tip scripts clear isPress to send the tool home.
#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"

namespace qe {
class Object;
}

class ToolController : public qe::Component {
public:
    // Share of the remaining distance covered by each frame of the glide home.
    static constexpr float kGlideFactor = 0.08f;
    // Delays before the recorded rest position becomes the glide target.
    static constexpr float kStartPositionDelay = 1.0f;
    static constexpr float kSeeInitialPositionDelay = 2.0f;

    // Rest pose, local to the tool object's parent (all zero until recorded).
    qe::Vec3 initialPosition;
    qe::Quat initialRotation{0, 0, 0, 0};

    // True while the tool counts as held; a tool that was never released stays where it is.
    bool isPress = true;
    // Record the rest pose before the tool's first frame.
    bool initial_pos_flag = false;
    // The pointing hint drawing the player's eye to the tool (may be empty).
    qe::Object* _gesture = nullptr;

    static void describe(qe::TypeBuilder<ToolController>& t);
    std::string_view typeName() const override { return "ToolController"; }

    void awake() override;
    void start() override;
    void update(float deltaTime) override;
    // Press (true) and release (false) of the tool's own touch area. It also runs while the
    // component is switched off (the scissors switch it off during their cut): only the glide
    // waits for it to be switched on again.
    void onPointerPress(bool pressed) override;

    // Records the rest pose anew from wherever the tool is now; the target follows 2 s later.
    void SeeToolInitialPosition();
    // Makes the recorded rest position the target of the glide home.
    void SetStartPosition();

private:
    void recordPose(float targetDelay);

    qe::Vec3 startPos;
};
