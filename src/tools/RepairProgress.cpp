/*
 * Checks a contact's tag and applies one bounded step to a widget's fill or opacity.
 */
#include "tools/RepairProgress.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TriggerArea.h"

bool RepairProgress::isGarment(const qe::TriggerArea& other) {
    return other.object() && other.object()->tag() == "Dress";
}

void RepairProgress::fill(qe::PictureWidget& progress) {
    progress.fillAmount = std::clamp(progress.fillAmount + kFillPerStep, 0.0f, 1.0f);
}

void RepairProgress::fade(qe::PictureWidget& overlay) {
    overlay.opacity = std::clamp(overlay.opacity + kOpacityPerStep, 0.0f, 1.0f);
}

// From an empty bar this takes about 197 steps, by which time an opaque overlay has faded to about
// 0.21.
bool RepairProgress::done(const qe::PictureWidget& progress) {
    return progress.fillAmount > kDoneFill;
}
