/*
 * Passes a component's requests for sequences, delayed calls and waits to the world its object
 * sits in. Without a world, sequences and delayed calls are dropped, and waits count from zero.
 */
#include "engine/Component.h"

#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/World.h"
#include "platform/Log.h"

namespace qe {

World* Component::world() const {
    return m_object ? m_object->world() : nullptr;
}

void Component::logError(std::string_view what) const {
    World* w = world() ? world() : World::current();
    if (!w) return;
    const std::string_view who = typeName();
    w->log().error(who.empty() ? std::string(what) : std::string(who) + ": " + std::string(what));
}

bool Component::live() const {
    // The component's own switch is not enough: a hidden parent or a destroyed object also makes
    // it not live.
    return m_enabled && !m_destroyed && m_object && m_object->activeInHierarchy() && !m_object->destroyed();
}

void Component::setEnabled(bool enabled) {
    // Setting the same value again returns here, so the world hears only of real changes.
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (auto* w = world()) w->componentEnabledChanged(this);
}

void Component::startSequence(Task task) {
    if (auto* w = world()) w->startSequence(this, std::move(task));
}

void Component::invoke(float seconds, std::function<void()> call) {
    if (auto* w = world()) w->invoke(this, seconds, std::move(call));
}

void Component::stopSequences() {
    if (auto* w = world()) w->stopSequences(this);
}

WaitSeconds Component::wait(double seconds) const {
    World* w = world();
    // Holds an absolute end time: at world time 12, a wait of 0.5 gives 12.5.
    return {(w ? w->time() : 0.0) + seconds};
}

WaitNextFrame Component::nextFrame() const {
    World* w = world();
    return {w ? w->frameCount() : 0};
}

WaitEndOfFrame Component::endOfFrame() const {
    World* w = world();
    return {w ? w->frameCount() : 0};
}

}  // namespace qe
