#include "engine/World.h"

#include <algorithm>
#include <exception>

#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Widget.h"
#include "platform/Log.h"

namespace qe {

World* World::s_current = nullptr;

namespace {
Log& fallbackLog() {
    static Log log;  // only for worlds built without services (unit tests)
    return log;
}
}  // namespace

World::World(Services services) : m_services(services) {}

World::~World() {
    while (!m_roots.empty()) destroyNow(m_roots.back().get());
    m_sequences.clear();
    if (s_current == this) s_current = nullptr;
}

Log& World::log() { return m_services.log ? *m_services.log : fallbackLog(); }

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
    raw->m_activeInHierarchy = false;
    raw->enterWorld(this);
    bool parentActive = parent ? parent->activeInHierarchy() : true;
    if (parentActive && raw->activeSelf()) objectActivationChanged(raw, true);
    return raw;
}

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

void World::objectActivationChanged(Object* o, bool nowActive) {
    if (o->m_activeInHierarchy == nowActive) return;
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
        for (size_t i = 0; i < o->m_children.size(); ++i) objectActivationChanged(o->m_children[i].get(), false);
        for (size_t i = 0; i < o->m_components.size(); ++i) goDead(o->m_components[i].get());
        killSequencesOf(o);
        if (m_pressed && m_pressed->object() == o) m_pressed = nullptr;
    }
}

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
    if (!c->m_started) m_pendingStart.push_back(c);
}

void World::goDead(Component* c) {
    if (!c->m_liveNotified) return;
    c->m_liveNotified = false;
    c->onDisable();
}

void World::destroy(Object* object) {
    if (!object || object->m_destroyed) return;
    object->m_destroyed = true;
    m_pendingDestroy.push_back(object);
}

void World::destroy(Component* component) {
    if (!component || component->m_destroyed) return;
    m_pendingComponentDestroy.push_back(component);
    goDead(component);
    component->m_destroyed = true;
}

void World::destroyNow(Object* object) {
    if (!object) return;
    object->m_destroyed = true;
    finishDestroy(object);
}

void World::finishDestroy(Object* o) {
    if (o->m_activeInHierarchy) objectActivationChanged(o, false);
    forget(o);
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

// Runs the destruction callbacks of a subtree and drops every reference the world holds to it.
void World::forget(Object* o) {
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
        std::replace(m_components.begin(), m_components.end(), c, static_cast<Component*>(nullptr));
        std::replace(m_pendingStart.begin(), m_pendingStart.end(), c, static_cast<Component*>(nullptr));
        std::replace(m_pendingComponentDestroy.begin(), m_pendingComponentDestroy.end(), c,
                     static_cast<Component*>(nullptr));
        if (m_pressed == c) m_pressed = nullptr;
        for (auto& s : m_sequences)
            if (s->owner == c) {
                s->killed = true;
                s->owner = nullptr;
                if (!s->running) s->task.reset();
            }
    }
    std::replace(m_pendingDestroy.begin(), m_pendingDestroy.end(), o, static_cast<Object*>(nullptr));
    o->m_world = nullptr;
}

void World::unloadScene() {
    std::vector<Object*> doomed;
    for (auto& r : m_roots)
        if (!r->survivesLoads()) doomed.push_back(r.get());
    for (auto* o : doomed) destroyNow(o);
}

// ---------------------------------------------------------------- look-ups

void World::forEachObject(const std::function<void(Object&)>& fn, bool includeInactive) const {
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
    forEachObject([&](Object& o) {
        if (!found && o.name() == name) found = &o;
    }, includeInactive);
    return found;
}

