#pragma once
// The scissors' tip script, in two modes.
// Dot mode (cutting screen): the same circuit as the chalk over the cutting dots "1" to "4" and
// back to the first; each dot reached makes its piece of cloth slide and fade away, and the closed
// circuit uncovers the cut-out garment. The blades and their sound follow the finger.
// Cloth mode (colour selection): one contact with the cloth starts a fixed cut that carries the
// scissors along the dotted line and splits the cloth in two.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"
#include "tools/ToolTip.h"

namespace qe {
class AudioClip;
class Object;
class TriggerArea;
class TweenPosition;
class TweenRotation;
}  // namespace qe

class Scissors : public ToolTip {
public:
    qe::TweenRotation* _scissor = nullptr;       // blades opening and closing while switched on
    std::vector<qe::Object*> cloth;              // cloth mode: 0 the whole cloth, 1 and 2 its two parts
    qe::TweenPosition* separateCloth = nullptr;  // cloth mode: moves the two parts apart
    qe::Object* dottedLine = nullptr;            // cloth mode: the cutting line on the cloth
    qe::Object* nextBtn = nullptr;               // the screen's next button, shown once the cut is done
    qe::AudioClip* scissorFX = nullptr;
    qe::Event onDone;  // dot mode: the outline is cut, the cutting screen uncovers the garment

    static constexpr double kClothCutTime = 3.0;
    static constexpr double kClothSeparateDelay = 0.9;
    static constexpr double kClothVanishDelay = 1.0;
    static constexpr double kDotsDoneDelay = 1.0;

    static void describe(qe::TypeBuilder<Scissors>& t);
    std::string_view typeName() const override { return "Scissors"; }

    void start() override;
    void onTriggerEnter(qe::TriggerArea& other) override;
    // The cut of the cloth ends with its screen; its sound must end with it.
    void onDisable() override;

    // Bound to the press (finger down) and the release of the scissors tool's touch area
    // (argument ignored). Once the tool's touch area is switched off the finger no longer works
    // the scissors: a finger lifted during the cut of the cloth leaves the blades and their sound
    // to the cut, which stops them itself.
    void OnPress(qe::Object* pressed);
    void OnRelease(qe::Object* pressed);

private:
    qe::Task WaitBeforeDeactive();
    qe::Task DisableScissorAnimation();
    void cutCloth();
    void reachDot(qe::Object& dot);
    // Sends a reached dot's piece of cloth sliding and fading away; false (logged) when it cannot.
    bool slideAway(qe::Object& piece);
    bool toolTouchable() const;

    bool m_cuttingCloth = false;  // the cloth cut's sound is playing
};
