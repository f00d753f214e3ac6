/*
 * Dresses a layered figure: pictures for the look, three garment slots, and stickers laid over
 * them. Wear empties the slots that clash, dress fills one slot, stick rebuilds its stickers, and
 * Twirl animates the turn. Each slot holds its own copy of the garment record, so a change in the
 * store reaches the figure through Restick. The look comes from the preferences in awake, which
 * must run before a twirl because it also notes the rest pose the twirl returns to.
 */
#include "screens/wardrobe/WardrobeCharacter.h"

#include <cmath>
#include <functional>

#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/Task.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/StickerPlace.h"
#include "services/WardrobeThumbnail.h"

namespace {
constexpr float kPi = 3.14159265f;

// Stickers lie this far over the garment they are on (and its buttons and patch).
constexpr int kStickerDepth = 3;

qe::Picture* pictureAt(qe::World* w, const std::string& path) {
    return w && w->services().assets ? w->services().assets->picture(path) : nullptr;
}

void setPictureOf(qe::Object* o, qe::Picture* picture) {
    if (auto* p = o ? o->get<qe::PictureWidget>() : nullptr) p->setPicture(picture);
}
}  // namespace

CharacterLook WardrobeCharacter::keptLook(qe::World* w) const {
    // A value out of range (an edited file) is the first look's.
    CharacterLook look{firstSkin, firstHair, firstHairColour};
    if (!w || !w->services().prefs) return look;
    const qe::Prefs& prefs = *w->services().prefs;
    // Each part is checked on its own, so one bad number does not spoil the others. With five hair
    // colours a stored 4 is kept, while 5 or -1 falls back to firstHairColour.
    auto read = [&](const char* part, int first, int count) {
        int v = prefs.getInt(lookKey(part), first);
        return v >= 0 && v < count ? v : first;
    };
    look.skin = read("SKIN", firstSkin, CharacterLook::kSkins);
    look.hair = read("HAIR", firstHair, CharacterLook::kHairs);
    look.hairColour = read("HAIR_COLOUR", firstHairColour, CharacterLook::kHairColours);
    return look;
}

void WardrobeCharacter::awake() {
    // The rest pose is read before a twirl can move the object; taken later, it could fix a
    // half-turned figure as the normal one.
    m_restPosition = object()->localPosition();
    m_restScale = object()->localScale();
    m_look = keptLook(world());
    showLook();
}

void WardrobeCharacter::comingPictures(std::vector<qe::ComingPicture>& out) const {
    // This can run before the object has joined a world. The look is read from the preferences
    // because m_look is not filled until awake.
    qe::World* w = world() ? world() : qe::World::current();
    for (const LookPicture& p : lookPictures(keptLook(w), w))
        if (auto* widget = p.at && p.picture ? p.at->get<qe::PictureWidget>() : nullptr)
            out.push_back({widget, p.picture});
}

// One number out of range refuses the whole look before anything changes. Without preferences the
// look is still shown, but not kept.
void WardrobeCharacter::SetLook(const CharacterLook& look) {
    if (look.skin < 0 || look.skin >= CharacterLook::kSkins || look.hair < 0 || look.hair >= CharacterLook::kHairs ||
        look.hairColour < 0 || look.hairColour >= CharacterLook::kHairColours)
        return;
    m_look = look;
    showLook();
    if (qe::World* w = world(); w && w->services().prefs) {
        qe::Prefs& prefs = *w->services().prefs;
        prefs.setInt(lookKey("SKIN"), look.skin);
        prefs.setInt(lookKey("HAIR"), look.hair);
        prefs.setInt(lookKey("HAIR_COLOUR"), look.hairColour);
        prefs.save();  // at once: a look chosen is never lost
    }
}

std::vector<WardrobeCharacter::LookPicture> WardrobeCharacter::lookPictures(const CharacterLook& look,
                                                                            qe::World* w) const {
    const std::string skin = std::to_string(look.skin), colour = std::to_string(look.hairColour);
    const std::string hair = "Wardrobe/Looks/Hair" + std::to_string(look.hair) + "/";
    // Only the headscarf lies over the neck, under the garments.
    bool mid = w && w->services().assets && w->services().assets->hasPicture(hair + "Mid" + colour);
    // A style without a middle layer still gets an entry with nullptr, so that showLook clears
    // what an earlier style left there; comingPictures skips such entries.
    return {{body, pictureAt(w, "Wardrobe/" + character + "/Body" + skin)},
            {head, pictureAt(w, "Wardrobe/Looks/Head" + skin)},
            {hairBack, pictureAt(w, hair + "Back" + colour)},
            {hairMid, mid ? pictureAt(w, hair + "Mid" + colour) : nullptr},
            {hairFront, pictureAt(w, hair + "Front" + colour)}};
}