Object* World::findByPath(std::string_view suffix) const {
    Object* found = nullptr;
    forEachObject([&](Object& o) {
        if (found) return;
        std::string p = o.path();
        if (p == suffix || (p.size() > suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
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

int World::countWithTag(std::string_view tag) const { return int(findAllWithTag(tag).size()); }

// ---------------------------------------------------------------- sequences

void World::startSequence(Component* owner, Task task) {
    if (!task.valid()) return;
    if (!owner || !owner->object() || !owner->object()->activeInHierarchy() || owner->destroyed()) {
        log().warning("a timed sequence was started on a hidden object and does not run");
        return;
    }
    auto s = std::make_unique<Sequence>();
    s->owner = owner;
    s->task = std::move(task);
    Sequence* raw = s.get();
    m_sequences.push_back(std::move(s));
    resume(*raw);  // the first step runs at once
}

void World::invoke(Component* owner, double seconds, std::function<void()> call) {
    if (!owner || !owner->object() || !owner->object()->activeInHierarchy() || owner->destroyed()) {
        log().warning("a delayed call was scheduled on a hidden object and does not run");
        return;
    }
    auto s = std::make_unique<Sequence>();
    s->owner = owner;
    s->call = std::move(call);
    s->until = m_time + seconds;
    s->frame = m_frame;  // never runs in the frame that scheduled it
    m_sequences.push_back(std::move(s));
}

void World::stopSequences(Component* owner) {
    for (auto& s : m_sequences)
        if (s->owner == owner) {
            s->killed = true;
            if (!s->running) s->task.reset();
        }
}

void World::killSequencesOf(Object* o) {
    for (auto& s : m_sequences)
        if (s->owner && s->owner->object() == o && !s->killed) {
            s->killed = true;
            if (!s->running) s->task.reset();
        }
}

size_t World::sequenceCount() const {
    size_t n = 0;
    for (auto& s : m_sequences)
        if (!s->killed) ++n;
    return n;
}

void World::resume(Sequence& s) {
    auto h = s.task.handle();
    s.running = true;
    h.resume();
    s.running = false;
    auto& p = h.promise();
    p.waitFrame = m_frame;
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            log().error(std::string("a timed sequence stopped with an error: ") + e.what());
        } catch (...) {
            log().error("a timed sequence stopped with an unknown error");
        }
        s.killed = true;
    }
    if (h.done()) s.killed = true;
    if (s.killed) s.task.reset();
}

void World::runSequences() {
    size_t n = m_sequences.size();
    for (size_t i = 0; i < n && i < m_sequences.size(); ++i) {
        Sequence& s = *m_sequences[i];
        if (s.killed) continue;
        if (s.call) {
            if (s.frame < m_frame && m_time >= s.until) {
                s.killed = true;
                auto call = std::move(s.call);
                try {
                    call();
                } catch (const std::exception& e) {
                    log().error(std::string("a delayed call stopped with an error: ") + e.what());
                }
            }
            continue;
        }
        auto& p = s.task.handle().promise();
        bool ready = false;
        switch (p.waitKind) {
            case WaitKind::Seconds: ready = p.waitFrame < m_frame && m_time >= p.waitUntil; break;
            case WaitKind::NextFrame: ready = p.waitFrame < m_frame; break;
            case WaitKind::None: ready = true; break;
            case WaitKind::EndOfFrame: ready = false; break;
        }
        if (ready) resume(s);
    }
}

bool World::hasEndOfFrameWaiters() const {
    for (auto& s : m_sequences)
        if (!s->killed && !s->call && s->task.valid() && s->task.handle().promise().waitKind == WaitKind::EndOfFrame)
            return true;
    return false;
}

// ---------------------------------------------------------------- frame

void World::frame(double seconds) {
    World* previous = s_current;
    s_current = this;
    ++m_frame;
    double dt = m_paused ? 0.0 : seconds;
    m_unscaledTime += dt;
    m_deltaTime = float(dt * m_timeScale);
    m_time += dt * m_timeScale;

    m_backThisFrame = m_backQueued;
    m_backQueued = false;
    while (!m_pointerQueue.empty()) {
        PointerEvent e = m_pointerQueue.front();
        m_pointerQueue.pop_front();
        dispatchPointer(e);
    }

    runStarts();
    m_fixedAccumulator += dt * m_timeScale;
    int steps = 0;
    while (m_fixedAccumulator >= kFixedStep - 1e-9 && steps < kMaxStepsPerFrame) {
        physicsStep();
        m_fixedAccumulator -= kFixedStep;
        ++steps;
    }
    if (steps == kMaxStepsPerFrame && m_fixedAccumulator > kFixedStep) m_fixedAccumulator = kFixedStep;

    runStarts();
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
        Sequence& s = *m_sequences[i];
        if (s.killed || s.call || !s.task.valid()) continue;
        auto& p = s.task.handle().promise();
        if (p.waitKind == WaitKind::EndOfFrame && p.waitFrame <= m_frame) {
            p.waitKind = WaitKind::None;
            resume(s);
            // A step that waits for the end of the frame again waits for the next frame's end.
            if (!s.killed && s.task.valid()) s.task.handle().promise().waitFrame = m_frame + 1;
        }
    }
    // Destruction requested during the frame.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        auto objects = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (Object* o : objects)
            if (o) finishDestroy(o);
        auto comps = std::move(m_pendingComponentDestroy);
        m_pendingComponentDestroy.clear();
        for (Component* c : comps) {
            if (!c) continue;
            Object* o = c->object();
            if (c->m_awoken) {
                c->m_awoken = false;
                c->onDestroy();
            }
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
    }
    // Compact the bookkeeping.
    m_components.erase(std::remove(m_components.begin(), m_components.end(), nullptr), m_components.end());
    m_sequences.erase(std::remove_if(m_sequences.begin(), m_sequences.end(),
                                     [](const std::unique_ptr<Sequence>& s) { return s->killed && !s->running; }),
                      m_sequences.end());
}

void World::runStarts() {
    while (!m_pendingStart.empty()) {
        auto batch = std::move(m_pendingStart);
        m_pendingStart.clear();
        for (Component* c : batch) {
            if (!c || c->m_started || !c->live()) continue;
            c->m_started = true;
            c->start();
        }
    }
}

// ---------------------------------------------------------------- physics

void World::registerTrigger(TriggerArea* area) {
    if (std::find(m_triggers.begin(), m_triggers.end(), area) == m_triggers.end()) m_triggers.push_back(area);
}

void World::unregisterTrigger(TriggerArea* area) {
    auto it = std::find(m_triggers.begin(), m_triggers.end(), area);
    if (it == m_triggers.end()) return;
    m_triggers.erase(it);
    endContactsOf(area);
}

namespace {
void deliver(Object* o, TriggerArea& other, int kind) {
    if (!o) return;
    auto& comps = o->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->live()) continue;
        if (kind == 0) c->onTriggerEnter(other);
        else if (kind == 1) c->onTriggerStay(other);
        else c->onTriggerExit(other);
    }
}
}  // namespace

