#include "engine/World.h"

#include <algorithm>
#include <exception>
#include <utility>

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

// While an activation change or a touch dispatch is in progress, a press that ends waits for its
// cancelled release until the outermost one is over: the handlers then meet a settled scene.
struct World::TouchScope {
    World& world;
    explicit TouchScope(World& w) : world(w) { ++world.m_touchScopes; }
    ~TouchScope() {
        if (--world.m_touchScopes == 0 && world.m_lostPress) world.deliverLostPress();
    }
    TouchScope(const TouchScope&) = delete;
    TouchScope& operator=(const TouchScope&) = delete;
};

World::World(Services services) : m_services(services) {}

World::~World() {
    m_closing = true;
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
        for (size_t i = 0; i < o->m_children.size(); ++i) objectActivationChanged(o->m_children[i].get(), false);
        for (size_t i = 0; i < o->m_components.size(); ++i) goDead(o->m_components[i].get());
        killSequencesOf(o);
        if (m_pressed && m_pressed->object() == o) pressLost();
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
    if (component == m_pressed) pressLost();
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
            s->owner = nullptr;
            kill(*s);
        }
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

bool World::ownerGone(const Component* owner) {
    if (!owner || owner->m_destroyed || !owner->m_object || !owner->m_object->m_activeInHierarchy) return true;
    for (const Object* o = owner->m_object; o; o = o->m_parent)
        if (o->m_destroyed) return true;
    return false;
}

void World::kill(Sequence& s) {
    s.killed = true;
    if (!s.running) s.task.reset();
}

namespace {
// Game time is a sum of frame steps; a wait that ends exactly on a frame must not slip to the
// next one by a rounding error of that sum.
constexpr double kTimeTolerance = 1e-7;
}  // namespace

