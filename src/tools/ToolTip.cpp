/*
 * Holds the steps that tips run on a contact and the two ways a tool is given up. In the circuit
 * m_nextDot is the only count: reachNextDot compares against it but leaves moving it to the
 * caller, through advance(). Rubbing keeps its state in the widgets themselves, and a true from
 * rubStep tells the caller that the garment is done.
 */
#include "tools/ToolTip.h"

#include <string>

#include "core/Singleton.h"
#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/WholeNumber.h"
#include "tools/RepairProgress.h"
#include "tools/ToolController.h"

SoundManager* ToolTip::sound() {
    return Singleton<SoundManager>::Instance();
}

qe::Object* ToolTip::reachNextDot(qe::Object& dot, std::string_view piece) {
    const std::string& name = dot.name();
    const std::optional<int> number = qe::wholeNumber(name);
    if (!number) {
        logError("the dot name '" + name + "' is not a number");
        return nullptr;
    }
    if (*number != m_nextDot) return nullptr;  // dots count only in the order of their numbers

    auto* picture = dot.get<qe::PictureWidget>();
    if (!picture) {
        logError("the dot '" + name + "' has no picture");
        return nullptr;
    }
    picture->tint = {0, 1, 0, 1};
    qe::Object* reached = dot.child(1);
    if (!reached) {
        logError("the dot '" + name + "' has no " + std::string(piece));
        return nullptr;
    }
    // Renamed only after the checks, so a first dot that lacks something keeps its turn. As "5" it
    // is out of turn until the count, still 1 here, has passed 4.
    if (atFirstDot()) dot.setName(std::to_string(kLastDot));
    return reached;
}

bool ToolTip::letGoOfTool(std::string_view tool) {
    const std::string name(tool);
    qe::Object* holder = object()->parent();
    if (!holder) {
        logError("the " + name + " tip has no tool object");
        return false;
    }
    auto* controller = holder->get<ToolController>();
    if (!controller) {
        logError("the " + name + " tool has no ToolController");
        return false;
    }
    // Cleared before the touch area is looked up, so the tool can glide home even when this
    // returns false for lack of one.
    controller->isPress = false;
    auto* touch = holder->get<qe::TouchArea>();
    if (!touch) {
        logError("the " + name + " tool has no touch area");
        return false;
    }
    touch->setEnabled(false);
    return true;
}

bool ToolTip::rubStep(const qe::TriggerArea& other, qe::PictureWidget* progress, qe::PictureWidget* overlay,
                      std::string_view overlayField) {
    if (!RepairProgress::isGarment(other)) return false;
    if (!progress) {
        logError("progress is not set");
        return false;
    }
    // The bar fills even when the overlay is missing, but such a step never reports done. With
    // both set, a fill of 0.978 becomes 0.983, past 0.98, and the step returns true.
    RepairProgress::fill(*progress);
    if (!overlay) {
        logError(std::string(overlayField) + " is not set");
        return false;
    }
    RepairProgress::fade(*overlay);
    return RepairProgress::done(*progress);
}

bool ToolTip::stopRubbing(std::string_view tool) {
    const std::string name(tool);
    qe::Object* holder = object()->parent();
    auto* controller = holder ? holder->get<ToolController>() : nullptr;
    if (!controller) {
        logError("the " + name + " tool has no ToolController");
        return false;
    }
    controller->isPress = false;
    auto* trigger = object()->get<qe::TriggerArea>();
    if (!trigger) {
        logError("the " + name + " tip has no trigger area");
        return false;
    }
    // Ends the contacts that would go on returning true from rubStep; unlike in letGoOfTool, the
    // tool's touch area is left as it is.
    trigger->setEnabled(false);
    return true;
}
