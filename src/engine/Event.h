#pragma once
// Events of the toolkit's controls (click, press, drag) and their bindings to named handlers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qe {

class Component;
class Object;

struct EventArgs {
    Object* sender = nullptr;  // the control that raised the event
    bool pressed = false;      // for press events: down (true) or up (false)
    // For the up of a press and for a release: the finger did not lift; the press ended because
    // the control's object was hidden or destroyed under it (no click follows).
    bool cancelled = false;
};

class Event {
public:
    using Invoker = std::function<void(Component&, const EventArgs&)>;

    // A handler of a component, as bound in a layout.
    void bind(Component* target, Invoker invoker, std::string description);
    // A plain listener from code.
    void listen(std::function<void(const EventArgs&)> fn) { m_listeners.push_back(std::move(fn)); }
    void fire(const EventArgs& args) const;
    bool empty() const { return m_bindings.empty() && m_listeners.empty(); }
    size_t bindingCount() const { return m_bindings.size(); }
    const std::string& description(size_t i) const { return m_bindings[i].description; }

private:
    struct Binding {
        Component* target;
        std::weak_ptr<void> alive;
        Invoker invoker;
        std::string description;
    };
    std::vector<Binding> m_bindings;
    std::vector<std::function<void(const EventArgs&)>> m_listeners;
};

}  // namespace qe
