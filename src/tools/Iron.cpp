#include "tools/Iron.h"

#include "core/EmitShineParticles.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TriggerArea.h"
#include "tools/RepairProgress.h"

void Iron::start() {
    if (SoundManager* s = sound()) s->creamApplySound = steam;
    // The iron comes on screen the moment the cleaner is done, while the shared bar still shows
    // the cleaner's full fill for a second: ironing starts from an empty bar, however quick the
    // player is, instead of finishing on its first touch.
    if (progress) progress->fillAmount = 0;
}

// A layout binding hands over the control that was pressed, so the steam comes from the field.
void Iron::OnPressed(qe::Object*) {
    if (!steamParticles) return logError("steamParticles is not set");
    steamParticles->setActive(true);
}

void Iron::OnReleased(qe::Object*) {
    if (!steamParticles) return logError("steamParticles is not set");
    steamParticles->setActive(false);
}

void Iron::onTriggerEnter(qe::TriggerArea& other) {
    if (!RepairProgress::isGarment(other)) return;
    if (SoundManager* s = sound()) s->PlayCreamApplySound(*this);
}

void Iron::onTriggerStay(qe::TriggerArea& other) {
    contactStep(other);
}

void Iron::onTriggerExit(qe::TriggerArea& other) {
    if (!RepairProgress::isGarment(other)) return;
    if (SoundManager* s = sound()) s->StopInGameLoop();
}

void Iron::contactStep(qe::TriggerArea& other) {
    if (rubStep(other, progress, dressWrinkles, "dressWrinkles")) complete();
}

void Iron::complete() {
    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) return logError("there is no sparkle effect in the scene");
    sparkle->EmitTheParticles();
    if (onDone.empty()) return logError("onDone is not bound");
    onDone.fire({object()});
    if (stopRubbing("iron")) startSequence(InActivethisObject());
}

qe::Task Iron::InActivethisObject() {
    if (SoundManager* s = sound()) s->StopInGameLoop();
    co_await wait(RepairProgress::kHideDelay);
    if (!progress) {
        logError("progress is not set");
        co_return;
    }
    if (qe::Object* bar = progress->object()->parent()) bar->setActive(false);
    object()->setActive(false);
}
