#pragma once
// Layouts: JSON templates of object trees under data/layouts/, compiled once per run and copied
// cheaply on every show. A layout file looks like
//
//   { "root": { "name": "MainMenu", "position": [0, 0],
//       "components": [ { "type": "MainMenuPanel", "state": "MainMenu", "soundOn": "Sound/On" } ],
//       "children": [ { "name": "PlayButton",
//           "components": [ { "type": "PictureWidget", "picture": "Menu/PlayButton", "size": [240, 240] },
//                           { "type": "TouchArea", "size": [240, 240],
//                             "onClick": "MainMenuPanel.OnPlayButtonClicked" } ] },
//         { "include": "SettingsMenu", "name": "Settings", "position": [560, -300] } ] } }
//
// Object references are paths of names from the layout's root ("Sound/On"; "." is the node itself
// with "./Child" below it; "/" starts at the outermost layout when the node came from an include).
// A handler binding "Type.Method" calls the Type component on the nearest object, the node itself
// or above it, that has one; {"target": "path", "call": "Type.Method", "arg": 2} names the object.
// {"layout": "Name"} as the value of a component reference points at the prototype of that layout.
// An object's "role" (Picture, Control, Hint, Ad) says what it is to the player when its components
// do not: a pointing hand is given "Hint", a round next button without a Button "Control", a
// character card that is pressed to choose it "Picture" (see ObjectRole).
//
// {"include": "Garments/Cutting/GirlFrocks1", "deferred": true} puts in a placeholder for a layout
// that a screen holds as one of many hidden choices. The placeholder is named after the last part
// of the include ("GirlFrocks1") or by the node's own "name", is switched off unless the node says
// "active": true, and takes the node's tag, role, position, rotation, scale and alpha. The layout
// itself is read, and its root's components and children come into a copy, only when that copy's
// placeholder is first switched on in the world (a prototype never is), just before they wake; a
// fresh copy of the outer layout starts with the placeholder empty again. References to the
// placeholder work as to any object; references into its content cannot be written from outside.
// A deferred layout is compiled on its own: "/" is its own root and its paths and handlers stay
// inside it. Its root carries only its name (the placeholder's, unless the include names it),
// "active" (the placeholder's own flag rules instead), components and children. One that is
// missing or broken is written to the log with its file, and the placeholder stays empty.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Math.h"
#include "engine/Object.h"
#include "engine/Reflect.h"

namespace qe {

class AssetLoader;
class Audio;
class AudioClip;
class Picture;
class Log;
class LayoutLibrary;
class World;

struct CompiledComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldSetter> setters;
};

struct CompiledNode {
    std::string name;
    std::string tag;
    std::optional<ObjectRole> role;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
    float groupAlpha = 1;
    int parent = -1;
    std::vector<int> children;
    std::vector<CompiledComponent> components;
    const DeferredContent* deferred = nullptr;  // a deferred include: what the placeholder waits for
};

struct CompiledLayout {
    std::string name;
    std::string file;  // as shown in messages: "layouts/MainMenu.json"
    std::vector<CompiledNode> nodes;  // parents before children; node 0 is the root
};

// What a field codec knows while it compiles one value.
struct CompileContext {
    LayoutLibrary& library;
    const TypeRegistry& registry;
    CompiledLayout& layout;
    std::string file;       // file of the value (an included layout has its own)
    std::string jsonPath;   // JSON pointer of the value
    int node = 0;           // node that carries the component
    int scopeRoot = 0;      // root node of the (included) layout the value was written in

    [[noreturn]] void fail(const std::string& message) const { throw LayoutError(file, jsonPath, message); }
    // Node index of an object path, or a layout error.
    int resolvePath(const std::string& path) const;
    CompileContext at(const std::string& key) const {
        CompileContext c = *this;
        c.jsonPath += "/" + key;
        return c;
    }
    AssetLoader* assets() const;
    Audio* audio() const;
};

class LayoutLibrary {
public:
    LayoutLibrary(const TypeRegistry& registry, Log& log, std::filesystem::path layoutsDir, AssetLoader* assets,
                  Audio* audio);
    ~LayoutLibrary();

    // Compiles (once) and checks a layout by name ("MainMenu" reads layouts/MainMenu.json).
    // Throws LayoutError.
    const CompiledLayout& load(const std::string& name);
    // Compiles from text, for tests and tools.
    const CompiledLayout& loadFromString(const std::string& name, const std::string& text);
    // A detached, never-started copy of the layout whose fields can be read (panel templates).
    Object* prototype(const std::string& name);
    // The prototype of the layout a deferred include's placeholder (of any copy) waits for, compiled
    // now if it was not, to read or to ready its pictures ahead; nullptr for an object that waits
    // for nothing. Throws LayoutError.
    Object* deferredPrototype(const Object& placeholder);
    // A fresh detached copy of a compiled layout; hand it to World::adopt() to bring it to life.
    std::unique_ptr<Object> instantiate(const CompiledLayout& layout) const;
    // Copies a layout into the world under parent (nullptr: a root).
    Object* instantiate(const CompiledLayout& layout, World& world, Object* parent) const;

