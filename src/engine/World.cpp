/*
 * Owns the object tree and runs its life: objects and components come in, wake, start, update and
 * are destroyed here. Activation changes call awake() and onEnable() at once, while start() waits
 * in m_pendingStart for the next runStarts(). Destruction asked for through destroy() is queued
 * and finished in endFrame(), so a caller runs frame(), draws if it wants to, then runs
 * endFrame(). The component list holds raw pointers: an entry that goes away is set to null and
 * taken out only in endFrame(), which keeps walks by index valid during the frame.
 */
#include "engine/World.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/RenderList.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Widget.h"
#include "engine/WorldParts.h"
#include "platform/Log.h"

namespace qe {

World* World::s_current = nullptr;

namespace {
Log& fallbackLog() {
    static Log log;  // only for worlds built without services (unit tests)
    return log;
}
}  // namespace

World::World(Services services) : m_services(services), m_step(std::make_unique<StepScratch>()) {}

World::~World() {
    // Objects go before the sequences, so their last callbacks still meet a whole world. The loop
    // runs until no root is left, which takes in roots that those callbacks add.
    m_closing = true;
    while (!m_roots.empty()) destroyNow(m_roots.back().get());
    m_sequences.clear();
    if (s_current == this) s_current = nullptr;
}

Log& World::log() {
    return m_services.log ? *m_services.log : fallbackLog();
}

// ---------------------------------------------------------------- objects

Object* World::createObject(std::string name, Object* parent) {
    return adopt(std::make_unique<Object>(std::move(name)), parent);
}

Object* World::adopt(std::unique_ptr<Object> tree, Object* parent) {
    if (!tree) return nullptr;
    Object* raw = tree.get();
    if (parent) {
        raw->m_parent = parent;
        parent->m_children.push_back(std::move(tree));
    } else {
        raw->m_parent = nullptr;
        m_roots.push_back(std::move(tree));
    }
    // Cleared so that objectActivationChanged() does not return early: the tree enters the world
    // inactive, then wakes as a whole if it and its parent are active.
    raw->m_activeInHierarchy = false;
    raw->enterWorld(this);
    bool parentActive = parent ? parent->activeInHierarchy() : true;
    if (parentActive && raw->activeSelf()) objectActivationChanged(raw, true);
    return raw;
}

// In an active object the component wakes at once; in an inactive one awake() is left to
// objectActivationChanged(). The conditions are read again after awake(), which may disable or
// destroy the component or hide its object.
void World::onComponentAdded(Component* c) {
    m_components.push_back(c);
    Object* o = c->object();
    if (o && o->activeInHierarchy()) {
        if (!c->m_awoken) {
            c->m_awoken = true;
            c->awake();
        }
        if (c->m_enabled && !c->m_destroyed && o->activeInHierarchy()) goLive(c);
    }
}

// Switching on goes from the object down to its children; switching off takes the children first.
// The new state is stored before the callbacks run, so one that flips it back is noticed by the
// checks in the loops. Those go by index because callbacks may add components or children.
void World::objectActivationChanged(Object* o, bool nowActive) {
    if (o->m_activeInHierarchy == nowActive) return;
    TouchScope scope(*this);
    if (nowActive && o->m_deferred) {
        // Its content comes in once, still switched off, and then wakes with the object as if it
        // had always been there.
        const DeferredContent* content = std::exchange(o->m_deferred, nullptr);
        content->fill(*o);
    }
    o->m_activeInHierarchy = nowActive;
    if (nowActive) {
        // Awake every component of the object first, then switch them on.
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (!c->m_awoken && !c->m_destroyed) {
                c->m_awoken = true;
                c->awake();
                if (!o->m_activeInHierarchy) return;  // awake() hid its own object
            }
        }
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            if (c->m_enabled && !c->m_destroyed && o->m_activeInHierarchy) goLive(c);
        }
        for (size_t i = 0; i < o->m_children.size(); ++i) {
            Object* ch = o->m_children[i].get();
            if (ch->m_activeSelf && o->m_activeInHierarchy) objectActivationChanged(ch, true);
        }
    } else {
        // A child that is already inactive returns at once from the call, so it needs no test
        // here.
        for (size_t i = 0; i < o->m_children.size(); ++i) objectActivationChanged(o->m_children[i].get(), false);
        for (size_t i = 0; i < o->m_components.size(); ++i) goDead(o->m_components[i].get());
        killSequencesOf(o);
        if (m_pressed && m_pressed->object() == o) pressLost();
    }
}

