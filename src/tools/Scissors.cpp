#include "tools/Scissors.h"
#include "engine/Task.h"

#include <charconv>

#include "core/EmitShineParticles.h"
#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/AudioSource.h"
#include "engine/DragObject.h"
#include "engine/FieldCodecs.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "tools/ToolController.h"

namespace {

bool parseNumber(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

SoundManager* soundService() {
    return Singleton<SoundManager>::Instance();
}

// Stops the sound service's tool loop channel directly.
void stopToolLoop() {
    SoundManager* sound = soundService();
    if (sound && sound->inGameLoopAudioSource) sound->inGameLoopAudioSource->Stop();
}

}  // namespace

void Scissors::describe(qe::TypeBuilder<Scissors>& t) {
    t.field("_scissor", &Scissors::_scissor);
    t.field("cloth", &Scissors::cloth);
    t.field("separateCloth", &Scissors::separateCloth);
    t.field("dottedLine", &Scissors::dottedLine);
    t.field("nextBtn", &Scissors::nextBtn);
    t.field("scissorFX", &Scissors::scissorFX);
    t.field("onDone", &Scissors::onDone);
    t.handler("OnPress", &Scissors::OnPress);
    t.handler("OnRelease", &Scissors::OnRelease);
}

void Scissors::fail(const std::string& what) const {
    if (qe::World* w = world()) w->log().error("Scissors: " + what);
}

void Scissors::start() {
    if (SoundManager* sound = soundService()) sound->creamApplySound = scissorFX;
}

bool Scissors::toolTouchable() const {
    qe::Object* tool = object()->parent();
    auto* touch = tool ? tool->get<qe::TouchArea>() : nullptr;
    return !touch || touch->enabled();
}

void Scissors::OnPress(qe::Object*) {
    if (!toolTouchable()) return;
    if (!_scissor) return fail("_scissor is not set");
    _scissor->setEnabled(true);
    if (SoundManager* sound = soundService()) sound->PlayCreamApplySound(*this);
}

void Scissors::OnRelease(qe::Object*) {
    if (!toolTouchable()) return;
    if (!_scissor) return fail("_scissor is not set");
    _scissor->setEnabled(false);
    stopToolLoop();
}

void Scissors::onTriggerEnter(qe::TriggerArea& other) {
    qe::Object* touched = other.object();
    if (!touched) return;
    if (touched->tag() == "Cloth") cutCloth();
    if (touched->tag() == "Dot") reachDot(touched);
}

// Cloth mode: from here on the cut runs by itself; the finger no longer moves the scissors.
void Scissors::cutCloth() {
    startSequence(DisableScissorAnimation());
    if (!_scissor) return fail("_scissor is not set");
    _scissor->setEnabled(true);
    qe::Object* tool = object()->parent();
    if (!tool) return fail("the scissors tip has no tool object");
    auto* touch = tool->get<qe::TouchArea>();
    if (!touch) return fail("the scissors tool has no touch area");
    touch->setEnabled(false);
    auto* carry = tool->get<qe::TweenPosition>();
    if (!carry) return fail("the scissors tool has no position animation");
    carry->setEnabled(true);
    auto* controller = tool->get<ToolController>();
    if (!controller) return fail("the scissors tool has no ToolController");
    controller->setEnabled(false);
    auto* drag = tool->get<qe::DragObject>();
    if (!drag) return fail("the scissors tool has no drag component");
    drag->setEnabled(false);
}

// Dot mode: the dots count only in the order of their numbers, and the first one closes the circuit.
void Scissors::reachDot(qe::Object* dot) {
    int n = 0;
    if (!parseNumber(dot->name(), n)) return fail("the dot name '" + dot->name() + "' is not a number");
    if (n != count) return;

    auto* picture = dot->get<qe::PictureWidget>();
    if (!picture) return fail("the dot '" + dot->name() + "' has no picture");
    picture->tint = {0, 1, 0, 1};
    _child = dot->child(1);
    if (!_child) return fail("the dot '" + dot->name() + "' has no piece of cloth");

    auto slideAway = [this]() -> bool {
        auto* move = _child->get<qe::TweenPosition>();
        if (!move) {
            fail("the piece of cloth '" + _child->name() + "' has no position animation");
            return false;
        }
        move->setEnabled(true);
        auto* fade = _child->get<qe::TweenAlpha>();
        if (!fade) {
            fail("the piece of cloth '" + _child->name() + "' has no alpha animation");
            return false;
        }
        fade->setEnabled(true);
        return true;
    };

    if (count == 1) {
        dot->setName("5");
    } else if (!slideAway()) {
        return;
    }

    if (count == 5) {
        if (!slideAway()) return;
        qe::Object* tool = object()->parent();
        if (!tool) return fail("the scissors tip has no tool object");
        auto* controller = tool->get<ToolController>();
        if (!controller) return fail("the scissors tool has no ToolController");
        controller->isPress = false;
        auto* touch = tool->get<qe::TouchArea>();
        if (!touch) return fail("the scissors tool has no touch area");
        touch->setEnabled(false);
        startSequence(WaitBeforeDeactive());
        return;
    }
    ++count;
}

qe::Task Scissors::WaitBeforeDeactive() {
    stopToolLoop();
    co_await wait(kDotsDoneDelay);
    if (onDone.empty()) {
        fail("onDone is not bound");
        co_return;
    }
    onDone.fire({object()});
    if (qe::Object* tool = object()->parent()) tool->setActive(false);
    // Hiding the scissors ends this sequence only after the step: the button still shows.
    if (!nextBtn) {
        fail("nextBtn is not set");
        co_return;
    }
    nextBtn->setActive(true);
}

void Scissors::onDisable() {
    if (!m_cuttingCloth) return;
    m_cuttingCloth = false;
    stopToolLoop();
}

qe::Task Scissors::DisableScissorAnimation() {
    if (SoundManager* sound = soundService()) sound->PlayCreamApplySound(*this);
    m_cuttingCloth = true;
    co_await wait(kClothCutTime);

    EmitShineParticles* sparkle = EmitShineParticles::Instance();
    if (!sparkle) {
        fail("there is no sparkle effect in the scene");
        co_return;
    }
    sparkle->EmitTheParticles();
    if (!nextBtn) {
        fail("nextBtn is not set");
        co_return;
    }
    nextBtn->setActive(true);
    for (size_t i = 0; i < 3; ++i) {
        if (i >= cloth.size() || !cloth[i]) {
            fail("cloth element " + std::to_string(i) + " is not set");
            co_return;
        }
        cloth[i]->setActive(i != 0);  // the whole cloth goes, its two parts come
    }
    if (!_scissor) {
        fail("_scissor is not set");
        co_return;
    }
    _scissor->setEnabled(false);
    qe::Object* tool = object()->parent();
    if (auto* controller = tool ? tool->get<ToolController>() : nullptr) {
        controller->setEnabled(true);
    } else {
        fail("the scissors tool has no ToolController");
        co_return;
    }
    if (!dottedLine) {
        fail("dottedLine is not set");
        co_return;
    }
    dottedLine->setActive(false);
    stopToolLoop();
    m_cuttingCloth = false;
    co_await wait(kClothSeparateDelay);

    if (!separateCloth) {
        fail("separateCloth is not set");
        co_return;
    }
    separateCloth->setEnabled(true);
    co_await wait(kClothVanishDelay);

    tool->setActive(false);
}
