#include "engine/Event.h"

#include "engine/Component.h"

namespace qe {

void Event::bind(Component* target, Invoker invoker, std::string description) {
    m_bindings.push_back({target, target->lifeToken(), std::move(invoker), std::move(description)});
}

void Event::fire(const EventArgs& args) const {
    // Copy first: a handler may destroy the control that raised the event.
    auto bindings = m_bindings;
    auto listeners = m_listeners;
    for (auto& b : bindings) {
        if (b.alive.expired() || b.target->destroyed()) continue;
        b.invoker(*b.target, args);
    }
    for (auto& l : listeners) l(args);
}

}  // namespace qe
