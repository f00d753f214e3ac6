#include "tools/Chalk.h"
#include "engine/Task.h"

#include <charconv>

#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/FieldCodecs.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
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

}  // namespace

void Chalk::describe(qe::TypeBuilder<Chalk>& t) {
    t.field("chalkFX", &Chalk::chalkFX);
    t.field("onDone", &Chalk::onDone);
}

void Chalk::fail(const std::string& what) const {
    if (qe::World* w = world()) w->log().error("Chalk: " + what);
}

void Chalk::start() {
    if (SoundManager* sound = soundService()) sound->creamApplySound = chalkFX;
}

void Chalk::onTriggerEnter(qe::TriggerArea& other) {
    qe::Object* dot = other.object();
    if (!dot || dot->tag() != "Dot") return;
    int n = 0;
    if (!parseNumber(dot->name(), n)) return fail("the dot name '" + dot->name() + "' is not a number");
    if (n != count) return;  // dots count only in the order of their numbers

    auto* picture = dot->get<qe::PictureWidget>();
    if (!picture) return fail("the dot '" + dot->name() + "' has no picture");
    picture->tint = {0, 1, 0, 1};
    _child = dot->child(1);
    if (!_child) return fail("the dot '" + dot->name() + "' has no chalk line");

    if (count == 1) {
        // The first dot becomes the last target: the outline closes where it began.
        dot->setName("5");
    } else {
        _child->setActive(true);
        if (SoundManager* sound = soundService()) sound->PlayCreamApplySound(*this);
    }

    if (count == 5) {
        _child->setActive(true);
        qe::Object* tool = object()->parent();
        if (!tool) return fail("the chalk tip has no tool object");
        auto* controller = tool->get<ToolController>();
        if (!controller) return fail("the chalk tool has no ToolController");
        controller->isPress = false;
        auto* touch = tool->get<qe::TouchArea>();
        if (!touch) return fail("the chalk tool has no touch area");
        touch->setEnabled(false);
        startSequence(WaitBeforeDeactive());
        return;
    }
    ++count;
}

void Chalk::onTriggerExit(qe::TriggerArea& other) {
    qe::Object* dot = other.object();
    if (!dot || dot->tag() != "Dot") return;
    if (SoundManager* sound = soundService()) sound->StopInGameLoop();
}

qe::Task Chalk::WaitBeforeDeactive() {
    co_await wait(1.0);
    if (qe::Object* tool = object()->parent()) tool->setActive(false);
    // Hiding the chalk ends this sequence only after the step: the screen is still told.
    if (onDone.empty()) fail("onDone is not bound");
    onDone.fire({object()});
}
