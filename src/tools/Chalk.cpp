#include "tools/Chalk.h"

#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/TriggerArea.h"

void Chalk::start() {
    if (SoundManager* s = sound()) s->creamApplySound = chalkFX;
}

void Chalk::onTriggerEnter(qe::TriggerArea& other) {
    qe::Object* dot = other.object();
    if (!dot || dot->tag() != "Dot") return;
    const bool first = atFirstDot();
    qe::Object* line = reachNextDot(*dot, "chalk line");
    if (!line) return;
    // The chalk line into a dot shows once the dot is reached, the first one's at the close.
    if (!first) {
        line->setActive(true);
        if (SoundManager* s = sound()) s->PlayCreamApplySound(*this);
    }
    if (circuitClosed()) {
        if (letGoOfTool("chalk")) startSequence(WaitBeforeDeactive());
        return;
    }
    advance();
}

void Chalk::onTriggerExit(qe::TriggerArea& other) {
    qe::Object* dot = other.object();
    if (!dot || dot->tag() != "Dot") return;
    if (SoundManager* s = sound()) s->StopInGameLoop();
}

qe::Task Chalk::WaitBeforeDeactive() {
    co_await wait(1.0);
    if (qe::Object* tool = object()->parent()) tool->setActive(false);
    // Hiding the chalk ends this sequence only after the step: the screen is still told.
    if (onDone.empty()) logError("onDone is not bound");
    onDone.fire({object()});
}
