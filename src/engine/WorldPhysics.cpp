// The world's physics: trigger areas, their contacts and the fixed step.
#include <algorithm>

#include "engine/TriggerArea.h"
#include "engine/World.h"
#include "engine/WorldParts.h"

namespace qe {

// ---------------------------------------------------------------- physics

void World::registerTrigger(TriggerArea* area) {
    if (std::find(m_triggers.begin(), m_triggers.end(), area) == m_triggers.end()) m_triggers.push_back(area);
}

void World::unregisterTrigger(TriggerArea* area) {
    auto it = std::find(m_triggers.begin(), m_triggers.end(), area);
    if (it == m_triggers.end()) return;
    m_triggers.erase(it);
    ++m_triggersRemoved;
    std::erase_if(m_step->passed, [area](const auto& p) { return p.first == area; });
    endContactsOf(area);
}

namespace {
bool sameShape(const TriggerArea::Shape& a, const TriggerArea::Shape& b) {
    return a.box.minX == b.box.minX && a.box.minY == b.box.minY && a.box.maxX == b.box.maxX &&
           a.box.maxY == b.box.maxY && a.center.x == b.center.x && a.center.y == b.center.y && a.radius == b.radius;
}

enum class ContactKind { Enter, Stay, Exit };

void deliver(Object* o, TriggerArea& other, ContactKind kind) {
    if (!o) return;
    auto& comps = o->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->live()) continue;
        switch (kind) {
            case ContactKind::Enter:
                c->onTriggerEnter(other);
                break;
            case ContactKind::Stay:
                c->onTriggerStay(other);
                break;
            case ContactKind::Exit:
                c->onTriggerExit(other);
                break;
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

void World::notePassedShapes() {
    auto& passed = m_step->passed;
    for (TriggerArea* t : m_triggers) {
        const TriggerArea::Shape shape = t->shape();
        // Unmoved since the step before, or since its last noted place: nothing new to note.
        auto last = std::find_if(passed.rbegin(), passed.rend(), [t](const auto& p) { return p.first == t; });
        if (last != passed.rend()) {
            if (sameShape(last->second, shape)) continue;
        } else {
            auto at = std::find(m_step->areas.begin(), m_step->areas.end(), t);
            if (at != m_step->areas.end() && sameShape(m_step->shapes[size_t(at - m_step->areas.begin())], shape))
                continue;
        }
        if (passed.size() >= StepScratch::kPassedLimit) passed.erase(passed.begin());
        passed.emplace_back(t, shape);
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
    m_step->areas = m_triggers;
    m_step->shapes.clear();
    for (TriggerArea* t : m_step->areas) m_step->shapes.push_back(t->shape());
    // The places a finger took the areas through since the last step, by area.
    std::vector<std::vector<TriggerArea::Shape>> passedBy(m_step->areas.size());
    for (const auto& [area, shape] : m_step->passed) {
        auto at = std::find(m_step->areas.begin(), m_step->areas.end(), area);
        if (at != m_step->areas.end()) passedBy[size_t(at - m_step->areas.begin())].push_back(shape);
    }
    m_step->passed.clear();
    auto touching = [&](size_t i, size_t j) {
        const auto& shapes = m_step->shapes;
        if (TriggerArea::overlaps(shapes[i], shapes[j])) return true;
        for (const auto& s : passedBy[i])
            if (TriggerArea::overlaps(s, shapes[j])) return true;
        for (const auto& s : passedBy[j])
            if (TriggerArea::overlaps(shapes[i], s)) return true;
        return false;
    };
    const uint64_t removedAtStart = m_triggersRemoved;
    auto registered = [this, removedAtStart](TriggerArea* t) {
        return m_triggersRemoved == removedAtStart ||
               std::find(m_triggers.begin(), m_triggers.end(), t) != m_triggers.end();
    };

    for (size_t i = 0; i < m_step->areas.size(); ++i) {
        for (size_t j = i + 1; j < m_step->areas.size(); ++j) {
            TriggerArea* a = m_step->areas[i];
            TriggerArea* b = m_step->areas[j];
            if (!touching(i, j)) continue;
            if (!registered(a) || !registered(b)) continue;
            if (a->object() == b->object()) continue;

            size_t k = findContact(a, b);
            bool starts = k == m_contacts.size();
            if (starts)
                m_contacts.push_back({a, b, m_physicsStep, false});
            else
                m_contacts[k].step = m_physicsStep;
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

}  // namespace qe