void World::endContactsOf(TriggerArea* area) {
    for (size_t i = 0; i < m_contacts.size();) {
        Contact c = m_contacts[i];
        if (c.a == area || c.b == area) {
            m_contacts.erase(m_contacts.begin() + long(i));
            deliver(c.a->object(), *c.b, 2);
            deliver(c.b->object(), *c.a, 2);
        } else {
            ++i;
        }
    }
}

void World::physicsStep() {
    ++m_physicsStep;
    size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (c && c->m_started && c->live()) c->fixedUpdate();
    }
    auto areas = m_triggers;  // handlers may switch areas on or off
    auto registered = [this](TriggerArea* t) {
        return std::find(m_triggers.begin(), m_triggers.end(), t) != m_triggers.end();
    };
    for (size_t i = 0; i < areas.size(); ++i) {
        for (size_t j = i + 1; j < areas.size(); ++j) {
            TriggerArea* a = areas[i];
            TriggerArea* b = areas[j];
            if (!registered(a) || !registered(b)) continue;
            if (a->object() == b->object()) continue;
            if (!a->overlaps(*b)) continue;
            auto it = std::find_if(m_contacts.begin(), m_contacts.end(), [&](const Contact& c) {
                return (c.a == a && c.b == b) || (c.a == b && c.b == a);
            });
            if (it == m_contacts.end()) {
                m_contacts.push_back({a, b, m_physicsStep});
                deliver(a->object(), *b, 0);
                if (registered(a) && registered(b)) deliver(b->object(), *a, 0);
            } else {
                it->step = m_physicsStep;
                deliver(a->object(), *b, 1);
                if (registered(a) && registered(b)) deliver(b->object(), *a, 1);
            }
        }
    }
    for (size_t i = 0; i < m_contacts.size();) {
        Contact c = m_contacts[i];
        if (c.step != m_physicsStep) {
            m_contacts.erase(m_contacts.begin() + long(i));
            deliver(c.a->object(), *c.b, 2);
            deliver(c.b->object(), *c.a, 2);
        } else {
            ++i;
        }
    }
}

