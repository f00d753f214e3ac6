#include "screens/wardrobe/WardrobeCharacter.h"
#include "engine/Task.h"

#include <cmath>
#include <functional>

#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"

namespace {
constexpr float kPi = 3.14159265f;

qe::Picture* pictureAt(qe::World* w, const std::string& path) {
    return w && w->services().assets ? w->services().assets->picture(path) : nullptr;
}
}  // namespace

void WardrobeCharacter::describe(qe::TypeBuilder<WardrobeCharacter>& t) {
    t.field("character", &WardrobeCharacter::character);
    t.field("bottom", &WardrobeCharacter::bottom);
    t.field("top", &WardrobeCharacter::top);
    t.field("whole", &WardrobeCharacter::whole);
    t.field("twirlSeconds", &WardrobeCharacter::twirlSeconds);
}

void WardrobeCharacter::awake() {
    m_restPosition = object()->localPosition();
    m_restScale = object()->localScale();
}

void WardrobeCharacter::onDisable() {
    // A twirl cut short (the other character came on stage) leaves the character standing.
    object()->setLocalScale(m_restScale);
    object()->setLocalPosition(m_restPosition);
    m_twirling = false;
}

WardrobeCharacter::Slot& WardrobeCharacter::slot(WardrobeRecord::Part part) {
    switch (part) {
        case WardrobeRecord::Part::Bottom: return m_bottom;
        case WardrobeRecord::Part::Top: return m_top;
        default: return m_whole;
    }
}

qe::Object* WardrobeCharacter::slotObject(WardrobeRecord::Part part) const {
    switch (part) {
        case WardrobeRecord::Part::Bottom: return bottom;
        case WardrobeRecord::Part::Top: return top;
        default: return whole;
    }
}

void WardrobeCharacter::dress(WardrobeRecord::Part part, const std::optional<WardrobeRecord>& garment) {
    Slot& s = slot(part);
    qe::Object* at = slotObject(part);
    qe::World* w = world();
    if (s.shown && w) w->destroy(s.shown);
    s.shown = nullptr;
    s.garment = garment;
    if (!at) return;
    auto* picture = at->get<qe::PictureWidget>();
    if (!garment) {
        if (picture) picture->setPicture(nullptr);
        return;
    }
    if (garment->kind == WardrobeRecord::Kind::Made) {
        if (picture) {
            picture->setPicture(pictureAt(w, "Wardrobe/" + character + "/Worn/" + garment->key()));
            picture->tint = garment->tint;
        }
        return;
    }
    // A mended garment brings its own template: the worn picture and the spots of its buttons and patch.
    if (picture) picture->setPicture(nullptr);
    if (!w || !w->services().layouts) return;
    try {
        auto& layouts = *w->services().layouts;
        s.shown = layouts.instantiate(layouts.load("Garments/Worn/" + character + "/" + garment->key()), *w, at);
    } catch (const std::exception& e) {
        logError(e.what());
        return;
    }
    int base = picture ? picture->depth : 0;
    std::function<void(qe::Object*)> lift = [&](qe::Object* o) {
        for (auto* p : o->getAll<qe::PictureWidget>()) p->depth += base;
        for (auto& c : o->children()) lift(c.get());
    };
    lift(s.shown);
    auto put = [&](const std::string& name, const std::string& path) {
        if (qe::Object* o = s.shown->find(name))
            if (auto* p = o->get<qe::PictureWidget>()) p->setPicture(path.empty() ? nullptr : pictureAt(w, path));
    };
    put("Patch", garment->patch >= 0 ? "Repair/Patches/" + std::to_string(garment->patch) : "");
    for (const char* b : {"Button1", "Button2"})
        put(b, garment->buttons >= 0 ? "Repair/Buttons/" + std::to_string(garment->buttons) : "");
}

void WardrobeCharacter::Wear(const WardrobeRecord& garment) {
    WardrobeRecord::Part part = garment.part();
    if (part == WardrobeRecord::Part::Whole) {
        dress(WardrobeRecord::Part::Top, std::nullopt);
        dress(WardrobeRecord::Part::Bottom, std::nullopt);
    } else {
        dress(WardrobeRecord::Part::Whole, std::nullopt);
    }
    dress(part, garment);
    if (!m_twirling) startSequence(Twirl());
}

void WardrobeCharacter::TakeOff(int64_t garmentId) {
    for (auto part : {WardrobeRecord::Part::Bottom, WardrobeRecord::Part::Top, WardrobeRecord::Part::Whole})
        if (slot(part).garment && slot(part).garment->id == garmentId) dress(part, std::nullopt);
}

std::vector<std::string> WardrobeCharacter::Wearing() const {
    std::vector<std::string> out;
    for (const Slot* s : {&m_bottom, &m_top, &m_whole})
        if (s->garment) out.push_back(s->garment->type + " " + std::to_string(s->garment->number));
    return out;
}

qe::Task WardrobeCharacter::Twirl() {
    // A turn on the spot (the picture narrows to its edge and comes round mirrored, then back)
    // with a little hop.
    m_twirling = true;
    qe::Object* self = object();
    const qe::Vec3 rest = m_restPosition;
    const qe::Vec3 scale = m_restScale;
    const double start = world()->time();
    for (;;) {
        float t = float((world()->time() - start) / twirlSeconds);
        if (t >= 1) break;
        float turn = std::cos(t * 2 * kPi);
        self->setLocalScale({scale.x * (std::fabs(turn) < 0.08f ? (turn < 0 ? -0.08f : 0.08f) : turn), scale.y, scale.z});
        self->setLocalPosition({rest.x, rest.y - 26 * std::sin(t * kPi), rest.z});
        co_await nextFrame();
    }
    self->setLocalScale(scale);
    self->setLocalPosition(rest);
    m_twirling = false;
}