// Under an inactive object nothing runs now; m_enabled is read when the object is switched on.
void World::componentEnabledChanged(Component* c) {
    Object* o = c->object();
    if (!o || !o->activeInHierarchy() || c->m_destroyed) return;
    if (c->m_enabled) {
        if (!c->m_awoken) {
            c->m_awoken = true;
            c->awake();
        }
        goLive(c);
    } else {
        goDead(c);
    }
}

void World::goLive(Component* c) {
    if (c->m_liveNotified) return;
    c->m_liveNotified = true;
    c->onEnable();
    // A component switched off and on again before its start is queued twice; runStarts() skips
    // the second entry by m_started.
    if (!c->m_started) m_pendingStart.push_back(c);
}

void World::goDead(Component* c) {
    if (!c->m_liveNotified) return;
    c->m_liveNotified = false;
    c->onDisable();
}

// Only marks and queues: the callbacks come in endFrame(), but forEachObject() skips the object
// and all below it from now on.
void World::destroy(Object* object) {
    if (!object || object->m_destroyed) return;
    object->m_destroyed = true;
    m_pendingDestroy.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->m_destroyed) return;
    if (component == m_pressed) pressLost();
    m_pendingComponentDestroy.push_back(component);
    // onDisable() runs now, before m_destroyed is set; onDestroy() and the deletion wait for
    // endFrame() or for the end of the whole object.
    goDead(component);
    component->m_destroyed = true;
}

void World::destroyNow(Object* object) {
    if (!object) return;
    object->m_destroyed = true;
    finishDestroy(object);
}

// The order matters: the tree is switched off while still in the world, forget() then clears
// m_world, and dropForgotten() recognises stale entries by reading that through the objects, so it
// has to run before `owned` frees them.
void World::finishDestroy(Object* o) {
    if (o->m_activeInHierarchy) objectActivationChanged(o, false);
    forget(o);
    dropForgotten();
    std::unique_ptr<Object> owned;
    if (o->m_parent) {
        owned = o->detachFromParent();
    } else {
        for (auto it = m_roots.begin(); it != m_roots.end(); ++it)
            if (it->get() == o) {
                owned = std::move(*it);
                m_roots.erase(it);
                break;
            }
    }
    owned.reset();
}

// Runs the destruction callbacks of a subtree and takes it out of the world (its objects no
// longer point at it; dropForgotten() then clears the world's lists in one pass).
void World::forget(Object* o) {
    // Children hear onDestroy() before their parent, and a component that never woke does not hear
    // it.
    for (auto& ch : o->m_children) {
        ch->m_destroyed = true;
        forget(ch.get());
    }
    for (auto& cp : o->m_components) {
        Component* c = cp.get();
        if (c->m_awoken) {
            c->m_awoken = false;  // onDestroy runs once
            c->m_destroyed = true;
            c->onDestroy();
        }
        c->m_destroyed = true;
    }
    o->m_world = nullptr;
}

void World::dropForgotten() {
    auto gone = [this](const Component* c) { return c && c->m_object->m_world != this; };
    for (auto& c : m_components)
        if (gone(c)) c = nullptr;
    for (auto& c : m_pendingStart)
        if (gone(c)) c = nullptr;
    for (auto& c : m_pendingComponentDestroy)
        if (gone(c)) c = nullptr;
    for (auto& p : m_pendingDestroy)
        if (p && p->m_world != this) p = nullptr;
    if (gone(m_pressed)) m_pressed = nullptr;
    if (gone(m_lostPress)) m_lostPress = nullptr;
    for (auto& s : m_sequences)
        if (gone(s->owner)) {
            // A killed sequence that is still running outlives this pass, so it must not keep a
            // pointer to the freed owner.
            s->owner = nullptr;
            kill(*s);
        }
}

