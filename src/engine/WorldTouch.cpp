// The world's touches: the press and its cancellation, hit tests, and the back key.
#include <algorithm>
#include <exception>

#include "engine/TouchArea.h"
#include "engine/World.h"
#include "engine/WorldParts.h"
#include "platform/Log.h"

namespace qe {

namespace {
// Runs a touch handler; one that fails is written to the log and the touch goes on.
template <class F>
void guardedTouch(Log& log, F&& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        log.error(std::string("a touch handler stopped with an error: ") + ex.what());
    }
}
}  // namespace

// ---------------------------------------------------------------- touches

void World::takeBackKey(Component& owner, std::function<bool()> take) {
    // The life token lets backKeyTaken() find out that the owner is gone without touching the
    // owner.
    m_backKeyTakers.push_back({&owner, owner.lifeToken(), std::move(take)});
}

// Asks the takers from the latest to the earliest and stops at the first that returns true; the
// others do not hear of the key. False means that nobody wanted it.
bool World::backKeyTaken() {
    std::erase_if(m_backKeyTakers, [](const BackKeyTaker& t) { return t.alive.expired(); });
    auto takers = m_backKeyTakers;  // a taker may add others
    for (auto it = takers.rbegin(); it != takers.rend(); ++it) {
        // The token is tested before the owner is touched, since a taker asked earlier in this
        // loop may have destroyed it. An owner that is not live is passed over but keeps its place
        // for later keys.
        if (it->alive.expired() || !it->owner->live() || !it->take) continue;
        try {
            if (it->take()) return true;
        } catch (const std::exception& ex) {
            // A taker that fails has not taken the key, so the next one is asked.
            log().error(std::string("a back key handler stopped with an error: ") + ex.what());
        }
    }
    return false;
}

bool World::isLeftOut(const Object& object) const {
    if (!m_leftOut) return false;
    // A role on the mask leaves out the whole subtree below its object, hence the walk through the
    // parents.
    for (const Object* o = &object; o; o = o->parent())
        if (m_leftOut & roleBit(o->role())) return true;
    return false;
}

// Returns the live area under the point with the highest stacking key, or null. With keys 3, 7 and
// 7 in scene order, the third area wins.
TouchArea* World::hitTest(Vec2 p) const {
    TouchArea* best = nullptr;
    long long bestKey = 0;
    forEachObject([&](Object& o) {
        for (auto& cp : o.components()) {
            auto* t = dynamic_cast<TouchArea*>(cp.get());
            if (!t || !t->live() || !t->contains(p)) continue;
            if (m_leftOut && isLeftOut(o)) continue;
            long long key = t->stackingKey();
            if (!best || key >= bestKey) {  // later in scene order wins a tie
                best = t;
                bestKey = key;
            }
        }
    });
    return best;
}

void World::pressLost() {
    if (!m_pressed) return;
    // The press moves to the lost slot before any handler runs, so a second call finds nothing
    // pressed and does nothing. Inside a touch scope the release is left for later; otherwise it
    // is delivered at once.
    m_lostPress = m_pressed;
    m_lostPressAlive = m_pressed->lifeToken();
    m_pressed = nullptr;
    m_dragging = false;
    if (m_touchScopes == 0) deliverLostPress();
}

void World::deliverLostPress() {
    TouchArea* a = m_lostPress;
    std::weak_ptr<void> alive = std::move(m_lostPressAlive);
    // The slot is emptied before the handlers run, because one of them may lose another press and
    // fill it again.
    m_lostPress = nullptr;
    if (!a || alive.expired() || m_closing) return;
    TouchScope scope(*this);  // a handler that ends another press: that one's release comes after
    // The earlier value is put back at the end, so a nested delivery does not clear the flag for
    // the one around it.
    const bool outer = m_cancelling;
    m_cancelling = true;
    auto guarded = [this](auto&& fn) { guardedTouch(log(), fn); };
    // The third value sets this release apart from that of an ordinary Up, which does not pass it.
    EventArgs args{a->object(), false, true};
    // The object's components that heard the press (switched on; the object itself may be hidden).
    auto& comps = a->object()->components();
    // The list belongs to the object, so the token is checked before each round reads it again: a
    // handler may have destroyed both.
    for (size_t i = 0; i < comps.size() && !alive.expired(); ++i) {
        Component* c = comps[i].get();
        if (!c->m_destroyed && (c->m_enabled || c == a)) guarded([c] { c->onPointerPress(false); });
    }
    // The same order as in an ordinary Up, components first, then onPress and onRelease, but no
    // click follows.
    if (!alive.expired()) guarded([&] { a->onPress.fire(args); });
    if (!alive.expired()) guarded([&] { a->onRelease.fire(args); });
    m_cancelling = outer;
}

