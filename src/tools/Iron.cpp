#include "tools/Iron.h"
#include "engine/Task.h"

#include "core/EmitShineParticles.h"
#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/FieldCodecs.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TriggerArea.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "tools/RepairProgress.h"
#include "tools/ToolController.h"

namespace {
SoundManager* soundService() {
    return Singleton<SoundManager>::Instance();
}
}  // namespace

void Iron::describe(qe::TypeBuilder<Iron>& t) {
    t.field("progress", &Iron::progress);
    t.field("dressWrinkles", &Iron::dressWrinkles);
    t.field("onDone", &Iron::onDone);
    t.field("steam", &Iron::steam);
    t.field("steamParticles", &Iron::steamParticles);
    t.handler("OnPressed", &Iron::OnPressed);
    t.handler("OnReleased", &Iron::OnReleased);
}

void Iron::fail(const std::string& what) const {
    if (qe::World* w = world()) w->log().error("Iron: " + what);
}

void Iron::start() {
    if (SoundManager* sound = soundService()) sound->creamApplySound = steam;
    // The iron comes on screen the moment the cleaner is done, while the shared bar still shows
    // the cleaner's full fill for a second: ironing starts from an empty bar, however quick the
    // player is, instead of finishing on its first touch.
    if (progress) progress->fillAmount = 0;
}

// A layout binding hands over the control that was pressed, so the steam comes from the field.
void Iron::OnPressed(qe::Object*) {
    if (!steamParticles) return fail("steamParticles is not set");
    steamParticles->setActive(true);
}

void Iron::OnReleased(qe::Object*) {
    if (!steamParticles) return fail("steamParticles is not set");
    steamParticles->setActive(false);
}

void Iron::onTriggerEnter(qe::TriggerArea& other) {
    if (!RepairProgress::isGarment(other)) return;
    if (SoundManager* sound = soundService()) sound->PlayCreamApplySound(*this);
}

void Iron::onTriggerStay(qe::TriggerArea& other) {
    contactStep(other);
}

void Iron::onTriggerExit(qe::TriggerArea& other) {
    if (!RepairProgress::isGarment(other)) return;
    if (SoundManager* sound = soundService()) sound->StopInGameLoop();
}

void Iron::contactStep(qe::TriggerArea& other) {
    if (!RepairProgress::isGarment(other)) return;
    if (!progress) return fail("progress is not set");
    RepairProgress::fill(*progress);
    if (!dressWrinkles) return fail("dressWrinkles is not set");
    RepairProgress::fade(*dressWrinkles);
    if (RepairProgress::done(*progress)) complete();
}

void Iron::complete() {
    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) return fail("there is no sparkle effect in the scene");
    sparkle->EmitTheParticles();
    if (onDone.empty()) return fail("onDone is not bound");
    onDone.fire({object()});
    qe::Object* tool = object()->parent();
    auto* controller = tool ? tool->get<ToolController>() : nullptr;
    if (!controller) return fail("the iron tool has no ToolController");
    controller->isPress = false;
    auto* trigger = object()->get<qe::TriggerArea>();
    if (!trigger) return fail("the iron tip has no trigger area");
    trigger->setEnabled(false);
    startSequence(InActivethisObject());
}

qe::Task Iron::InActivethisObject() {
    if (SoundManager* sound = soundService()) sound->StopInGameLoop();
    co_await wait(RepairProgress::kHideDelay);
    if (!progress) {
        fail("progress is not set");
        co_return;
    }
    if (qe::Object* bar = progress->object()->parent()) bar->setActive(false);
    object()->setActive(false);
}
