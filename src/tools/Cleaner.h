#pragma once
// The cleaner's tip script on the repair screen. While the finger holds the cleaner it sprays and
// tilts; every physics step in which the tip touches the garment (tag "Dress") fills the progress
// bar and fades the stains. A full bar reports to the repair screen, which opens the iron step.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"
#include "tools/ToolTip.h"

namespace qe {
class AudioClip;
class Object;
class PictureWidget;
class TriggerArea;
}  // namespace qe

class Cleaner : public ToolTip {
public:
    static constexpr float kPressedTilt = 35.0f;  // degrees in the screen plane

    qe::PictureWidget* progress = nullptr;
    qe::PictureWidget* dresStains = nullptr;
    qe::Object* dropParticle = nullptr;
    qe::AudioClip* spray = nullptr;
    qe::Event onDone;  // the garment is washed: the repair screen brings its next step

    static void describe(qe::TypeBuilder<Cleaner>& t);
    std::string_view typeName() const override { return "Cleaner"; }

    void start() override;
    // The engine reports every physics step of an overlap as a continuing contact, the step on
    // which it begins included: each one is a contact step.
    void onTriggerStay(qe::TriggerArea& other) override;

    // Bound to the finger going down on and coming up from the cleaner tool. A press after the
    // tip has been hidden (the cleaner is done) does nothing; a release always ends the spray.
    void OnPressed();
    void OnReleased();

private:
    void contactStep(qe::TriggerArea& other);
    void complete();
    qe::Task InActivethisObject();
};
