/*
 * Turns a tap on the tray into a changed look and keeps a ring on the current choice of each row.
 * A table ties each row's object name to a field of the look, so drawing and hit testing run
 * through the same loop. Show stores the look that the next tap starts from.
 */
#include "screens/wardrobe/LookPicker.h"

#include <cmath>
#include <string>

#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/World.h"

namespace {
// The member pointer lets one loop read and write whichever field the row stands for; choices run
// from 0 to count - 1.
struct Row {
    const char* name;
    int CharacterLook::*field;
    int count;
};
constexpr Row kRows[] = {{"Skin", &CharacterLook::skin, CharacterLook::kSkins},
                         {"Hair", &CharacterLook::hair, CharacterLook::kHairs},
                         {"HairColour", &CharacterLook::hairColour, CharacterLook::kHairColours}};
}  // namespace

void LookPicker::Show(const CharacterLook& look) {
    m_look = look;
    for (const Row& r : kRows) ring(r.name, look.*r.field);
}

void LookPicker::ring(const char* row, int choice) {
    qe::Object* r = object()->find(row);
    qe::Object* at = r ? r->find(std::to_string(choice)) : nullptr;
    qe::Object* mark = r ? r->find("Ring") : nullptr;
    if (!at || !mark) return;
    mark->setLocalPosition(at->localPosition());
}

void LookPicker::onPointerClick() {
    qe::World* w = world();
    if (!w) return;
    const qe::Vec2 p = w->pointerPosition();
    for (const Row& r : kRows) {
        qe::Object* row = object()->find(r.name);
        for (int i = 0; row && i < r.count; ++i) {
            qe::Object* o = row->find(std::to_string(i));
            auto* picture = o ? o->get<qe::PictureWidget>() : nullptr;
            if (!picture) continue;
            qe::Vec2 c = o->worldPosition(), half = picture->size * 0.5f;
            if (std::fabs(p.x - c.x) > half.x || std::fabs(p.y - c.y) > half.y) continue;
            // Starting from a copy of the shown look keeps the other two rows' choices.
            CharacterLook look = m_look;
            look.*r.field = i;
            // The ring moves and m_look is updated before the listener hears of the pick.
            Show(look);
            if (onPick) onPick(look);
            return;
        }
    }
}
