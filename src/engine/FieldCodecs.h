#pragma once
// How a component's fields are read from a layout: one codec per field type, each turning the JSON
// value written in the layout into a setter for the member. A component's describe() names its
// fields (engine/Reflect.h), in the registration file of its folder; the codecs below do the
// reading, and a type without one fails to compile at that field. The JSON itself is read in
// engine/Layout.cpp, so that describing a component needs no JSON parser.
#include <cstddef>
#include <functional>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/LaterRef.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "platform/Math.h"

namespace qe {

class AssetLoader;
class Audio;
class AudioClip;
class LayoutLibrary;
class Picture;
struct CompiledLayout;

// What a field codec knows while it compiles one value.
struct CompileContext {
    LayoutLibrary& library;
    const TypeRegistry& registry;
    CompiledLayout& layout;
    std::string file;      // file of the value (an included layout has its own)
    std::string jsonPath;  // JSON pointer of the value
    int node = 0;          // node that carries the component
    int scopeRoot = 0;     // root node of the (included) layout the value was written in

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

// ------------------------------------------------------------------ value codecs

namespace codec {
// Each reads one JSON value of a field, or fails with a layout error at the value's place. They
// live beside the layout reader, so that a component naming its fields needs no JSON of its own.
bool boolean(const nlohmann::json& v, const CompileContext& ctx);
float number(const nlohmann::json& v, const CompileContext& ctx);
double realNumber(const nlohmann::json& v, const CompileContext& ctx);
// A whole number within [lo, hi].
long long wholeNumber(const nlohmann::json& v, const CompileContext& ctx, long long lo, long long hi);
// A number, or one of the names of an enumeration.
int enumValue(const nlohmann::json& v, const CompileContext& ctx, std::span<const std::pair<const char*, int>> names);
std::string text(const nlohmann::json& v, const CompileContext& ctx);
Vec3 vec3(const nlohmann::json& v, const CompileContext& ctx, float defaultZ = 0);
Quat rotation(const nlohmann::json& v, const CompileContext& ctx);
Color color(const nlohmann::json& v, const CompileContext& ctx);
Picture* picture(const nlohmann::json& v, const CompileContext& ctx);
AudioClip* clip(const nlohmann::json& v, const CompileContext& ctx);
Object* prototypeRoot(const nlohmann::json& v, const CompileContext& ctx);
int objectRef(const nlohmann::json& v, const CompileContext& ctx);  // node index, -1 for null
void bindEvent(const nlohmann::json& v, const CompileContext& ctx,
               std::vector<std::function<void(Event&, InstanceContext&)>>& out);
[[noreturn]] void componentMissing(const CompileContext& ctx, const std::string& path, const char* typeName);

// A component reference: {"layout": "Name"} (the prototype's root, named for messages) or the path
// of an object in this layout (its node, -1 for null; the path as written, for messages).
struct ComponentRef {
    Object* prototype = nullptr;
    std::string layoutName;
    int node = -1;
    std::string shown;
};
ComponentRef componentRef(const nlohmann::json& v, const CompileContext& ctx);

// A layout named by {"layout": "Name"} whose prototype is compiled only when first asked for: the
// name is checked now (a name that would leave the layout folder is refused), the file is read later.
std::string laterLayout(const nlohmann::json& v, const CompileContext& ctx);
// The value is such a reference (an object with "layout"), not the path of an object.
bool namesLayout(const nlohmann::json& v);

// The items of a list, each with the context of its place ("/3").
std::size_t listSize(const nlohmann::json& v, const CompileContext& ctx);
const nlohmann::json& listItem(const nlohmann::json& v, std::size_t i);
}  // namespace codec

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_same_v<M, bool>>> {
    static std::function<void(M&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        bool b = codec::boolean(v, ctx);
        return [b](M& m, InstanceContext&) { m = b; };
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static std::function<void(M&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        M value{};
        if constexpr (std::is_integral_v<M>) {
            static_assert(sizeof(M) <= sizeof(long long), "a whole-number field must fit in a long long");
            constexpr long long hi = std::in_range<long long>(std::numeric_limits<M>::max())
                                         ? static_cast<long long>(std::numeric_limits<M>::max())
                                         : std::numeric_limits<long long>::max();
            value = static_cast<M>(
                codec::wholeNumber(v, ctx, static_cast<long long>(std::numeric_limits<M>::lowest()), hi));
        } else if constexpr (std::is_same_v<M, float>) {
            value = codec::number(v, ctx);
        } else {
            value = static_cast<M>(codec::realNumber(v, ctx));
        }
        return [value](M& m, InstanceContext&) { m = value; };
    }
};

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_enum_v<M>>> {
    static std::function<void(M&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        M value = static_cast<M>(codec::enumValue(v, ctx, EnumNames<M>::values));
        return [value](M& m, InstanceContext&) { m = value; };
    }
};

template <>
struct FieldCodec<std::string> {
    static std::function<void(std::string&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        std::string s = codec::text(v, ctx);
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
        codec::ComponentRef ref = codec::componentRef(v, ctx);
        if (ref.prototype) {
            T* comp = ref.prototype->get<T>();
            if (!comp) codec::componentMissing(ctx, ref.layoutName, typeid(T).name());
            return [comp](T*& m, InstanceContext&) { m = comp; };
        }
        CompileContext where = ctx;
        const TypeInfo* ti = ctx.registry.template of<T>();
        std::string typeName = ti ? ti->name : std::string("the expected component");
        return [idx = ref.node, where, shown = ref.shown, typeName](T*& m, InstanceContext& inst) {
            if (idx < 0) {
                m = nullptr;
                return;
            }
            m = inst.objects[size_t(idx)]->template get<T>();
            if (!m) where.fail("object '" + shown + "' has no " + typeName);
        };
    }
};

template <class T>
struct FieldCodec<LaterRef<T>> {
    static std::function<void(LaterRef<T>&, InstanceContext&)> compile(const nlohmann::json& v, CompileContext& ctx) {
        if (codec::namesLayout(v)) {
            LaterRef<T> later(&ctx.library, codec::laterLayout(v, ctx));
            return [later](LaterRef<T>& m, InstanceContext&) { m = later; };
        }
        auto now = FieldCodec<T*>::compile(v, ctx);
        return [now](LaterRef<T>& m, InstanceContext& inst) {
            T* component = nullptr;
            now(component, inst);
            m = LaterRef<T>(component);
        };
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static std::function<void(std::vector<E>&, InstanceContext&)> compile(const nlohmann::json& v,
                                                                          CompileContext& ctx) {
        std::size_t n = codec::listSize(v, ctx);
        std::vector<std::function<void(E&, InstanceContext&)>> items;
        for (size_t i = 0; i < n; ++i) {
            CompileContext c = ctx.at(std::to_string(i));
            items.push_back(FieldCodec<E>::compile(codec::listItem(v, i), c));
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