void World::unloadScene() {
    // Gathered first, because destroyNow() erases from m_roots.
    std::vector<Object*> doomed;
    for (auto& r : m_roots)
        if (!r->survivesLoads()) doomed.push_back(r.get());
    for (auto* o : doomed) destroyNow(o);
}

// ---------------------------------------------------------------- look-ups

void World::forEachObject(const std::function<void(Object&)>& fn, bool includeInactive) const {
    // Pushing in reverse makes the stack yield scene order, parent before children: roots A and B
    // with C under A give A, C, B. Skipping an object skips its subtree. Children are pushed after
    // fn, so those it adds are visited too, but fn must not free objects still on the stack.
    std::vector<Object*> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (o->m_destroyed) continue;
        if (!includeInactive && !o->m_activeInHierarchy) continue;
        fn(*o);
        for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it) stack.push_back(it->get());
    }
}

Object* World::findByName(std::string_view name, bool includeInactive) const {
    Object* found = nullptr;
    // The walk has no early stop; the test of `found` keeps the first match in scene order.
    forEachObject(
        [&](Object& o) {
            if (!found && o.name() == name) found = &o;
        },
        includeInactive);
    return found;
}

Object* World::findByPath(std::string_view suffix) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        if (found) return;
        std::string p = o.path();
        // The suffix must begin at a path step: "Slots/0" matches "Board/Slots/0" but not
        // "Board/MySlots/0".
        if (p == suffix ||
            (p.size() > suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
             p[p.size() - suffix.size() - 1] == '/'))
            found = &o;
    });
    return found;
}

Object* World::findWithTag(std::string_view tag) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        if (!found && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    forEachObject([&](Object& o) {
        if (o.tag() == tag) out.push_back(&o);
    });
    return out;
}

int World::countWithTag(std::string_view tag) const {
    return int(findAllWithTag(tag).size());
}

// ---------------------------------------------------------------- frame

float World::decorationPace() const {
    // With rest asked for, 9.9 untouched seconds give 1, 10 give 0.5 and 30 give 0.
    if (!m_decorationsRest || m_untouched < kDecorationsSlowAfter) return 1.0f;
    return m_untouched < kDecorationsStillAfter ? 0.5f : 0.0f;
}

void World::frame(double seconds) {
    World* previous = s_current;
    // Current for the length of the frame; if no world was current before, this one stays so
    // afterwards.
    s_current = this;
    ++m_frame;
    // A pause stops the unscaled time too, but touches, starts and updates still run, with a delta
    // of 0.
    double dt = m_paused ? 0.0 : seconds;
    m_unscaledTime += dt;
    m_deltaTime = float(dt * m_timeScale);
    m_time += dt * m_timeScale;

    // Counts unscaled seconds, so slow motion does not put off the rest of decorations.
    m_untouched = m_backQueued ? 0.0 : m_untouched + dt;
    m_backThisFrame = m_backQueued && !backKeyTaken();
    m_backQueued = false;
    while (!m_pointerQueue.empty()) {
        PointerEvent e = m_pointerQueue.front();
        m_pointerQueue.pop_front();
        if (e.type == PointerEvent::Type::Down) m_untouched = 0;
        dispatchPointer(e);
        if (e.type == PointerEvent::Type::Move && m_pressed) notePassedShapes();
    }

    // Whatever the touches made live starts before physics meets it; the second call below does
    // the same for what physics made live, ahead of update().
    runStarts();
    m_fixedAccumulator += dt * m_timeScale;
    int steps = 0;
    // From an empty accumulator, 0.05 s runs two steps and carries 0.01 s over. The 1e-9 keeps
    // rounding from putting off a step that is due.
    while (m_fixedAccumulator >= kFixedStep - 1e-9 && steps < kMaxStepsPerFrame) {
        physicsStep();
        m_fixedAccumulator -= kFixedStep;
        ++steps;
    }
    // After a 1 s frame at normal speed, 8 steps use 0.16 s and the other 0.84 s is cut to 0.02 s,
    // so a long stall does not load the following frames with catch-up steps.
    if (steps == kMaxStepsPerFrame && m_fixedAccumulator > kFixedStep) m_fixedAccumulator = kFixedStep;

    runStarts();
    // The count is fixed here, so components added during the updates wait for the next frame.
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_started && c->live()) c->update(m_deltaTime);
    }
    runSequences();
    if (previous) s_current = previous;
}

