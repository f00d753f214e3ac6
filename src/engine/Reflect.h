/*
 * Builds the table through which layouts reach C++ components by name. TypeRegistry::add() creates
 * a TypeInfo, indexes it by name and by C++ type, then lets the type's describe() fill it through
 * a TypeBuilder. A field works in two stages: its compiler turns JSON into a setter, and the
 * setter can then be run on one component after another. Bases must be registered before the types
 * that inherit from them, because inherits() copies their entries.
 */
#pragma once
// Component types known by name, with the fields a layout may set and the handlers it may bind.
//
//     // in screens/menu/MenuScreenTypes.cpp, the registration file of MainMenuPanel's folder
//     void MainMenuPanel::describe(qe::TypeBuilder<MainMenuPanel>& t) {
//         t.inherits<BasePanel>();
//         t.field("soundOn", &MainMenuPanel::soundOn);
//         t.handler("OnPlayButtonClicked", &MainMenuPanel::OnPlayButtonClicked);
//     }
//     registry.add<MainMenuPanel>("MainMenuPanel");
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectFwd.h"

namespace qe {

class Object;
class TypeRegistry;
struct CompileContext;

// A layout that cannot be loaded. what() names the file and the JSON path.
class LayoutError : public std::runtime_error {
public:
    // An empty path is shown as "/" in what(), while jsonPath() still returns it empty.
    LayoutError(const std::string& file, const std::string& jsonPath, const std::string& message)
        : std::runtime_error("layout error in " + file + " at " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message),
          m_file(file),
          m_jsonPath(jsonPath),
          m_message(message) {}
    const std::string& file() const { return m_file; }
    const std::string& jsonPath() const { return m_jsonPath; }
    const std::string& message() const { return m_message; }

private:
    std::string m_file, m_jsonPath, m_message;
};

// The objects of one copy of a layout, by node index, while its fields are being filled.
struct InstanceContext {
    std::vector<Object*> objects;
};

using FieldSetter = std::function<void(Component&, InstanceContext&)>;
using FieldCompiler = std::function<FieldSetter(const nlohmann::json&, CompileContext&)>;

// Which argument the bound method takes: Object gets the event's sender, Bool its pressed flag,
// Int the number handed to `call` beside the event.
enum class HandlerParam { None, Object, Bool, Int };

struct HandlerInfo {
    HandlerParam param = HandlerParam::None;
    // Casts the component without a check, so it must be an instance of the class whose method was
    // bound.
    std::function<void(Component&, const EventArgs&, int)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract bases
    std::function<bool(const Component*)> isInstance;
    // Points at an entry owned by the registry, so it must not outlive the registry. Stays null
    // unless describe() calls inherits().
    const TypeInfo* base = nullptr;
    std::unordered_map<std::string, FieldCompiler> fields;
    std::unordered_map<std::string, HandlerInfo> handlers;

    // A type counts as its own descendant. The walk follows the `base` links, not the C++ class
    // tree, so a base that was not named through inherits() is not found.
    bool isA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
    // No walk up the bases is needed, since inherits() has copied their entries into this map. An
    // unknown name gives null.
    const FieldCompiler* field(const std::string& n) const {
        auto it = fields.find(n);
        return it == fields.end() ? nullptr : &it->second;
    }
    const HandlerInfo* handler(const std::string& n) const {
        auto it = handlers.find(n);
        return it == handlers.end() ? nullptr : &it->second;
    }
};

// Field value codecs. Each one turns a JSON value into a setter for a member of type M.
template <class M, class Enable = void>
struct FieldCodec;  // specialised in Layout.h

// Writes straight into the TypeInfo it was given and returns itself for chaining. It holds
// references, and add() keeps it on the stack, so describe() must not store it.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeRegistry& registry, TypeInfo& info) : m_registry(registry), m_info(info) {}

    template <class B>
    TypeBuilder& inherits();

