/*
 * Hangs garments side by side on a rail that scrolls, coasts and swings, and lets one be pulled
 * off. Hang matches the wanted garments to the items by id, and Step moves them on each update.
 * The pointer handlers choose a mode (pressed, scrolling or carrying) and gather the drag, which
 * Step then turns into offset and speed. An item's place is its slot plus a settle distance that
 * shrinks to zero. Indexes such as m_carried hold just until the next Hang, which rebuilds the
 * list.
 */
#include "screens/wardrobe/WardrobeRail.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "services/WardrobeThumbnail.h"

namespace {
constexpr float kMaxSwing = 18;           // degrees
constexpr float kSwingPerSpeed = 0.014f;  // degrees per canvas pixel per second
constexpr float kSwingDamping = 5.5f;
constexpr float kBumpSpeed = 140;   // the slowest rail that still bumps audibly at an end
constexpr int kCarriedDepth = 300;  // a carried garment goes over the bin and the stage
// Half the canvas width, so onScreen uses it both as the centre and as the reach to either side.
constexpr float kCanvasCentre = 640;

void setDepths(qe::Object* o, int add) {
    for (auto* w : o->getAll<qe::PictureWidget>()) w->depth += add;
    for (auto& c : o->children()) setDepths(c.get(), add);
}
}  // namespace

std::vector<WardrobeRail::ItemPicture> WardrobeRail::itemPictures(const WardrobeRecord& garment) const {
    std::vector<ItemPicture> out;
    out.push_back({"Hanger", "Wardrobe/Hanger", {0, 34}, {150, 76}, qe::Color::white(), 20});
    GarmentLook look = garmentLook(garment);
    // The smaller ratio fits the whole look into the box with its proportions kept. A look of 320
    // by 240 in a box of 160 by 180 gives min(0.5, 0.75) = 0.5, so it is drawn at 160 by 120; a
    // small look is enlarged the same way.
    float s = std::min(garmentBox.x / look.size.x, garmentBox.y / look.size.y);
    int depth = 21;
    for (size_t i = 0; i < look.layers.size(); ++i) {
        const GarmentLayer& layer = look.layers[i];
        const qe::Vec2 at = i == 0 ? qe::Vec2{0, 0} : layer.position * s;
        out.push_back({i == 0 ? "Garment" : layer.name, layer.picture, qe::Vec2{0, garmentY} + at, layer.size * s,
                       layer.tint, depth++});
    }
    return out;
}

// Relies on the order of itemPictures: the picture named "Garment" comes before its layers, which
// become its children. Their places are given from the item, so the body's place is taken off:
// with the body at y 100, a layer at y 120 gets local y 20.
qe::Object* WardrobeRail::makeItem(const WardrobeRecord& garment) {
    qe::World* w = world();
    qe::AssetLoader* assets = w ? w->services().assets : nullptr;
    auto item = std::make_unique<qe::Object>("item");
    qe::Object* body = nullptr;  // the garment's own picture, its buttons, patch and stickers under it
    for (const ItemPicture& p : itemPictures(garment)) {
        const bool layer = body != nullptr;
        qe::Object* at = layer ? body->createChild(p.name) : item->createChild(p.name);
        const qe::Vec2 local = layer ? p.at - body->localPosition().xy() : p.at;
        at->setLocalPosition({local.x, local.y, 0});
        auto* widget = at->add<qe::PictureWidget>();
        widget->picture = assets ? assets->picture(p.path) : nullptr;
        widget->size = p.size;
        widget->tint = p.tint;
        widget->depth = p.depth;
        if (p.name == "Garment") body = at;
    }
    return object()->adoptChild(std::move(item));
}

// One spacing beyond each edge still counts, so a garment is there before it slides into view.
// With a spacing of 160, canvas x from -160 to 1440 passes.
bool WardrobeRail::onScreen(float x, float railCanvasX) const {
    return std::fabs(x + railCanvasX - kCanvasCentre) < kCanvasCentre + spacing;
}

