/*
 * Drives the demo scene: start() launches an endless clock sequence, a click replays the bounce
 * and a 0.6-second burst of sparkles, and trigger contacts count catches and tint the basket.
 * Widget pointers are checked before use, so a missing one only drops its own effect.
 */
#include "app/DemoController.h"

#include "engine/FieldCodecs.h"
#include "engine/Label.h"
#include "engine/ParticleEmitter.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"

namespace app {

void DemoController::describe(qe::TypeBuilder<DemoController>& t) {
    t.field("bounce", &DemoController::bounce);
    t.field("sparkles", &DemoController::sparkles);
    t.field("clock", &DemoController::clock);
    t.field("score", &DemoController::score);
    t.field("basket", &DemoController::basket);
    t.handler("OnBounceClicked", &DemoController::OnBounceClicked);
}

void DemoController::start() {
    // onTriggerExit puts this tint back, so it is read before a contact changes it.
    if (basket) m_basketTint = basket->tint;
    startSequence(Tick());
}

qe::Task DemoController::Tick() {
    for (;;) {
        // Written before the wait, so the clock shows 0 at once and 1 a second later.
        if (clock) clock->text = std::to_string(ticks);
        co_await wait(1.0);
        ++ticks;
    }
}

qe::Task DemoController::StopSparkles() {
    co_await wait(0.6);
    if (sparkles) sparkles->emitting = false;
}

void DemoController::OnBounceClicked() {
    if (bounce) {
        bounce->ResetToBeginning();
        bounce->PlayForward();
    }
    if (sparkles) {
        sparkles->emitting = true;
        startSequence(StopSparkles());
    }
}

void DemoController::onTriggerEnter(qe::TriggerArea&) {
    ++catches;
    if (basket) basket->tint = {0.55f, 1.0f, 0.6f, 1};
    if (score) score->text = std::to_string(catches);
}

void DemoController::onTriggerExit(qe::TriggerArea&) {
    if (basket) basket->tint = m_basketTint;
}

}  // namespace app