    const TypeRegistry& registry() const { return m_registry; }
    AssetLoader* assets() const { return m_assets; }
    Audio* audio() const { return m_audio; }
    Log& log() const { return m_log; }

private:
    struct DeferredInclude;
    const CompiledLayout& compile(const std::string& name, const std::string& file, const nlohmann::json& doc,
                                  bool keepPrototype = true);
    // The layout of a deferred include, compiled and checked once (no prototype is kept).
    const CompiledLayout& loadDeferred(const DeferredInclude& include);
    void fillDeferred(const DeferredInclude& include, Object& placeholder) noexcept;
    // Makes the objects of a layout: a new detached root, or the layout's root components and
    // children added to an existing object (`into`, whose own name, flag and pose stay).
    std::unique_ptr<Object> build(const CompiledLayout& layout, Object* into) const;
    // Compiling a layout's tree, node by node (see Layout.cpp): where a node comes from, the walk
    // it is part of, and what its components and children are read from.
    struct NodeOrigin;
    struct LayoutWalk;
    struct NodeBody;
    // Whose keys applyKeys() reads: a plain node's, the root of an included layout's, or the
    // include's own (which may change only the object's own keys).
    enum class KeysOf { Node, Body, Include };
    void compileNode(LayoutWalk& walk, const nlohmann::json& node, const NodeOrigin& from);
    NodeBody resolveInclude(LayoutWalk& walk, const nlohmann::json& node, const NodeOrigin& from);
    void applyKeys(LayoutWalk& walk, int index, int scope, const nlohmann::json& src, const std::string& file,
                   const std::string& path, KeysOf keysOf);
    void compileChildren(LayoutWalk& walk, const NodeBody& body, int index, int scope, int depth);
    nlohmann::json readFile(const std::string& name, std::string& fileShown) const;
    static nlohmann::json parseJson(const std::string& text, const std::string& fileShown);

    const TypeRegistry& m_registry;
    Log& m_log;
    std::filesystem::path m_dir;
    AssetLoader* m_assets;
    Audio* m_audio;
    std::map<std::string, std::unique_ptr<CompiledLayout>> m_layouts;
    std::map<std::string, std::unique_ptr<Object>> m_prototypes;
    // Deferred includes met while compiling, by where they stand; never dropped, as copies point at them.
    std::map<std::string, std::unique_ptr<DeferredInclude>> m_deferred;
    std::vector<std::string> m_loading;  // names being compiled (to catch include cycles)
};

// ------------------------------------------------------------------ value codecs