void WardrobeRail::comingGarments(const std::vector<const WardrobeRecord*>& newestFirst,
                                  std::vector<qe::ComingPicture>& out) const {
    qe::World* w = world() ? world() : qe::World::current();
    qe::AssetLoader* assets = w ? w->services().assets : nullptr;
    if (!assets) return;
    // Not yet shown, the rail's place is taken within its screen, whose centre is the canvas's.
    const float railX = world() ? object()->worldPosition().x : kCanvasCentre + object()->worldPosition().x;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const float x = firstX + float(i) * spacing;
        // Places grow to the right, so the first one out of view ends the search.
        if (!onScreen(x, railX)) break;
        for (const ItemPicture& p : itemPictures(*newestFirst[i])) {
            qe::ComingPicture c;
            c.picture = assets->picture(p.path);
            c.size = p.size;
            c.tint = p.tint;
            c.under = object();
            c.local = qe::Affine::trs({x + p.at.x, p.at.y}, 0, {1, 1});
            out.push_back(c);
        }
    }
}

void WardrobeRail::Hang(const std::vector<const WardrobeRecord*>& newestFirst) {
    std::unordered_map<int64_t, Item> old;
    std::unordered_map<int64_t, float> oldX;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Noted with the old offset and the unfinished settle, so this is where the garment is
        // now, even in the middle of a glide.
        oldX[m_items[i].id] = slotX(i) + m_items[i].settle;
        old[m_items[i].id] = m_items[i];
    }
    // A garment being carried goes back onto its hanger first (the finger lets go of it).
    if (m_carried >= 0 && size_t(m_carried) < m_items.size()) lift(size_t(m_carried), false);
    m_items.clear();
    // These are indexes into the list just emptied, so they must not outlive it. A scroll under
    // way goes on.
    m_carried = m_pressedItem = -1;
    if (m_mode == Mode::Carrying || m_mode == Mode::Pressed) m_mode = Mode::Idle;
    for (const WardrobeRecord* g : newestFirst) {
        Item it;
        if (auto f = old.find(g->id); f != old.end()) {
            it = f->second;
            old.erase(f);
        } else {
            it.id = g->id;
            it.object = makeItem(*g);
            // The fraction of id * 0.618 spreads the stiffness between 51 and 69, so neighbours do
            // not swing in step: id 1 gives about 62 and id 2 about 55. The same id gives the same
            // value.
            it.stiffness = 60 * (0.85f + 0.3f * std::fmod(float(g->id) * 0.618f, 1.0f));
        }
        m_items.push_back(it);
    }
    for (auto& [id, gone] : old)
        if (world()) world()->destroy(gone.object);
    // A shorter list may no longer reach this far. The offset is put right before the settles
    // below, which are measured from the new slots.
    m_offset = std::clamp(m_offset, minOffset(), 0.0f);
    for (size_t i = 0; i < m_items.size(); ++i) {
        auto f = oldX.find(m_items[i].id);
        // A garment that moves from x 360 to a slot at 200 starts with a settle of 160, so it
        // stays put and then glides over. A new one appears in its slot.
        m_items[i].settle = f == oldX.end() ? 0.0f : f->second - slotX(i);
    }
    rename();
    // With no time passing this just sets places and visibility, so the new list is right before
    // the next frame.
    Step(0);
}

void WardrobeRail::Redraw(const WardrobeRecord& garment) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& it = m_items[i];
        if (it.id != garment.id || int(i) == m_carried) continue;
        qe::Object* fresh = makeItem(garment);
        // The new object takes over place, tilt and visibility, so the swing goes on without a
        // jump.
        fresh->setLocalPosition(it.object->localPosition());
        fresh->setLocalRotation(it.object->localRotation());
        fresh->setActive(it.object->activeSelf());
        it.object->setName("Redrawn");  // gone at the end of the frame, never a target meanwhile
        it.object->setActive(false);
        if (world()) world()->destroy(it.object);
        it.object = fresh;
    }
    rename();
}