void WardrobeCharacter::showLook() {
    for (const LookPicture& p : lookPictures(m_look, world())) setPictureOf(p.at, p.picture);
}

void WardrobeCharacter::onDisable() {
    // A twirl cut short (the other character came on stage) leaves the character standing.
    object()->setLocalScale(m_restScale);
    object()->setLocalPosition(m_restPosition);
    // The interrupted coroutine does not reach its own reset, and while this flag is set Wear and
    // TwirlFor start nothing.
    m_twirling = false;
}

WardrobeCharacter::Slot& WardrobeCharacter::slot(WardrobeRecord::Part part) {
    switch (part) {
        case WardrobeRecord::Part::Bottom:
            return m_bottom;
        case WardrobeRecord::Part::Top:
            return m_top;
        default:
            return m_whole;
    }
}

const WardrobeCharacter::Slot& WardrobeCharacter::slot(WardrobeRecord::Part part) const {
    return const_cast<WardrobeCharacter*>(this)->slot(part);
}

qe::Object* WardrobeCharacter::slotObject(WardrobeRecord::Part part) const {
    switch (part) {
        case WardrobeRecord::Part::Bottom:
            return bottom;
        case WardrobeRecord::Part::Top:
            return top;
        default:
            return whole;
    }
}

// Fills one slot, or empties it for nullopt. The record is stored before the slot object is
// checked, so worn and Wearing report the garment even with nowhere to draw it.
void WardrobeCharacter::dress(WardrobeRecord::Part part, const std::optional<WardrobeRecord>& garment) {
    Slot& s = slot(part);
    qe::Object* at = slotObject(part);
    qe::World* w = world();
    if (s.shown && w) w->destroy(s.shown);
    s.shown = nullptr;
    s.garment = garment;
    if (!at) return;
    stick(s, at);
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
    // Template depths are relative to the slot: on a slot at depth 10 a widget at 2 ends at 12.
    // This runs once per fresh instance, as a second run would add the base again.
    int base = picture ? picture->depth : 0;
    std::function<void(qe::Object*)> lift = [&](qe::Object* o) {
        for (auto* p : o->getAll<qe::PictureWidget>()) p->depth += base;
        for (auto& c : o->children()) lift(c.get());
    };
    lift(s.shown);
    // A spot the template lacks is passed over. A negative patch or button number means none, and
    // clears the picture there.
    auto put = [&](const std::string& name, const std::string& path) {
        if (qe::Object* o = s.shown->find(name))
            if (auto* p = o->get<qe::PictureWidget>()) p->setPicture(path.empty() ? nullptr : pictureAt(w, path));
    };
    put("Patch", garment->patch >= 0 ? "Repair/Patches/" + std::to_string(garment->patch) : "");
    for (const char* b : {"Button1", "Button2"})
        put(b, garment->buttons >= 0 ? "Repair/Buttons/" + std::to_string(garment->buttons) : "");
}

void WardrobeCharacter::stick(Slot& s, qe::Object* at) {
    // The slot's stickers, drawn over the garment (and its buttons and patch), in the frame it
    // is drawn in: one object each, made again when they change.
    qe::World* w = world();
    for (qe::Object* o : s.stickers)
        if (w) w->destroy(o);
    s.stickers.clear();
    if (!s.garment) return;
    auto* picture = at->get<qe::PictureWidget>();
    // On a slot at depth 10 the stickers land at 13, so the template's own widgets must stay
    // within two of the slot's depth to lie beneath them.
    const int depth = (picture ? picture->depth : 0) + kStickerDepth;
    for (size_t i = 0; i < s.garment->stickers.size(); ++i) {
        const Sticker& st = s.garment->stickers[i];
        qe::Object* o = at->createChild("Sticker" + std::to_string(i + 1));
        o->setLocalPosition({st.at.x, st.at.y, 0});
        auto* p = o->add<qe::PictureWidget>();
        p->picture = pictureAt(w, stickerPicture(st.kind));
        p->size = {2 * Sticker::kRadius, 2 * Sticker::kRadius};
        p->depth = depth;
        s.stickers.push_back(o);
    }
}

