/*
 * Carries one sticker at a time from press to release. A press finds the slot under the finger and
 * creates a picture for it, moves reposition and resize that picture, and a release either hands
 * it to onDrop or starts a slide home that update() finishes. While it slides, moves and releases
 * are ignored, but a new Carry replaces it at once.
 */
#include "screens/wardrobe/StickerTray.h"

#include <algorithm>
#include <string>

#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "services/WardrobeThumbnail.h"

namespace {
constexpr int kCarriedDepth = 300;  // over the stage and the trays
}

qe::Vec2 StickerTray::toLocal(qe::Vec2 canvasPoint) const {
    return object()->worldMatrix().inverse().apply(canvasPoint);
}

qe::Object* StickerTray::slot(int kind) const {
    return object()->find(std::to_string(kind));
}

// Kinds are tried from 1 upwards until a slot is missing, so the numbering must have no gaps: with
// "1", "2" and "4", the search ends at 3. A result of 0 means no sticker.
int StickerTray::kindAt(qe::Vec2 canvasPoint) const {
    qe::Vec2 p = toLocal(canvasPoint);
    for (int kind = 1;; ++kind) {
        qe::Object* o = slot(kind);
        if (!o) return 0;
        auto* picture = o->get<qe::PictureWidget>();
        qe::Vec2 at = o->localPosition().xy(), half = picture ? picture->size * 0.5f : qe::Vec2{32, 32};
        if (std::fabs(p.x - at.x) <= half.x && std::fabs(p.y - at.y) <= half.y) return kind;
    }
}

void StickerTray::Carry(int kind, qe::Vec2 canvasPoint) {
    qe::World* w = world();
    if (!w) return;
    if (m_carried) w->destroy(m_carried);
    m_carried = object()->createChild("Carried");
    m_kind = kind;
    m_sliding = false;
    auto* p = m_carried->add<qe::PictureWidget>();
    p->picture = w->services().assets ? w->services().assets->picture(stickerPicture(kind)) : nullptr;
    p->depth = kCarriedDepth;
    // Gives the new picture its first position and size, which works only because m_sliding was
    // cleared above.
    MoveTo(canvasPoint);
}

void StickerTray::MoveTo(qe::Vec2 canvasPoint) {
    if (!m_carried || m_sliding) return;
    qe::Vec2 p = toLocal(canvasPoint);
    m_carried->setLocalPosition({p.x, p.y, 0});
    // Away from the tray it takes the size it will have on the garment, so that the child sees
    // where it lands.
    float near = slot(m_kind) ? slot(m_kind)->get<qe::PictureWidget>()->size.x : 64;
    float far = stuckSize ? stuckSize() : near;
    qe::Object* home = slot(m_kind);
    float d = home ? (p - home->localPosition().xy()).length() : 0;
    // Up to 40 units from its slot the sticker keeps the tray size, and from 160 it has the full
    // stuck size. At 100, t is 0.5, so a sticker going from 64 to 120 is drawn at 92.
    float t = std::clamp((d - 40) / 120, 0.0f, 1.0f);
    m_carried->get<qe::PictureWidget>()->size = qe::Vec2{1, 1} * (near + (far - near) * t);
}

void StickerTray::LetGo(qe::Vec2 canvasPoint) {
    if (!m_carried || m_sliding) return;
    // onDrop runs while the sticker is still carried, and without a listener every release slides
    // back.
    if (onDrop && onDrop(m_kind, canvasPoint)) {
        drop();
        return;
    }
    // Not on a garment: back to its place in the tray.
    m_sliding = true;
    m_slide = 0;
    m_from = m_carried->localPosition().xy();
    m_to = slot(m_kind) ? slot(m_kind)->localPosition().xy() : m_from;
}

void StickerTray::drop() {
    if (m_carried && world()) world()->destroy(m_carried);
    m_carried = nullptr;
    m_sliding = false;
}

void StickerTray::update(float dt) {
    if (!m_sliding || !m_carried) return;
    m_slide += slideSeconds > 0 ? dt / slideSeconds : 1;
    // Fast at first, then slowing: halfway through the time, ease is 0.75. A slideSeconds of 0
    // ends the slide in a single update.
    float t = std::min(1.0f, m_slide), ease = 1 - (1 - t) * (1 - t);
    qe::Vec2 p = m_from + (m_to - m_from) * ease;
    m_carried->setLocalPosition({p.x, p.y, 0});
    if (t >= 1) drop();
}

void StickerTray::onPointerPress(bool pressed) {
    qe::World* w = world();
    if (!w) return;
    if (pressed) {
        if (int kind = kindAt(w->pointerPosition())) Carry(kind, w->pointerPosition());
    } else {
        LetGo(w->pointerPosition());
    }
}

void StickerTray::onPointerMove(qe::Vec2) {
    if (qe::World* w = world()) MoveTo(w->pointerPosition());
}
