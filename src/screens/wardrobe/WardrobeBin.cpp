/*
 * Holds at most one garment record between being thrown in and leaving for good. Take fills the
 * bin, after which the record goes out either through pullOut, which reports onPulledOut, or
 * through finish, which reports onGone when the next garment arrives. The down, drag and up
 * handlers share m_holding and m_grab to let the garment be dragged out.
 */
#include "screens/wardrobe/WardrobeBin.h"

#include <cmath>

#include "core/SoundManager.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/Wobble.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "screens/ScreenHelpers.h"
#include "services/WardrobeThumbnail.h"

void WardrobeBin::awake() {
    if (garment) {
        // The layout's position is remembered as the resting place, to which Take and a release
        // over the bin return the garment.
        m_peek = garment->localPosition();
        garment->setActive(false);
    }
}

bool WardrobeBin::Covers(qe::Vec2 p) const {
    qe::Vec2 c = object()->worldPosition();
    return std::fabs(p.x - c.x) <= 95 && std::fabs(p.y - c.y) <= 110;
}

void WardrobeBin::Take(WardrobeRecord record) {
    if (m_inside) finish();
    m_inside = std::move(record);
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->PlayTrashSound();
    if (garment) {
        // The garment's own look, small, peeking out over the rim.
        for (auto& c : garment->children()) world()->destroy(c.get());
        qe::World* w = world();
        qe::AssetLoader* assets = w ? w->services().assets : nullptr;
        GarmentLook look = garmentLook(*m_inside);
        // The smaller ratio fits the whole look into the box without distortion: a 240 by 200 look
        // in a 120 by 132 box gives 0.5 and 0.66, so it is drawn at 120 by 100.
        float s = std::min(garmentBox.x / look.size.x, garmentBox.y / look.size.y);
        auto* main = garment->get<qe::PictureWidget>();
        for (size_t i = 0; i < look.layers.size(); ++i) {
            const GarmentLayer& layer = look.layers[i];
            qe::PictureWidget* p = main;
            // The first layer uses the garment's own widget; later ones become children, each one
            // step deeper so that the layers keep their order.
            if (i > 0) {
                qe::Object* o = garment->createChild(layer.name);
                o->setLocalPosition({layer.position.x * s, layer.position.y * s, 0});
                p = o->add<qe::PictureWidget>();
                p->depth = (main ? main->depth : 0) + int(i);
            }
            if (!p) continue;
            p->picture = assets ? assets->picture(layer.picture) : nullptr;
            p->size = layer.size * s;
            p->tint = layer.tint;
        }
        garment->setLocalPosition(m_peek);
        garment->setLocalRotation(qe::Quat::fromZDegrees(-12));
        garment->setActive(true);
    }
    m_holding = false;
    playWobble();
}

void WardrobeBin::playWobble() {
    if (wobble) wobble->Play();
}

void WardrobeBin::finish() {
    if (!m_inside) return;
    // The id is copied out and the bin emptied before the callback, so a listener that asks
    // Holding() already gets nothing.
    int64_t id = m_inside->id;
    m_inside.reset();
    m_holding = false;
    if (garment) garment->setActive(false);
    if (onGone) onGone(id);
}

void WardrobeBin::pullOut() {
    if (!m_inside) return;
    int64_t id = m_inside->id;
    m_inside.reset();
    m_holding = false;
    if (garment) garment->setActive(false);
    if (SoundManager* sound = Singleton<SoundManager>::Instance()) sound->PlayPopUpSound();
    if (onPulledOut) onPulledOut(id);
}

void WardrobeBin::OnBinTapped() {
    screens::playClick();
    playWobble();
}

void WardrobeBin::OnGarmentTapped() {
    // Does nothing if a drag has already pulled the garment out, since m_inside is then empty.
    pullOut();
}

void WardrobeBin::OnGarmentDown() {
    if (!m_inside || !garment) return;
    m_holding = true;
    qe::Vec2 local = world()->pointerPosition() - object()->worldPosition();
    // Keeps the finger's offset so the garment does not jump to it: pressed at (30, 50) with the
    // garment at (10, 40), the offset is (20, 10), and a finger at (100, 60) puts the garment at
    // (80, 50).
    m_grab = local - qe::Vec2{garment->localPosition().x, garment->localPosition().y};
    garment->setLocalRotation(qe::Quat::fromZDegrees(0));
}

void WardrobeBin::OnGarmentDrag() {
    if (!m_holding || !garment) return;
    qe::Vec2 p = world()->pointerPosition() - object()->worldPosition() - m_grab;
    garment->setLocalPosition({p.x, p.y, 0});
}

void WardrobeBin::OnGarmentUp() {
    if (!m_holding || !m_inside || !garment) return;
    m_holding = false;
    qe::Vec2 p = world()->pointerPosition() - object()->worldPosition();
    // The finger's distance from the bin's centre decides, not the garment's: with a reach of 120,
    // (100, 80) is about 128 away and pulls it out, while (90, 60) is about 108 and does not.
    if (p.length() > reach) return pullOut();
    // Let go over the bin: back in, still waiting (a tap takes it out).
    garment->setLocalPosition(m_peek);
    garment->setLocalRotation(qe::Quat::fromZDegrees(-12));
}
