/*
 * Fits one shared cloth to the chosen garment by copying from a pattern prototype, which is only
 * read. GarmentKey forms the layout name and chosenPattern loads the prototype. The result goes to
 * comingPictures, which announces the pictures ahead, and to start(), which applies them through
 * applyPattern. The two must stay in step, or the announced pictures and sizes will differ from
 * those shown.
 */
#include "screens/making/SewingClothPattern.h"

#include "core/GameManager.h"
#include "engine/DragObject.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TriggerArea.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"

std::string SewingClothPattern::GarmentKey(int sectionSelected, const std::string& dressType,
                                           const std::string& dressNum) {
    // Only an empty type gives an empty key. Every section other than Girl is named "Boy".
    if (dressType.empty()) return {};
    return std::string(sectionSelected == Section::Girl ? "Girl" : "Boy") + dressType + dressNum;
}

const qe::Object* SewingClothPattern::chosenPattern(bool report) const {
    GameManager* gm = Singleton<GameManager>::Instance();
    if (!gm) return nullptr;
    const std::string key = GarmentKey(gm->sectionSelected, gm->dressType, gm->dressNum);
    if (key.empty()) return nullptr;  // nothing chosen yet: the cloth keeps the layout's own pattern
    // Falls back to the current world when this component does not belong to one.
    qe::World* w = world() ? world() : qe::World::current();
    qe::LayoutLibrary* layouts = w ? w->services().layouts : nullptr;
    if (!layouts) return nullptr;
    try {
        // A layout that cannot be loaded arrives as an exception. It ends here as nullptr, and the
        // cloth keeps the pattern of its own layout.
        return layouts->prototype(layoutFolder + key);
    } catch (const std::exception& e) {
        if (report) logError(std::string("no sewing pattern for ") + key + ": " + e.what());
        return nullptr;
    }
}

void SewingClothPattern::start() {
    if (const qe::Object* pattern = chosenPattern(true)) applyPattern(*pattern);
}

void SewingClothPattern::comingPictures(std::vector<qe::ComingPicture>& out) const {
    // Asks without a log entry, since start() reports the same failure.
    const qe::Object* pattern = chosenPattern(false);
    if (!pattern) return;
    // The widget takes the pattern's picture and size (none: the picture's own).
    auto add = [&](const qe::Object* mine, const qe::Object* theirs) {
        const auto* own = mine ? mine->get<qe::PictureWidget>() : nullptr;
        const auto* from = theirs ? theirs->get<qe::PictureWidget>() : nullptr;
        if (!own || !from || !from->picture) return;
        qe::Vec2 size = from->size;
        // Both sides must be positive for the pattern's size to count: 0 by 0, or 120 by 0, with a
        // picture of 300 by 200 gives 300 by 200.
        if (!(size.x > 0 && size.y > 0)) size = {float(from->picture->width()), float(from->picture->height())};
        out.push_back({own, from->picture, size});
    };
    add(object(), pattern);
    const qe::Object* seams = object()->find("Seams");
    const qe::Object* patternSeams = pattern->find("Seams");
    if (!seams || !patternSeams) return;
    // A seam missing on either side is skipped by add, whereas applyPattern stops there with an
    // error.
    for (int k = 1; k <= kStitchCount; ++k) add(seams->find(std::to_string(k)), patternSeams->find(std::to_string(k)));
}

bool SewingClothPattern::applyPattern(const qe::Object& pattern) {
    qe::Object* cloth = object();
    if (auto* own = cloth->get<qe::PictureWidget>())
        if (auto* theirs = pattern.get<qe::PictureWidget>()) {
            own->setPicture(theirs->picture);
            own->size = theirs->size;
        }

    qe::Object* dots = cloth->find("Dots");
    qe::Object* seams = cloth->find("Seams");
    const qe::Object* patternDots = pattern.find("Dots");
    const qe::Object* patternSeams = pattern.find("Seams");
    if (!dots || !seams || !patternDots || !patternSeams) {
        logError("the cloth or the pattern " + pattern.name() + " lacks its Dots or Seams");
        return false;
    }
    // Stitches are matched by name, "1" to "7", so the order of the children does not matter. A
    // gap at stitch 5 returns false with stitches 1 to 4 already copied.
    for (int k = 1; k <= kStitchCount; ++k) {
        const std::string n = std::to_string(k);
        qe::Object* dot = dots->find(n);
        const qe::Object* patternDot = patternDots->find(n);
        qe::Object* seam = seams->find(n);
        const qe::Object* patternSeam = patternSeams->find(n);
        if (!dot || !patternDot || !seam || !patternSeam) {
            logError("stitch " + n + " is missing on the cloth or in the pattern " + pattern.name());
            return false;
        }
        // The dot takes over the position and the trigger size, not a picture.
        dot->setLocalPosition(patternDot->localPosition());
        if (auto* area = dot->get<qe::TriggerArea>())
            if (auto* theirs = patternDot->get<qe::TriggerArea>()) area->size = theirs->size;
        seam->setLocalPosition(patternSeam->localPosition());
        if (auto* own = seam->get<qe::PictureWidget>())
            if (auto* theirs = patternSeam->get<qe::PictureWidget>()) {
                own->setPicture(theirs->picture);
                own->size = theirs->size;
            }
    }

    // Place the cloth so that the start point lies under the needle.
    const qe::Object* start = pattern.find("Start");
    // Without a needle point the cloth keeps its place and its drag limits, and this still counts
    // as success; a missing Start does not.
    if (!start || !needlePoint) {
        if (!start) logError("the pattern " + pattern.name() + " has no Start");
        return start != nullptr;
    }
    qe::Vec2 target = needlePoint->worldPosition();
    // The centre of the trigger area is preferred to the object's own position, because the area
    // is what meets the dots.
    if (auto* area = needlePoint->get<qe::TriggerArea>()) target = area->canvasCenter();
    // The target is in world units but the cloth's position is in its parent's, so it is converted
    // first.
    qe::Affine toParent = cloth->parent() ? cloth->parent()->worldMatrix().inverse() : qe::Affine{};
    const qe::Vec2 local = toParent.apply(target);
    const qe::Vec3 s = start->localPosition();
    const qe::Vec3 scale = cloth->localScale();
    const qe::Vec3 p = cloth->localPosition();
    // Solves "position + start * scale = target". With target 100, start 40 and scale 2, the cloth
    // goes to 20, and its start point lies at 20 + 80 = 100. The depth is kept.
    cloth->setLocalPosition({local.x - s.x * scale.x, local.y - s.y * scale.y, p.z});

    // The cloth travels only as far as the needle stays over the garment's seams (TravelMin to
    // TravelMax, in the cloth's own units): dragged the wrong way it stops instead of sliding off.
    const qe::Object* lo = pattern.find("TravelMin");
    const qe::Object* hi = pattern.find("TravelMax");
    auto* drag = cloth->get<qe::DragObject>();
    if (lo && hi && drag) {
        const qe::Vec3 a = lo->localPosition(), b = hi->localPosition();
        drag->bounded = true;
        // The limits swap ends, because the cloth must move back to bring a farther point under
        // the needle. With needle 100, scale 2, TravelMin -30 and TravelMax 50, the cloth may go
        // from 100 - 100 = 0 to 100 + 60 = 160.
        drag->min = {local.x - b.x * scale.x, local.y - b.y * scale.y};
        drag->max = {local.x - a.x * scale.x, local.y - a.y * scale.y};
    }
    return true;
}