void WardrobeRail::rename() {
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i].object->setName(std::to_string(i + 1));
}

// The furthest left the rail may scroll. With lastX - firstX = 1000 and a spacing of 160, ten
// garments span 1440 and give -440; three span 320 and give 0, so the rail stays put.
float WardrobeRail::minOffset() const {
    float content = m_items.empty() ? 0.0f : float(m_items.size() - 1) * spacing;
    return std::min(0.0f, (lastX - firstX) - content);
}

qe::Vec2 WardrobeRail::toLocal(qe::Vec2 canvasPoint) const {
    return canvasPoint - object()->worldPosition();
}

int WardrobeRail::itemAt(qe::Vec2 canvasPoint) const {
    qe::Vec2 p = toLocal(canvasPoint);
    for (size_t i = 0; i < m_items.size(); ++i) {
        // The settle is counted in, so a gliding garment is hit where it is drawn.
        float x = slotX(i) + m_items[i].settle;
        if (std::fabs(p.x - x) <= spacing / 2 && p.y >= -20 && p.y <= garmentY + garmentBox.y / 2 + 10) return int(i);
    }
    return -1;
}

// Depths are added to, not set, so each lift up needs exactly one lift down.
void WardrobeRail::lift(size_t index, bool up) {
    Item& it = m_items[index];
    setDepths(it.object, up ? kCarriedDepth : -kCarriedDepth);
    if (qe::Object* hanger = it.object->find("Hanger")) hanger->setActive(!up);
}

void WardrobeRail::onPointerPress(bool pressed) {
    qe::World* w = world();
    if (!w) return;
    if (pressed) {
        m_pressAt = w->pointerPosition();
        m_pressedItem = itemAt(m_pressAt);
        m_mode = Mode::Pressed;
        m_velocity = 0;  // a finger on a moving rail catches it
        m_frameDrag = 0;
        m_dragMoved = false;
        return;
    }
    if (m_mode == Mode::Carrying && m_carried >= 0) {
        size_t index = size_t(m_carried);
        // The id is read before onDrop, which may rebuild the list; the index is trusted
        // afterwards only if it still leads to this id.
        int64_t id = m_items[index].id;
        qe::Vec2 at = w->pointerPosition();
        m_mode = Mode::Idle;
        bool taken = onDrop && onDrop(id, at);
        // Not taken: back onto its hanger (the screen may have hung the rail anew meanwhile).
        if (!taken && index < m_items.size() && m_items[index].id == id) {
            lift(index, false);
            qe::Vec3 p = m_items[index].object->localPosition();
            m_items[index].settle = p.x - slotX(index);
            // The further it was let go from its slot, the more it swings: 200 pixels give 10
            // degrees, and 400 would give 20 but are held at 18.
            m_items[index].angle = std::clamp((p.x - slotX(index)) * 0.05f, -kMaxSwing, kMaxSwing);
            m_carried = -1;
        }
        m_carried = -1;
        return;
    }
    m_mode = Mode::Idle;
}

void WardrobeRail::onPointerMove(qe::Vec2 delta) {
    qe::World* w = world();
    if (!w) return;
    qe::Vec2 now = w->pointerPosition();
    if (m_mode == Mode::Pressed) {
        qe::Vec2 moved = now - m_pressAt;
        if (moved.length() <= qe::World::kDragThreshold) return;
        // Pulled down off its hanger: the garment comes along; any other way the rail scrolls.
        if (m_pressedItem >= 0 && moved.y > std::fabs(moved.x)) {
            m_mode = Mode::Carrying;
            m_carried = m_pressedItem;
            lift(size_t(m_carried), true);
            qe::Object* o = m_items[size_t(m_carried)].object;
            // The distance from the garment's origin to the point pressed is kept while carrying,
            // so the garment does not jump to the finger.
            m_grab = toLocal(m_pressAt) - qe::Vec2{o->localPosition().x, o->localPosition().y};
            m_items[size_t(m_carried)].angle = 0;
        } else {
            m_mode = Mode::Scrolling;
            delta = moved;  // the rail takes up the whole way since the press
            if (onSwing) onSwing();
        }
    }
    if (m_mode == Mode::Scrolling) {
        // Several moves can come between two steps, so they add up here until Step uses them.
        m_frameDrag += delta.x;
        m_dragMoved = true;
    } else if (m_mode == Mode::Carrying && m_carried >= 0) {
        qe::Vec2 p = toLocal(now) - m_grab;
        m_items[size_t(m_carried)].object->setLocalPosition({p.x, p.y, 0});
    }
}

