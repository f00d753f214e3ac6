#include "tools/Cleaner.h"

#include "core/EmitShineParticles.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TriggerArea.h"
#include "tools/RepairProgress.h"

void Cleaner::start() {
    if (SoundManager* s = sound()) s->creamApplySound = spray;
}

void Cleaner::OnPressed() {
    // Once the tip has gone, the finished cleaner's touch area is an empty spot of the board: a
    // finger there must not start the spray (nor the iron's sound, which then holds the slot).
    if (!object()->activeInHierarchy()) return;
    if (!dropParticle) return logError("dropParticle is not set");
    dropParticle->setActive(true);
    if (SoundManager* s = sound()) s->PlayCreamApplySound(*this);
    object()->setLocalRotation(qe::Quat::fromEulerDegrees(0, 0, kPressedTilt));
}

void Cleaner::OnReleased() {
    if (!dropParticle) return logError("dropParticle is not set");
    dropParticle->setActive(false);
    if (SoundManager* s = sound()) s->StopInGameLoop();
    object()->setLocalRotation(qe::Quat::fromEulerDegrees(0, 0, 0));
}

void Cleaner::onTriggerStay(qe::TriggerArea& other) {
    contactStep(other);
}

void Cleaner::contactStep(qe::TriggerArea& other) {
    if (rubStep(other, progress, dresStains, "dresStains")) complete();
}

void Cleaner::complete() {
    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) return logError("there is no sparkle effect in the scene");
    sparkle->EmitTheParticles();
    if (!dropParticle) return logError("dropParticle is not set");
    dropParticle->setActive(false);
    if (onDone.empty()) return logError("onDone is not bound");
    onDone.fire({object()});
    if (stopRubbing("cleaner")) startSequence(InActivethisObject());
}

qe::Task Cleaner::InActivethisObject() {
    co_await wait(RepairProgress::kHideDelay);
    object()->setActive(false);
    // Hiding the tip ends this sequence only after the step: the bar is still emptied for the iron.
    if (!progress) {
        logError("progress is not set");
        co_return;
    }
    // The bar is emptied for the iron; an iron taken up within that second has emptied it already
    // and its progress stays.
    if (RepairProgress::done(*progress)) progress->fillAmount = 0;
}