// Redraws the stickers without going through dress, so no twirl starts. The new record goes in
// first because stick reads its list from the slot.
void WardrobeCharacter::Restick(const WardrobeRecord& garment) {
    for (auto part : {WardrobeRecord::Part::Bottom, WardrobeRecord::Part::Top, WardrobeRecord::Part::Whole}) {
        Slot& s = slot(part);
        if (!s.garment || s.garment->id != garment.id) continue;
        s.garment = garment;
        if (qe::Object* at = slotObject(part)) stick(s, at);
    }
}

// Taking a garment off leaves m_lastWorn alone; the search over the slots turns a stale id into
// nullptr. After top 5, bottom 6 and TakeOff(6) the answer is nullptr, although 5 is still worn.
// The pointer leads into a slot, so do not keep it past the next dress.
const WardrobeRecord* WardrobeCharacter::lastWorn() const {
    if (!m_lastWorn) return nullptr;
    for (const Slot* s : {&m_bottom, &m_top, &m_whole})
        if (s->garment && s->garment->id == *m_lastWorn) return &*s->garment;
    return nullptr;
}

std::vector<const WardrobeRecord*> WardrobeCharacter::worn() const {
    // In front first: a whole garment, then the bottom (over a tucked-in top), then the top.
    std::vector<const WardrobeRecord*> out;
    for (const Slot* s : {&m_whole, &m_bottom, &m_top})
        if (s->garment) out.push_back(&*s->garment);
    return out;
}

const WardrobeRecord* WardrobeCharacter::garmentAt(qe::Vec2 framePoint) const {
    for (const WardrobeRecord* g : worn()) {
        const GarmentOutline* outline = outlineOf(g->key());
        if (outline && insideOutline(*outline, framePoint)) return g;
    }
    return nullptr;
}

qe::Vec2 WardrobeCharacter::toFrame(qe::Vec2 canvasPoint) const {
    return object()->worldMatrix().inverse().apply(canvasPoint);
}

qe::Vec2 WardrobeCharacter::toCanvas(qe::Vec2 framePoint) const {
    return object()->worldMatrix().apply(framePoint);
}

// A twirl changes the horizontal scale alone, so taking the vertical one keeps sticker sizes
// steady in mid-turn.
float WardrobeCharacter::frameScale() const {
    return std::fabs(object()->worldMatrix().d);
}

void WardrobeCharacter::Wear(const WardrobeRecord& garment) {
    WardrobeRecord::Part part = garment.part();
    // A whole garment is never worn together with a top or a bottom, and this is where that rule
    // is kept.
    if (part == WardrobeRecord::Part::Whole) {
        dress(WardrobeRecord::Part::Top, std::nullopt);
        dress(WardrobeRecord::Part::Bottom, std::nullopt);
    } else {
        dress(WardrobeRecord::Part::Whole, std::nullopt);
    }
    dress(part, garment);
    m_lastWorn = garment.id;
    // Changing clothes in mid-twirl lets the running turn finish; two twirls at once would both
    // write the scale and position.
    if (!m_twirling) startSequence(Twirl(twirlSeconds));
}

void WardrobeCharacter::TwirlFor(float seconds) {
    if (!m_twirling) startSequence(Twirl(seconds));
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

qe::Task WardrobeCharacter::Twirl(float seconds) {
    // A turn on the spot (the picture narrows to its edge and comes round mirrored, then back)
    // with a little hop.
    m_twirling = true;
    qe::Object* self = object();
    const qe::Vec3 rest = m_restPosition;
    const qe::Vec3 scale = m_restScale;
    const double start = world()->time();
    for (;;) {
        float t = float((world()->time() - start) / seconds);
        if (t >= 1) break;
        // Progress comes from the world's clock, so the length does not depend on the frame rate.
        // The cosine is 1 at t = 0, edge-on at 0.25, mirrored (-1) at 0.5 and 1 again at the end.
        float turn = std::cos(t * 2 * kPi);
        // Near the edge the scale is held at 0.08 with its sign kept: -0.03 becomes -0.08. A scale
        // of zero would leave the world matrix without the inverse that toFrame needs.
        self->setLocalScale(
            {scale.x * (std::fabs(turn) < 0.08f ? (turn < 0 ? -0.08f : 0.08f) : turn), scale.y, scale.z});
        // The hop is half a sine wave, 26 high at t = 0.5; y grows downwards, so rising is a
        // subtraction.
        self->setLocalPosition({rest.x, rest.y - 26 * std::sin(t * kPi), rest.z});
        co_await nextFrame();
    }
    // The last frame drawn falls short of t = 1, so the exact rest pose is set here.
    self->setLocalScale(scale);
    self->setLocalPosition(rest);
    m_twirling = false;
}
