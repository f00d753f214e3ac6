/*
 * Sorts the contacts of the scissors tip by tag into two courses, each ending in a timed sequence.
 * A "Dot" goes through the inherited circuit, and the closing dot lets go of the tool before the
 * delayed onDone. A "Cloth" takes the tool away from the finger at once, and its sequence swaps
 * the cloth and hides the tool later. Press, dots and cloth share one sound loop channel, and
 * m_cuttingCloth marks the time when the cloth cut has to end it.
 */
#include "tools/Scissors.h"

#include "core/EmitShineParticles.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/DragObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "tools/ToolController.h"

namespace {

// Stops the sound service's tool loop channel directly.
void stopToolLoop(SoundManager* sound) {
    if (sound && sound->inGameLoopAudioSource) sound->inGameLoopAudioSource->Stop();
}

}  // namespace

void Scissors::start() {
    if (SoundManager* s = sound()) s->creamApplySound = scissorFX;
}

// Only a touch area that exists and is switched off blocks the finger; a tool without one still
// counts as touchable.
bool Scissors::toolTouchable() const {
    qe::Object* tool = object()->parent();
    auto* touch = tool ? tool->get<qe::TouchArea>() : nullptr;
    return !touch || touch->enabled();
}

void Scissors::OnPress(qe::Object*) {
    if (!toolTouchable()) return;
    if (!_scissor) return logError("_scissor is not set");
    _scissor->setEnabled(true);
    if (SoundManager* s = sound()) s->PlayCreamApplySound(*this);
}

void Scissors::OnRelease(qe::Object*) {
    if (!toolTouchable()) return;
    if (!_scissor) return logError("_scissor is not set");
    _scissor->setEnabled(false);
    stopToolLoop(sound());
}

void Scissors::onTriggerEnter(qe::TriggerArea& other) {
    qe::Object* touched = other.object();
    if (!touched) return;
    if (touched->tag() == "Cloth") cutCloth();
    if (touched->tag() == "Dot") reachDot(*touched);
}

// Cloth mode: from here on the cut runs by itself; the finger no longer moves the scissors.
void Scissors::cutCloth() {
    // The sequence starts before the parts are looked up, so a missing part cuts this setup short
    // but not the timed cut.
    startSequence(DisableScissorAnimation());
    if (!_scissor) return logError("_scissor is not set");
    _scissor->setEnabled(true);
    qe::Object* tool = object()->parent();
    if (!tool) return logError("the scissors tip has no tool object");
    auto* touch = tool->get<qe::TouchArea>();
    if (!touch) return logError("the scissors tool has no touch area");
    touch->setEnabled(false);
    auto* carry = tool->get<qe::TweenPosition>();
    if (!carry) return logError("the scissors tool has no position animation");
    carry->setEnabled(true);
    auto* controller = tool->get<ToolController>();
    if (!controller) return logError("the scissors tool has no ToolController");
    // Left on, its update would glide a released tool home against the position animation.
    controller->setEnabled(false);
    auto* drag = tool->get<qe::DragObject>();
    if (!drag) return logError("the scissors tool has no drag component");
    drag->setEnabled(false);
}

// Dot mode: the dots count only in the order of their numbers, and the first one closes the circuit.
void Scissors::reachDot(qe::Object& dot) {
    const bool first = atFirstDot();
    qe::Object* piece = reachNextDot(dot, "piece of cloth");
    if (!piece) return;
    // The first dot keeps its piece until the circuit returns to it: "1" is renamed "5" and only
    // moves the count on, "2" to "4" send their pieces away, then "5" sends the first piece and
    // closes. A piece that cannot go leaves the count unchanged, so the same dot is still the
    // next.
    if (!first && !slideAway(*piece)) return;
    if (circuitClosed()) {
        if (letGoOfTool("scissors")) startSequence(WaitBeforeDeactive());
        return;
    }
    advance();
}

bool Scissors::slideAway(qe::Object& piece) {
    auto* move = piece.get<qe::TweenPosition>();
    if (!move) {
        logError("the piece of cloth '" + piece.name() + "' has no position animation");
        return false;
    }
    move->setEnabled(true);
    auto* fade = piece.get<qe::TweenAlpha>();
    if (!fade) {
        logError("the piece of cloth '" + piece.name() + "' has no alpha animation");
        return false;
    }
    fade->setEnabled(true);
    return true;
}

qe::Task Scissors::WaitBeforeDeactive() {
    // The touch area is already off, so a later OnRelease returns early and cannot stop the loop.
    stopToolLoop(sound());
    co_await wait(kDotsDoneDelay);
    if (onDone.empty()) {
        logError("onDone is not bound");
        co_return;
    }
    onDone.fire({object()});
    if (qe::Object* tool = object()->parent()) tool->setActive(false);
    // Hiding the scissors ends this sequence only after the step: the button still shows.
    if (!nextBtn) {
        logError("nextBtn is not set");
        co_return;
    }
    nextBtn->setActive(true);
}

void Scissors::onDisable() {
    // Outside the cloth cut the shared channel is left alone.
    if (!m_cuttingCloth) return;
    m_cuttingCloth = false;
    stopToolLoop(sound());
}

// Counted from the contact, the cloth is swapped at 3.0 s, its parts move apart at 3.9 s and the
// tool is hidden at 4.9 s. A return before the flag is cleared leaves it to onDisable to stop the
// loop.
qe::Task Scissors::DisableScissorAnimation() {
    if (SoundManager* s = sound()) s->PlayCreamApplySound(*this);
    m_cuttingCloth = true;
    co_await wait(kClothCutTime);

    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) {
        logError("there is no sparkle effect in the scene");
        co_return;
    }
    sparkle->EmitTheParticles();
    if (!nextBtn) {
        logError("nextBtn is not set");
        co_return;
    }
    nextBtn->setActive(true);
    for (size_t i = 0; i < 3; ++i) {
        if (i >= cloth.size() || !cloth[i]) {
            logError("cloth element " + std::to_string(i) + " is not set");
            co_return;
        }
        cloth[i]->setActive(i != 0);  // the whole cloth goes, its two parts come
    }
    if (!_scissor) {
        logError("_scissor is not set");
        co_return;
    }
    _scissor->setEnabled(false);
    qe::Object* tool = object()->parent();
    // The controller may glide the tool home again, while the touch area and the drag component
    // stay off. Past this branch the tool is not null, which the last line needs.
    if (auto* controller = tool ? tool->get<ToolController>() : nullptr) {
        controller->setEnabled(true);
    } else {
        logError("the scissors tool has no ToolController");
        co_return;
    }
    if (!dottedLine) {
        logError("dottedLine is not set");
        co_return;
    }
    dottedLine->setActive(false);
    stopToolLoop(sound());
    m_cuttingCloth = false;
    co_await wait(kClothSeparateDelay);

    if (!separateCloth) {
        logError("separateCloth is not set");
        co_return;
    }
    separateCloth->setEnabled(true);
    co_await wait(kClothVanishDelay);

    tool->setActive(false);
}