void World::endFrame() {
    // End-of-frame waiters: the frame has been drawn when the caller gets here.
    size_t n = m_sequences.size();
    for (size_t i = 0; i < n && i < m_sequences.size(); ++i) {
        // The reference stays good if a resumed sequence starts others: the vector may move its
        // pointers, not the Sequence itself.
        Sequence& s = *m_sequences[i];
        if (s.killed || s.call || !s.task.valid()) continue;
        auto& p = s.task.handle().promise();
        if (p.waitKind == WaitKind::EndOfFrame && p.waitFrame <= m_frame) {
            if (ownerGone(s.owner)) {
                kill(s);
                continue;
            }
            // Cleared before resuming, so that a wait found afterwards is a new one.
            p.waitKind = WaitKind::None;
            resume(s);
            // A step that waits for the end of the frame again waits for the next frame's end.
            if (!s.killed && s.task.valid()) {
                auto& next = s.task.handle().promise();
                if (next.waitKind == WaitKind::EndOfFrame) next.waitFrame = m_frame + 1;
            }
        }
    }
    // Destruction requested during the frame. The queues are walked by index: finishing an
    // object clears the entries of its descendants, and onDestroy may queue more.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        for (size_t i = 0; i < m_pendingDestroy.size(); ++i) {
            Object* o = m_pendingDestroy[i];
            m_pendingDestroy[i] = nullptr;
            if (o) finishDestroy(o);
        }
        m_pendingDestroy.clear();
        for (size_t i = 0; i < m_pendingComponentDestroy.size(); ++i) {
            Component* c = m_pendingComponentDestroy[i];
            m_pendingComponentDestroy[i] = nullptr;
            if (!c) continue;
            Object* o = c->object();
            if (c->m_awoken) {
                c->m_awoken = false;
                c->onDestroy();
            }
            // Every list has to let go of the component before the erase below frees it.
            std::replace(m_components.begin(), m_components.end(), c, static_cast<Component*>(nullptr));
            std::replace(m_pendingStart.begin(), m_pendingStart.end(), c, static_cast<Component*>(nullptr));
            if (m_pressed == c) m_pressed = nullptr;
            stopSequences(c);
            for (auto& s : m_sequences)
                if (s->owner == c) s->owner = nullptr;
            auto& list = o->m_components;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
        m_pendingComponentDestroy.clear();
    }
    // Compact the bookkeeping.
    m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
    m_pendingStart.erase(std::remove(m_pendingStart.begin(), m_pendingStart.end(), nullptr), m_pendingStart.end());
    // A killed sequence still marked as running stays until a later endFrame() finds it stopped.
    m_sequences.erase(std::remove_if(m_sequences.begin(), m_sequences.end(),
                                     [](const std::unique_ptr<Sequence>& s) { return s->killed && !s->running; }),
                      m_sequences.end());
}

void World::runStarts() {
    while (!m_pendingStart.empty()) {
        // The batch is moved out because start() may bring more components to life; they land in
        // the emptied list and the outer loop takes them in the same call.
        auto batch = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (Component* c : batch) {
            // One that is not live now just leaves the queue; goLive() queues it again when it is
            // switched back on.
            if (!c || c->m_started || !c->live()) continue;
            c->m_started = true;
            c->start();
        }
    }
}

// ---------------------------------------------------------------- drawing

void World::collectDrawables(std::vector<DrawItem>& out) const {
    std::vector<const Object*> roots;
    roots.reserve(m_roots.size());
    for (auto& r : m_roots) roots.push_back(r.get());
    // Gets the roots in scene order, and the left-out roles so that their subtrees can be passed
    // over.
    RenderList::collect(roots, out, m_leftOut);
}

void World::draw(Video& video) const {
    std::vector<DrawItem> items;
    collectDrawables(items);
    RenderList::draw(video, items);
}

}  // namespace qe