void WardrobeRail::onPointerClick() {
    // The garment was found at the press, and the release leaves that index for this click to
    // read.
    if (m_pressedItem >= 0 && size_t(m_pressedItem) < m_items.size()) {
        if (onTap) onTap(m_items[size_t(m_pressedItem)].id);
    } else {
        // A tap between the garments sets the hangers rattling.
        for (auto& it : m_items) it.spin += 60;
        if (onSwing) onSwing();
    }
    m_pressedItem = -1;
}

void WardrobeRail::update(float deltaTime) {
    Step(deltaTime);
}

void WardrobeRail::Step(float dt) {
    float before = m_offset;
    if (m_mode == Mode::Scrolling) {
        m_offset += m_frameDrag;
        if (dt > 0) {
            // Half old speed, half new: at 200, a drag of 10 pixels in 0.02 s (500) gives 350. A
            // finger held still halves the speed each step, so a pause before letting go stops the
            // fling.
            float v = m_frameDrag / dt;
            m_velocity = m_dragMoved ? 0.5f * m_velocity + 0.5f * v : v;
        }
        m_frameDrag = 0;
    } else if (m_mode != Mode::Pressed) {
        m_offset += m_velocity * dt;
        // Exponential decay slows the rail equally over a given time at different frame rates.
        m_velocity *= std::exp(-friction * dt);
        if (std::fabs(m_velocity) < 4) m_velocity = 0;
    }
    float lo = minOffset();
    if (m_offset > 0 || m_offset < lo) {
        float speed = std::fabs(m_velocity);
        m_offset = std::clamp(m_offset, lo, 0.0f);
        if (m_mode != Mode::Scrolling || speed > 0) {
            if (speed > kBumpSpeed && onBump) onBump();
            // the hangers jolt at the stop
            for (auto& it : m_items) it.spin += m_velocity * 0.04f;
            // Cleared after the jolt has used it, so a coasting rail bumps once, not on each step
            // at the stop.
            m_velocity = 0;
        }
    }
    // Measured after the clamp, so a rail pushed against its end does not tilt the hangers. They
    // lean against the movement: 1000 pixels per second gives -14 degrees.
    float railSpeed = dt > 0 ? (m_offset - before) / dt : 0;
    float target = std::clamp(-railSpeed * kSwingPerSpeed, -kMaxSwing, kMaxSwing);
    float glide = 1 - std::exp(-dt * 10);
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& it = m_items[i];
        if (int(i) == m_carried) continue;
        it.settle -= it.settle * glide;
        if (std::fabs(it.settle) < 0.05f) it.settle = 0;
        // A damped spring: stiffness pulls the angle to the target while damping eats the spin.
        // The angle may pass the target's 18 degrees, up to 36, so a jolt can show.
        it.spin += (it.stiffness * (target - it.angle) - kSwingDamping * it.spin) * dt;
        it.angle = std::clamp(it.angle + it.spin * dt, -2 * kMaxSwing, 2 * kMaxSwing);
        float x = slotX(i) + it.settle;
        it.object->setLocalPosition({x, 0, 0});
        it.object->setLocalRotation(qe::Quat::fromZDegrees(it.angle));
        // Only the garments on screen are shown (and so drawn, and their pictures rasterised).
        const bool shown = onScreen(x, object()->worldPosition().x);
        if (it.object->activeSelf() != shown) it.object->setActive(shown);
    }
}