namespace codec {
float number(const nlohmann::json& v, const CompileContext& ctx);
Vec3 vec3(const nlohmann::json& v, const CompileContext& ctx, float defaultZ = 0);
Quat rotation(const nlohmann::json& v, const CompileContext& ctx);
Color color(const nlohmann::json& v, const CompileContext& ctx);
Picture* picture(const nlohmann::json& v, const CompileContext& ctx);
AudioClip* clip(const nlohmann::json& v, const CompileContext& ctx);
Object* prototypeRoot(const nlohmann::json& v, const CompileContext& ctx);
int objectRef(const nlohmann::json& v, const CompileContext& ctx);  // node index, -1 for null
void bindEvent(const nlohmann::json& v, const CompileContext& ctx, std::vector<std::function<void(Event&, InstanceContext&)>>& out);
[[noreturn]] void componentMissing(const CompileContext& ctx, const std::string& path, const char* typeName);
}  // namespace codec

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_same_v<M, bool>>> {
    static std::function<void(M&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        if (!v.is_boolean()) ctx.fail("expected true or false");
        bool b = v.get<bool>();
        return [b](M& m, InstanceContext&) { m = b; };
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static std::function<void(M&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        if (!v.is_number()) ctx.fail("expected a number");
        M value{};
        if constexpr (std::is_integral_v<M>) {
            if (!v.is_number_integer()) ctx.fail("expected a whole number");
            bool fits = v.is_number_unsigned()
                            ? v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<M>::max())
                            : std::in_range<M>(v.get<long long>());
            if (!fits) ctx.fail("the number is out of range");
            value = v.is_number_unsigned() ? static_cast<M>(v.get<unsigned long long>()) : static_cast<M>(v.get<long long>());
        } else if constexpr (std::is_same_v<M, float>) {
            value = codec::number(v, ctx);
        } else {
            value = static_cast<M>(v.get<double>());
        }
        return [value](M& m, InstanceContext&) { m = value; };
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static std::function<void(M&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        M value{};
        if (v.is_number_integer()) {
            if (v.is_number_unsigned() ? v.get<unsigned long long>() > unsigned(std::numeric_limits<int>::max())
                                       : !std::in_range<int>(v.get<long long>()))
                ctx.fail("the number is out of range");
            value = static_cast<M>(v.get<long long>());
        } else if (v.is_string()) {
            bool found = false;
            for (auto& [name, num] : EnumNames<M>::values)
                if (v.get<std::string>() == name) {
                    value = static_cast<M>(num);
                    found = true;
                }
            if (!found) ctx.fail("unknown value '" + v.get<std::string>() + "'");
        } else {
            ctx.fail("expected a name or a number");
        }
        return [value](M& m, InstanceContext&) { m = value; };
    }
};

template <>
struct FieldCodec<std::string> {
    static std::function<void(std::string&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        if (!v.is_string()) ctx.fail("expected a text");
        std::string s = v.get<std::string>();
        return [s](std::string& m, InstanceContext&) { m = s; };
    }
};

template <>
struct FieldCodec<Vec3> {
    static std::function<void(Vec3&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        Vec3 p = codec::vec3(v, ctx);
        return [p](Vec3& m, InstanceContext&) { m = p; };
    }
};

template <>
struct FieldCodec<Vec2> {
    static std::function<void(Vec2&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        Vec3 p = codec::vec3(v, ctx);
        return [p](Vec2& m, InstanceContext&) { m = {p.x, p.y}; };
    }
};

template <>
struct FieldCodec<Quat> {
    static std::function<void(Quat&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        Quat q = codec::rotation(v, ctx);
        return [q](Quat& m, InstanceContext&) { m = q; };
    }
};

template <>
struct FieldCodec<Color> {
    static std::function<void(Color&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        Color c = codec::color(v, ctx);
        return [c](Color& m, InstanceContext&) { m = c; };
    }
};

template <>
struct FieldCodec<Picture*> {
    static std::function<void(Picture*&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        Picture* p = codec::picture(v, ctx);
        return [p](Picture*& m, InstanceContext&) { m = p; };
    }
};

template <>
struct FieldCodec<AudioClip*> {
    static std::function<void(AudioClip*&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        AudioClip* c = codec::clip(v, ctx);
        return [c](AudioClip*& m, InstanceContext&) { m = c; };
    }
};

template <>
struct FieldCodec<Object*> {
    static std::function<void(Object*&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        int idx = codec::objectRef(v, ctx);
        return [idx](Object*& m, InstanceContext& inst) { m = idx < 0 ? nullptr : inst.objects[size_t(idx)]; };
    }
};

template <>
struct FieldCodec<Event> {
    static std::function<void(Event&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        std::vector<std::function<void(Event&, InstanceContext&)>> binders;
        codec::bindEvent(v, ctx, binders);
        return [binders](Event& e, InstanceContext& inst) {
            for (auto& b : binders) b(e, inst);
        };
    }
};

// A reference to a component: the path of its object (the component is looked up by type on it),
// or {"layout": "Name"} for the component on the root of another layout's prototype.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::function<void(T*&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        if (v.is_object() && v.contains("layout")) {
            Object* proto = codec::prototypeRoot(v, ctx);
            T* comp = proto->get<T>();
            if (!comp) codec::componentMissing(ctx, v["layout"].get<std::string>(), typeid(T).name());
            return [comp](T*& m, InstanceContext&) { m = comp; };
        }
        int idx = codec::objectRef(v, ctx);
        std::string shown = v.is_string() ? v.get<std::string>() : std::string();
        CompileContext where = ctx;
        const TypeInfo* ti = ctx.registry.template of<T>();
        std::string typeName = ti ? ti->name : std::string("the expected component");
        return [idx, where, shown, typeName](T*& m, InstanceContext& inst) {
            if (idx < 0) {
                m = nullptr;
                return;
            }
            m = inst.objects[size_t(idx)]->template get<T>();
            if (!m) where.fail("object '" + shown + "' has no " + typeName);
        };
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::function<void(std::vector<E>&, InstanceContext&)> compile(const nlohmann::json& v,
                                                                           CompileContext& ctx) {
        if (!v.is_array()) ctx.fail("expected a list");
        std::vector<std::function<void(E&, InstanceContext&)>> items;
        for (size_t i = 0; i < v.size(); ++i) {
            CompileContext c = ctx.at(std::to_string(i));
            items.push_back(FieldCodec<E>::compile(v[i], c));
        }
        return [items](std::vector<E>& m, InstanceContext& inst) {
            m.clear();
            m.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                E value{};
                items[i](value, inst);
                m[i] = value;
            }
        };
    }
};

}  // namespace qe
