#pragma once
// The iron's tip script on the repair screen: the cleaner's twin for the wrinkles. Its steam shows
// while the finger holds it, its loop sound plays while it touches the garment (tag "Dress"), and
// a full progress bar reports to the repair screen, which opens the buttons step.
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

class Iron : public ToolTip {
public:
    qe::PictureWidget* progress = nullptr;
    qe::PictureWidget* dressWrinkles = nullptr;
    qe::Event onDone;  // the garment is ironed: the repair screen brings its next step
    qe::AudioClip* steam = nullptr;
    // The steam particles shown while the iron is pressed.
    qe::Object* steamParticles = nullptr;

    static void describe(qe::TypeBuilder<Iron>& t);
    std::string_view typeName() const override { return "Iron"; }

    void start() override;
    // The iron's sound plays from the start of a contact with the garment to its end.
    void onTriggerEnter(qe::TriggerArea& other) override;
    void onTriggerExit(qe::TriggerArea& other) override;
    // The engine reports every physics step of an overlap as a continuing contact, the step on
    // which it begins included: each one is a contact step.
    void onTriggerStay(qe::TriggerArea& other) override;

    // Bound to the press and the release of the iron tool's touch area; they show and hide the
    // steam particles.
    void OnPressed(qe::Object* pressed);
    void OnReleased(qe::Object* pressed);

private:
    void contactStep(qe::TriggerArea& other);
    void complete();
    qe::Task InActivethisObject();
};