// ---------------------------------------------------------------- touches

TouchArea* World::hitTest(Vec2 p) const {
    TouchArea* best = nullptr;
    long long bestKey = 0;
    forEachObject([&](Object& o) {
        for (auto& cp : o.components()) {
            auto* t = dynamic_cast<TouchArea*>(cp.get());
            if (!t || !t->live() || !t->contains(p)) continue;
            long long key = t->stackingKey();
            if (!best || key >= bestKey) {  // later in scene order wins a tie
                best = t;
                bestKey = key;
            }
        }
    });
    return best;
}

void World::dispatchPointer(const PointerEvent& e) {
    auto tellObject = [](TouchArea* area, auto&& fn) {
        Object* o = area->object();
        auto& comps = o->components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (c->live() || c == area) fn(c);
        }
    };
    auto guarded = [this](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            log().error(std::string("a touch handler stopped with an error: ") + ex.what());
        }
    };
    switch (e.type) {
        case PointerEvent::Type::Down: {
            m_pressed = hitTest(e.position);
            m_pressStart = m_lastPointer = e.position;
            m_dragging = false;
            if (TouchArea* a = m_pressed) {
                EventArgs args{a->object(), true};
                auto token = a->lifeToken();
                guarded([&] { tellObject(a, [](Component* c) { c->onPointerPress(true); }); });
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onPress.fire(args); });
            }
            break;
        }
        case PointerEvent::Type::Move: {
            Vec2 delta = e.position - m_lastPointer;
            m_lastPointer = e.position;
            TouchArea* a = m_pressed;
            if (!a || a->destroyed()) break;
            guarded([&] { tellObject(a, [&](Component* c) { c->onPointerMove(delta); }); });
            if (!m_dragging && (e.position - m_pressStart).length() > kDragThreshold) m_dragging = true;
            if (m_dragging && m_pressed == a && !a->destroyed())
                guarded([&] { a->onDrag.fire(EventArgs{a->object(), true}); });
            break;
        }
        case PointerEvent::Type::Up: {
            m_lastPointer = e.position;
            TouchArea* a = m_pressed;
            m_pressed = nullptr;
            if (!a || a->destroyed()) break;
            auto token = a->lifeToken();
            EventArgs args{a->object(), false};
            guarded([&] { tellObject(a, [](Component* c) { c->onPointerPress(false); }); });
            if (token.expired() || a->destroyed()) break;
            guarded([&] { a->onPress.fire(args); });
            if (token.expired() || a->destroyed()) break;
            guarded([&] { a->onRelease.fire(args); });
            if (token.expired() || a->destroyed()) break;
            if (!m_dragging && a->live() && a->contains(e.position)) {
                guarded([&] { tellObject(a, [](Component* c) { c->onPointerClick(); }); });
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onClick.fire(args); });
            }
            m_dragging = false;
            break;
        }
    }
}

// ---------------------------------------------------------------- drawing

void World::collectDrawables(std::vector<DrawItem>& out) const {
    out.clear();
    struct Frame {
        const Object* o;
        Affine parent;
        float alpha;
    };
    std::vector<Frame> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back({it->get(), Affine{}, 1.0f});
    size_t order = 0;
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        const Object* o = f.o;
        if (!o->m_activeInHierarchy || o->m_destroyed) continue;
        Affine m = f.parent * o->localMatrix();
        float alpha = f.alpha * o->groupAlpha();
        for (auto& cp : o->components()) {
            auto* w = dynamic_cast<Widget*>(cp.get());
            if (w && w->live()) out.push_back({w, m, alpha, order++});
        }
        for (auto it = o->m_children.rbegin(); it != o->m_children.rend(); ++it) stack.push_back({it->get(), m, alpha});
    }
    std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.widget->renderQueue(), qb = b.widget->renderQueue();
        if (qa != qb) return qa < qb;
        return a.widget->depth < b.widget->depth;
    });
}

void World::draw(Video& video) const {
    std::vector<DrawItem> items;
    collectDrawables(items);
    for (auto& it : items) it.widget->draw(video, it.transform, it.alpha);
}

}  // namespace qe