void World::dispatchPointer(const PointerEvent& e) {
    TouchScope scope(*this);
    auto tellObject = [](TouchArea* area, auto&& fn) {
        Object* o = area->object();
        auto& comps = o->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            // The pressed area is told even when it has been switched off since, so it still hears
            // the end of a press whose start it heard.
            if (c->live() || c == area) fn(c);
        }
    };
    auto guarded = [this](auto&& fn) { guardedTouch(log(), fn); };
    switch (e.type) {
        case PointerEvent::Type::Down: {
            m_pressed = hitTest(e.position);
            m_pressStart = m_lastPointer = e.position;
            m_dragging = false;
            if (TouchArea* a = m_pressed) {
                EventArgs args{a->object(), true};
                auto token = a->lifeToken();
                guarded([&] { tellObject(a, [](Component* c) { c->onPointerPress(true); }); });
                // The token comes first: once it has expired, the area itself must not be read.
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onPress.fire(args); });
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onDown.fire(args); });
            }
            break;
        }
        case PointerEvent::Type::Move: {
            // The step since the last event, not since the press: from (100, 100) to (103, 104) it
            // is (3, 4).
            Vec2 delta = e.position - m_lastPointer;
            m_lastPointer = e.position;
            TouchArea* a = m_pressed;
            if (!a || a->destroyed()) break;
            guarded([&] { tellObject(a, [&](Component* c) { c->onPointerMove(delta); }); });
            // Measured in a straight line from where the press began. Once set it stays set, so a
            // finger that returns to its start does not make a tap.
            if (!m_dragging && (e.position - m_pressStart).length() > kDragThreshold) m_dragging = true;
            // A move handler may have lost the press through pressLost(), which clears m_pressed;
            // no drag is reported then.
            if (m_dragging && m_pressed == a && !a->destroyed())
                guarded([&] { a->onDrag.fire(EventArgs{a->object(), true}); });
            break;
        }
        case PointerEvent::Type::Up: {
            m_lastPointer = e.position;
            TouchArea* a = m_pressed;
            // Cleared before the handlers run, so a pressLost() from one of them cannot send a
            // second release for the same press.
            m_pressed = nullptr;
            if (!a || a->destroyed()) break;
            auto token = a->lifeToken();
            EventArgs args{a->object(), false};
            guarded([&] { tellObject(a, [](Component* c) { c->onPointerPress(false); }); });
            if (token.expired() || a->destroyed()) break;
            // onPress fires at both ends of a press; its listeners tell them apart by the second
            // value of the arguments, true on Down and false here.
            guarded([&] { a->onPress.fire(args); });
            if (token.expired() || a->destroyed()) break;
            guarded([&] { a->onRelease.fire(args); });
            if (token.expired() || a->destroyed()) break;
            // A tap is a press and release without a drag, even when the control moved under
            // the finger meanwhile (a popup still growing in, a pulsing button).
            if (!m_dragging && a->live()) {
                guarded([&] { tellObject(a, [](Component* c) { c->onPointerClick(); }); });
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onClick.fire(args); });
            }
            m_dragging = false;
            break;
        }
        case PointerEvent::Type::Cancel:
            // Cleared here as well, since pressLost() returns early when nothing is pressed.
            m_dragging = false;
            pressLost();  // its release is heard when this dispatch is over
            break;
    }
}

}  // namespace qe
