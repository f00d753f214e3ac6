#pragma once
// A reference from a component's field to a component that may wait for its layout (see
// FieldCodec<LaterRef<T>> in engine/FieldCodecs.h for how a layout writes one).
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/Object.h"

namespace qe {

class LayoutLibrary;

// The prototype of a layout, compiled now if it was not. Throws LayoutError.
Object* prototypeOf(LayoutLibrary& library, const std::string& layout);
[[noreturn]] void laterComponentMissing(const std::string& layout, const char* typeName);

// A component reference whose layout may wait: {"layout": "Name"} stands for the component on the
// root of that layout's prototype, compiled the first time get() is called (a screen among many that
// a run may never show), and the path of an object of this layout for its component, found at once.
template <class T>
class LaterRef {
public:
    LaterRef() = default;
    LaterRef(LayoutLibrary* library, std::string layout) : m_library(library), m_layout(std::move(layout)) {}
    explicit LaterRef(T* component) : m_component(component) {}

    // The component, its layout compiled now if it was not: a layout with a fault throws its
    // LayoutError (every call, until the file is mended).
    T* get() const {
        if (!m_component && m_library) {
            T* found = prototypeOf(*m_library, m_layout)->template get<T>();
            if (!found) laterComponentMissing(m_layout, typeid(T).name());
            m_component = found;
        }
        return m_component;
    }
    // The component is there without compiling anything.
    bool ready() const { return m_component || !m_library; }
    // The layout's name ("" for a reference to an object of this layout).
    const std::string& layout() const { return m_layout; }

private:
    LayoutLibrary* m_library = nullptr;
    std::string m_layout;
    mutable T* m_component = nullptr;
};

}  // namespace qe