    // C is deduced apart from T because a pointer to an inherited member has the base class in its
    // type, even when written through the derived class.
    template <class C, class M>
    TypeBuilder& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to this component or one of its bases");
        // Assignment replaces an entry of the same name, so a type's own field wins over one
        // copied from its base.
        m_info.fields[name] = [member](const nlohmann::json& value, CompileContext& ctx) -> FieldSetter {
            // The JSON is read once here; the setter below keeps the result and applies it to each
            // component it is given, which must be a C.
            auto inner = FieldCodec<M>::compile(value, ctx);
            return [member, inner](Component& c, InstanceContext& inst) { inner(static_cast<C&>(c).*member, inst); };
        };
        return *this;
    }

    template <class C>
    TypeBuilder& handler(const char* name, void (C::*fn)()) {
        m_info.handlers[name] = {HandlerParam::None,
                                 [fn](Component& c, const EventArgs&, int) { (static_cast<C&>(c).*fn)(); }};
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const char* name, void (C::*fn)(Object*)) {
        m_info.handlers[name] = {HandlerParam::Object,
                                 [fn](Component& c, const EventArgs& a, int) { (static_cast<C&>(c).*fn)(a.sender); }};
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const char* name, void (C::*fn)(bool)) {
        m_info.handlers[name] = {HandlerParam::Bool,
                                 [fn](Component& c, const EventArgs& a, int) { (static_cast<C&>(c).*fn)(a.pressed); }};
        return *this;
    }
    template <class C>
    TypeBuilder& handler(const char* name, void (C::*fn)(int)) {
        m_info.handlers[name] = {HandlerParam::Int,
                                 [fn](Component& c, const EventArgs&, int arg) { (static_cast<C&>(c).*fn)(arg); }};
        return *this;
    }

private:
    TypeRegistry& m_registry;
    TypeInfo& m_info;
};

class TypeRegistry {
public:
    // Registers a concrete component type (one with a default constructor) or an abstract base.
    template <class T>
    TypeInfo& add(const std::string& name) {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        // An abstract type, or one without a default constructor, keeps `create` empty; test it
        // before calling, since an empty std::function throws.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->create = [] { return std::unique_ptr<Component>(new T()); };
        // True for derived classes too, and false for null; nameOf() has to pick the closest match
        // itself.
        info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        TypeInfo& ref = *info;
        // The maps hold plain pointers to the TypeInfo, which stays at its address when `info` is
        // moved into m_types.
        m_byName[name] = info.get();
        m_byType[std::type_index(typeid(T))] = info.get();
        m_types.push_back(std::move(info));
        TypeBuilder<T> builder(*this, ref);
        // A class that merely inherits describe() is skipped here: the base's version takes a
        // TypeBuilder of the base, which does not fit. Such a class gets no fields, handlers or
        // base link until it declares its own.
        if constexpr (requires { T::describe(builder); }) T::describe(builder);
        return ref;
    }

    const TypeInfo* find(std::string_view name) const {
        auto it = m_byName.find(std::string(name));
        return it == m_byName.end() ? nullptr : it->second;
    }
    template <class T>
    const TypeInfo* of() const {
        auto it = m_byType.find(std::type_index(typeid(T)));
        return it == m_byType.end() ? nullptr : it->second;
    }
    // Name of a component's most derived registered type ("" when unregistered).
    std::string nameOf(const Component* c) const {
        const TypeInfo* best = nullptr;
        // If BasePanel and MainMenuPanel both match, MainMenuPanel wins in either order, as its
        // base chain leads to BasePanel. Between matches with no such link the first registered
        // stays.
        for (auto& t : m_types)
            if (t->isInstance(c) && (!best || t->isA(best))) best = t.get();
        return best ? best->name : std::string();
    }

private:
    std::vector<std::unique_ptr<TypeInfo>> m_types;
    std::unordered_map<std::string, TypeInfo*> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
};

// Defined after TypeRegistry because the body calls its of().
template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::inherits() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo* base = m_registry.template of<B>();
    if (!base) throw std::logic_error("register the base component type before " + m_info.name);
    m_info.base = base;
    // emplace() leaves existing names alone, so the type's own entries win whether they were added
    // before or after this call. Entries the base gains later are not carried over.
    for (auto& [k, v] : base->fields) m_info.fields.emplace(k, v);
    for (auto& [k, v] : base->handlers) m_info.handlers.emplace(k, v);
    return *this;
}

}  // namespace qe