void World::runSequences() {
    size_t n = m_sequences.size();
    for (size_t i = 0; i < n && i < m_sequences.size(); ++i) {
        Sequence& s = *m_sequences[i];
        if (s.killed) continue;
        // Destroyed during this frame (the object goes at its end): no further step runs.
        if (ownerGone(s.owner)) {
            kill(s);
            continue;
        }
        if (s.call) {
            if (s.frame < m_frame && m_time + kTimeTolerance >= s.until) {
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
            case WaitKind::Seconds: ready = p.waitFrame < m_frame && m_time + kTimeTolerance >= p.waitUntil; break;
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

    m_backThisFrame = m_backQueued && !backKeyTaken();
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
            if (ownerGone(s.owner)) {
                kill(s);
                continue;
            }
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
    ++m_triggersRemoved;
    endContactsOf(area);
}

namespace {
enum class ContactKind { Enter, Stay, Exit };

void deliver(Object* o, TriggerArea& other, ContactKind kind) {
    if (!o) return;
    auto& comps = o->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->live()) continue;
        switch (kind) {
            case ContactKind::Enter: c->onTriggerEnter(other); break;
            case ContactKind::Stay: c->onTriggerStay(other); break;
            case ContactKind::Exit: c->onTriggerExit(other); break;
        }
    }
}
}  // namespace

size_t World::findContact(const TriggerArea* a, const TriggerArea* b) const {
    for (size_t i = 0; i < m_contacts.size(); ++i) {
        const Contact& c = m_contacts[i];
        if ((c.a == a && c.b == b) || (c.a == b && c.b == a)) return i;
    }
    return m_contacts.size();
}

// Tells both sides that a contact (already taken off the list) is over. The second side only
// hears the end of a contact whose start it heard.
void World::endContact(const Contact& c) {
    deliver(c.a->object(), *c.b, ContactKind::Exit);
    if (c.heardByB) deliver(c.b->object(), *c.a, ContactKind::Exit);
}

void World::endContactsOf(TriggerArea* area) {
    for (size_t i = 0; i < m_contacts.size();) {
        Contact c = m_contacts[i];
        if (c.a == area || c.b == area) {
            m_contacts.erase(m_contacts.begin() + long(i));
            ++m_contactsEnded;
            endContact(c);
            i = 0;  // a handler may have ended others: look again from the start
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

    // Overlaps are decided on the areas and positions at the start of the step; an area that a
    // handler switches off during the step takes no further part in it.
    m_stepAreas = m_triggers;
    m_stepShapes.clear();
    for (TriggerArea* t : m_stepAreas) m_stepShapes.push_back(t->shape());
    const uint64_t removedAtStart = m_triggersRemoved;
    auto registered = [this, removedAtStart](TriggerArea* t) {
        return m_triggersRemoved == removedAtStart ||
               std::find(m_triggers.begin(), m_triggers.end(), t) != m_triggers.end();
    };

    for (size_t i = 0; i < m_stepAreas.size(); ++i) {
        for (size_t j = i + 1; j < m_stepAreas.size(); ++j) {
            TriggerArea* a = m_stepAreas[i];
            TriggerArea* b = m_stepAreas[j];
            if (!TriggerArea::overlaps(m_stepShapes[i], m_stepShapes[j])) continue;
            if (!registered(a) || !registered(b)) continue;
            if (a->object() == b->object()) continue;

            size_t k = findContact(a, b);
            bool starts = k == m_contacts.size();
            if (starts) m_contacts.push_back({a, b, m_physicsStep, false});
            else m_contacts[k].step = m_physicsStep;
            // Handlers may end contacts (by switching areas off); then the index is looked up again.
            uint64_t ended = m_contactsEnded;
            auto current = [&]() -> Contact* {
                if (m_contactsEnded != ended) {
                    k = findContact(a, b);
                    ended = m_contactsEnded;
                }
                return k < m_contacts.size() ? &m_contacts[k] : nullptr;
            };
            if (starts) {
                deliver(a->object(), *b, ContactKind::Enter);
                if (Contact* c = current()) {
                    c->heardByB = true;
                    deliver(b->object(), *a, ContactKind::Enter);
                }
            }
            // Every step of an overlap is a contact step, the first one included.
            if (current()) deliver(a->object(), *b, ContactKind::Stay);
            if (current()) deliver(b->object(), *a, ContactKind::Stay);
        }
    }

    std::vector<Contact> over;
    for (size_t i = 0; i < m_contacts.size();) {
        if (m_contacts[i].step != m_physicsStep) {
            over.push_back(m_contacts[i]);
            m_contacts.erase(m_contacts.begin() + long(i));
            ++m_contactsEnded;
        } else {
            ++i;
        }
    }
    for (const Contact& c : over) endContact(c);
}

// ---------------------------------------------------------------- touches

void World::takeBackKey(Component& owner, std::function<bool()> take) {
    m_backKeyTakers.push_back({&owner, owner.lifeToken(), std::move(take)});
}

bool World::backKeyTaken() {
    std::erase_if(m_backKeyTakers, [](const BackKeyTaker& t) { return t.alive.expired(); });
    auto takers = m_backKeyTakers;  // a taker may add others
    for (auto it = takers.rbegin(); it != takers.rend(); ++it) {
        if (it->alive.expired() || !it->owner->live() || !it->take) continue;
        try {
            if (it->take()) return true;
        } catch (const std::exception& ex) {
            log().error(std::string("a back key handler stopped with an error: ") + ex.what());
        }
    }
    return false;
}

bool World::isLeftOut(const Object& object) const {
    if (!m_leftOut) return false;
    for (const Object* o = &object; o; o = o->parent())
        if (m_leftOut & roleBit(o->role())) return true;
    return false;
}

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
    m_lostPress = m_pressed;
    m_lostPressAlive = m_pressed->lifeToken();
    m_pressed = nullptr;
    m_dragging = false;
    if (m_touchScopes == 0) deliverLostPress();
}

void World::deliverLostPress() {
    TouchArea* a = m_lostPress;
    std::weak_ptr<void> alive = std::move(m_lostPressAlive);
    m_lostPress = nullptr;
    if (!a || alive.expired() || m_closing) return;
    TouchScope scope(*this);  // a handler that ends another press: that one's release comes after
    const bool outer = m_cancelling;
    m_cancelling = true;
    auto guarded = [this](auto&& fn) { guardedTouch(log(), fn); };
    EventArgs args{a->object(), false, true};
    // The object's components that heard the press (switched on; the object itself may be hidden).
    auto& comps = a->object()->components();
    for (size_t i = 0; i < comps.size() && !alive.expired(); ++i) {
        Component* c = comps[i].get();
        if (!c->m_destroyed && (c->m_enabled || c == a)) guarded([c] { c->onPointerPress(false); });
    }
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
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onPress.fire(args); });
                if (!token.expired() && !a->destroyed()) guarded([&] { a->onDown.fire(args); });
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
            // A tap is a press and release without a drag, even when the control moved under
            // the finger meanwhile (a popup still growing in, a pulsing button).
            if (!m_dragging && a->live()) {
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
    std::vector<const Object*> roots;
    roots.reserve(m_roots.size());
    for (auto& r : m_roots) roots.push_back(r.get());
    RenderList::collect(roots, out, m_leftOut);
}

void World::draw(Video& video) const {
    std::vector<DrawItem> items;
    collectDrawables(items);
    RenderList::draw(video, items);
}

}  // namespace qe
