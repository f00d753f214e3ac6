/*
 * Turns the JSON of a layout into live objects in two stages. compile() walks the tree into a flat
 * list of nodes, parents before children, and turns each component field into a setter; build()
 * makes objects and components from that list and then runs the setters. Includes are merged while
 * the tree is walked, except deferred ones, which leave a placeholder for fillDeferred() to fill
 * later. Compiled layouts and inactive prototypes are kept by name in the library, and references
 * between layouts go through the same store.
 */
#include "engine/Layout.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/PathGuard.h"

namespace qe {

using nlohmann::json;

// Component lists set aside while the tree is walked. Items point straight into JSON documents, so
// the main document and those in keepAlive must outlive the loops in compile() that read them.
struct PendingList {
    struct Item {
        int node;
        const json* components;
        std::string file;
        std::string path;
        int scopeRoot;
    };
    std::vector<Item> items;
    std::vector<std::unique_ptr<json>> keepAlive;  // included documents
};

// Where a deferred include stands and what it brings in; the placeholders of every copy point at it.
struct LayoutLibrary::DeferredInclude final : DeferredContent {
    // Placeholders keep a plain pointer to this record and it keeps one to the library, so the
    // library has to outlive the copies it made.
    LayoutLibrary* library = nullptr;
    std::string layout;           // "Garments/Cutting/GirlFrocks1"
    std::string name;             // the placeholder's name given by the include's last part
    bool namedByInclude = false;  // the include has a "name" of its own
    std::string where;            // "layouts/DressCuttingPanel.json at /root/children/2"
    void fill(Object& placeholder) const noexcept override { library->fillDeferred(*this, placeholder); }
};

namespace {
// unreadable() recognises these two texts in an error's message, so the places that throw them
// must use the constants and not wording of their own.
const char* const kMissingFile = "the layout file is missing";
const char* const kRefusedName = "refused layout name";
// Deeper than any screen needs; it keeps a broken or hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

// The file of a layout could not be read at all (as opposed to an error inside it), so the
// message belongs where the layout was named.
bool unreadable(const LayoutError& e) {
    // Invalid JSON also has an empty path, but its message matches neither text, so it stays
    // reported against the file that contains it.
    return e.jsonPath().empty() && (e.message() == kMissingFile || e.message().rfind(kRefusedName, 0) == 0);
}

// What is said of a layout's name that breaks the rule for paths (a NUL must not hide the rest).
std::string refusedName(const std::string& name, const std::string& why) {
    return std::string(kRefusedName) + " '" + name.c_str() + "' (" + why + ")";
}

// The refusal of a name whose file would lie outside the layouts folder; empty for a good name.
// For a layout named now and read later: only the name is looked at.
std::string refusedLaterName(const std::string& name) {
    std::string why;
    return staysInside(name + ".json", &why) ? std::string() : refusedName(name, why);
}
}  // namespace

// ------------------------------------------------------------------ context helpers

AssetLoader* CompileContext::assets() const {
    return library.assets();
}
Audio* CompileContext::audio() const {
    return library.audio();
}

// Walks the path part by part over the compiled nodes. A plain path starts at the root of the
// layout it was written in, "/" at node 0 of the whole tree, and "./" at the node that carries the
// component. An empty path gives the starting node itself. For example, "../Icon" written in an
// included layout steps from the include's root to its parent and then to that parent's child
// "Icon".
int CompileContext::resolvePath(const std::string& path) const {
    int cur = scopeRoot;
    std::string_view rest = path;
    if (rest.starts_with("/")) {
        cur = 0;
        rest.remove_prefix(1);
    } else if (rest == "." || rest.starts_with("./")) {
        cur = node;
        // "." loses one character and leaves nothing to walk; "./Icon" loses two and leaves
        // "Icon".
        rest.remove_prefix(rest.size() == 1 ? 1 : 2);
    }
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        std::string part(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Empty parts are skipped, so "A//B" and "A/B/" both mean "A/B".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = layout.nodes[size_t(cur)].parent;
            // Node 0 has parent -1, so stepping above the whole tree ends here, before the index
            // is used again.
            if (cur < 0) fail("the path '" + path + "' leaves the layout");
            continue;
        }
        int next = -1;
        for (int ch : layout.nodes[size_t(cur)].children)
            if (layout.nodes[size_t(ch)].name == part) {
                // The scan goes on after a match to find a second child of the same name; taking
                // the first would make the reference depend on the order of the children.
                if (next >= 0) fail("the path '" + path + "' is ambiguous: two objects are named '" + part + "'");
                next = ch;
            }
        if (next < 0) fail("no object at the path '" + path + "'");
        cur = next;
    }
    return cur;
}

namespace codec {

bool boolean(const json& v, const CompileContext& ctx) {
    if (!v.is_boolean()) ctx.fail("expected true or false");
    return v.get<bool>();
}

double realNumber(const json& v, const CompileContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number");
    return v.get<double>();
}

// The JSON parser keeps non-negative integers as unsigned and negative ones as signed, and each is
// compared in its own type so that no conversion wraps. A non-negative value is checked against hi
// alone, so lo must be 0 or less, as it is for the lowest value of a field's type. With lo = 0, -1
// is refused; 2.0 is refused as not whole.
long long wholeNumber(const json& v, const CompileContext& ctx, long long lo, long long hi) {
    if (!v.is_number()) ctx.fail("expected a number");
    if (!v.is_number_integer()) ctx.fail("expected a whole number");
    bool fits = v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi)
                                       : v.get<long long>() >= lo && v.get<long long>() <= hi;
    if (!fits) ctx.fail("the number is out of range");
    return v.is_number_unsigned() ? static_cast<long long>(v.get<unsigned long long>()) : v.get<long long>();
}

int enumValue(const json& v, const CompileContext& ctx, std::span<const std::pair<const char*, int>> names) {
    // True for signed and unsigned integers alike. A number has to fit an int but need not match
    // an entry in names.
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() ? v.get<unsigned long long>() > unsigned(std::numeric_limits<int>::max())
                                   : !std::in_range<int>(v.get<long long>()))
            ctx.fail("the number is out of range");
        return static_cast<int>(v.get<long long>());
    }
    if (!v.is_string()) ctx.fail("expected a name or a number");
    for (auto& [name, num] : names)
        if (v.get<std::string>() == name) return num;
    ctx.fail("unknown value '" + v.get<std::string>() + "'");
}

std::string text(const json& v, const CompileContext& ctx) {
    if (!v.is_string()) ctx.fail("expected a text");
    return v.get<std::string>();
}

// Compiles a layout named here at once and returns its prototype; laterLayout() is the counterpart
// that checks the name and puts off reading. A null reference comes back with node -1 and no text
// to show.
ComponentRef componentRef(const json& v, const CompileContext& ctx) {
    ComponentRef ref;
    if (namesLayout(v)) {
        ref.prototype = prototypeRoot(v, ctx);
        ref.layoutName = v["layout"].get<std::string>();
        return ref;
    }
    ref.node = objectRef(v, ctx);
    if (v.is_string()) ref.shown = v.get<std::string>();
    return ref;
}

std::size_t listSize(const json& v, const CompileContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list");
    return v.size();
}

const json& listItem(const json& v, std::size_t i) {
    return v[i];
}

float number(const json& v, const CompileContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number");
    double d = v.get<double>();
    // Checked as a double before narrowing: 1e39 fits a double but is beyond the largest float,
    // about 3.4e38. The negated comparison would also refuse a NaN.
    if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) ctx.fail("the number is out of range");
    return float(d);
}

// One number sets x and y and leaves z at the default, so "scale": 2 gives (2, 2, 1) because
// applyKeys() passes 1, while "position": 2 gives (2, 2, 0).
Vec3 vec3(const json& v, const CompileContext& ctx, float defaultZ) {
    if (v.is_number()) {
        float f = number(v, ctx);
        return {f, f, defaultZ};
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3) ctx.fail("expected [x, y] or [x, y, z]");
    for (auto& e : v)
        if (!e.is_number()) ctx.fail("expected numbers in [x, y, z]");
    return {number(v[0], ctx), number(v[1], ctx), v.size() == 3 ? number(v[2], ctx) : defaultZ};
}

// The shape of the value picks the meaning: one number turns about z, three are Euler angles in
// degrees, and four are the quaternion's parts, taken as written without normalising.
Quat rotation(const json& v, const CompileContext& ctx) {
    if (v.is_number()) return Quat::fromZDegrees(number(v, ctx));
    if (v.is_array() && v.size() == 3) {
        Vec3 e = vec3(v, ctx);
        return Quat::fromEulerDegrees(e.x, e.y, e.z);
    }
    if (v.is_array() && v.size() == 4) {
        for (auto& e : v)
            if (!e.is_number()) ctx.fail("expected numbers in [x, y, z, w]");
        return {number(v[0], ctx), number(v[1], ctx), number(v[2], ctx), number(v[3], ctx)};
    }
    ctx.fail("expected an angle in degrees, [x, y, z] angles or a quaternion [x, y, z, w]");
}

Color color(const json& v, const CompileContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (!s.starts_with("#") || (s.size() != 7 && s.size() != 9)) ctx.fail("expected a colour #RRGGBB or #RRGGBBAA");
        // Reads two digits from position i as one byte and scales it to 0..1. "#FF8000" gives
        // hex(1) = 1, hex(3) = 128 / 255 = 0.502 and hex(5) = 0, with alpha 1 as no fourth pair is
        // written.
        auto hex = [&](size_t i) {
            unsigned value = 0;
            for (size_t k = i; k < i + 2; ++k) {
                char ch = s[k];
                value *= 16;
                if (ch >= '0' && ch <= '9')
                    value += unsigned(ch - '0');
                else if (ch >= 'a' && ch <= 'f')
                    value += unsigned(ch - 'a' + 10);
                else if (ch >= 'A' && ch <= 'F')
                    value += unsigned(ch - 'A' + 10);
                else
                    ctx.fail("expected hexadecimal digits in the colour");
            }
            return float(value) / 255.0f;
        };
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        for (auto& e : v)
            if (!e.is_number()) ctx.fail("expected numbers from 0 to 1 in the colour");
        return {number(v[0], ctx), number(v[1], ctx), number(v[2], ctx), v.size() == 4 ? number(v[3], ctx) : 1.0f};
    }
    ctx.fail("expected a colour: [r, g, b, a] from 0 to 1, or #RRGGBBAA");
}

Picture* picture(const json& v, const CompileContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ctx.fail("expected the path of a picture");
    if (!ctx.assets()) ctx.fail("no asset loader to load pictures");
    std::string p = v.get<std::string>();
    Picture* pic = ctx.assets()->picture(p);
    // A picture that cannot be had stops the layout, unlike a sound in clip().
    if (!pic) ctx.fail("missing picture '" + p + "'");
    return pic;
}

AudioClip* clip(const json& v, const CompileContext& ctx) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) ctx.fail("expected the path of a sound");
    // Without an audio layer, any sound path becomes a null clip and the layout still loads.
    if (!ctx.audio()) return nullptr;
    std::string p = v.get<std::string>();
    // A sound that is missing or cannot be decoded is only silent (the audio layer has said why):
    // the game plays on without it.
    return ctx.audio()->clip(p);
}

// The caller must have checked with namesLayout() that "layout" is present, since reading an
// absent key of a const JSON object is undefined. Asking for the prototype compiles the other
// layout now, so two layouts that refer to each other this way are stopped by the check in
// compile().
Object* prototypeRoot(const json& v, const CompileContext& ctx) {
    const json& name = v["layout"];
    if (!name.is_string()) ctx.fail("expected the name of a layout");
    try {
        return ctx.library.prototype(name.get<std::string>());
    } catch (const LayoutError& e) {
        // An error inside the other layout keeps its own file and path; one about finding that
        // file is reported at this reference instead, where the name is written.
        if (!unreadable(e)) throw;
        ctx.fail("cannot refer to the layout '" + name.get<std::string>() + "': " + e.message() + " (" + e.file() +
                 ")");
    }
}

bool namesLayout(const json& v) {
    return v.is_object() && v.contains("layout");
}

// Stricter than namesLayout(): a key beside "layout" is an error, so a misspelt addition is not
// silently ignored.
std::string laterLayout(const json& v, const CompileContext& ctx) {
    for (auto& [k, value] : v.items())
        if (k != "layout") ctx.at(k).fail("unknown key '" + k + "' in a reference to a layout");
    if (!v.contains("layout") || !v["layout"].is_string()) ctx.at("layout").fail("expected the name of a layout");
    const std::string name = v["layout"].get<std::string>();
    if (const std::string refused = refusedLaterName(name); !refused.empty()) ctx.at("layout").fail(refused);
    return name;
}

int objectRef(const json& v, const CompileContext& ctx) {
    if (v.is_null()) return -1;
    if (!v.is_string()) ctx.fail("expected the path of an object");
    return ctx.resolvePath(v.get<std::string>());
}

[[noreturn]] void componentMissing(const CompileContext& ctx, const std::string& path, const char* typeName) {
    ctx.fail("'" + path + "' has no component of the expected type (" + typeName + ")");
}

// Turns a binding into closures that run for each copy of the layout. The handler, its argument
// and, without a target, the node are settled here; the component itself is found in the copy,
// because the compiled layout has no live objects.
void bindEvent(const json& v, const CompileContext& ctx,
               std::vector<std::function<void(Event&, InstanceContext&)>>& out) {
    if (v.is_array()) {
        // Each entry adds its own closure in list order, and its index goes into the path for
        // messages.
        for (size_t i = 0; i < v.size(); ++i) bindEvent(v[i], ctx.at(std::to_string(i)), out);
        return;
    }
    std::string call;
    std::optional<std::string> target;
    int arg = 0;
    bool hasArg = false;
    if (v.is_string()) {
        call = v.get<std::string>();
    } else if (v.is_object()) {
        for (auto& [k, value] : v.items()) {
            if (k == "call" && value.is_string())
                call = value.get<std::string>();
            else if (k == "target" && value.is_string())
                target = value.get<std::string>();
            else if (k == "arg" && value.is_number_integer()) {
                arg = value.get<int>();
                hasArg = true;
            } else
                ctx.at(k).fail("unknown or malformed key '" + k + "' in a handler binding");
        }
    } else {
        ctx.fail("expected a handler \"Type.Method\" or {\"target\", \"call\", \"arg\"}");
    }
    // Splits at the first dot: "Tween.PlayForward" gives type "Tween" and method "PlayForward". A
    // missing dot, or nothing before or after it, is refused below.
    size_t dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size())
        ctx.fail("expected a handler as \"Type.Method\", got '" + call + "'");
    std::string typeName = call.substr(0, dot), method = call.substr(dot + 1);
    const TypeInfo* type = ctx.registry.find(typeName);
    if (!type) ctx.fail("unknown component type '" + typeName + "'");
    const HandlerInfo* handler = type->handler(method);
    if (!handler) ctx.fail("unknown handler '" + method + "' of " + typeName);
    if (handler->param == HandlerParam::Int && !hasArg) ctx.fail("the handler '" + call + "' needs an \"arg\"");

    // Looks at component types, which compile() fills in for the whole tree before it compiles the
    // first field, so an object later in the tree can be judged too. isA() lets a derived type
    // answer for its base.
    auto nodeHas = [&](int node) {
        for (auto& c : ctx.layout.nodes[size_t(node)].components)
            if (c.type->isA(type)) return true;
        return false;
    };
    int node = -1;
    if (target) {
        node = ctx.resolvePath(*target);
        // Components of the target may not be compiled yet (it can come later in the file),
        // so the check on the target happens when the copy is made.
    } else {
        // Starts with the node that carries the event, so its own component wins over an
        // ancestor's. The climb follows parents out of an included layout into the one that
        // includes it.
        for (int n = ctx.node; n >= 0; n = ctx.layout.nodes[size_t(n)].parent)
            if (nodeHas(n)) {
                node = n;
                break;
            }
        if (node < 0) ctx.fail("no object with a " + typeName + " on or above this one for '" + call + "'");
    }
    HandlerInfo h = *handler;
    // Copied because the closure outlives this call. The copy still holds references to the
    // library, the registry and the layout whose setters own the closure.
    CompileContext where = ctx;
    out.push_back([node, type, h, arg, call, where](Event& e, InstanceContext& inst) {
        Object* o = inst.objects[size_t(node)];
        Component* found = nullptr;
        // The first match in component order is bound when an object has several of the type.
        for (auto& c : o->components())
            if (type->isInstance(c.get())) {
                found = c.get();
                break;
            }
        if (!found) where.fail("the object '" + o->name() + "' has no " + type->name + " for '" + call + "'");
        auto fn = h.call;
        e.bind(
            found, [fn, arg](Component& c, const EventArgs& a) { fn(c, a, arg); }, call);
    });
}

}  // namespace codec

// ------------------------------------------------------------------ library

Object* prototypeOf(LayoutLibrary& library, const std::string& layout) {
    return library.prototype(layout);
}

void laterComponentMissing(const std::string& layout, const char* typeName) {
    throw LayoutError("layouts/" + layout + ".json", "/root",
                      std::string("the root has no component of the expected type (") + typeName + ")");
}

// Both loaders may be null: a layout that names a picture then fails, while one that names a sound
// loads with a null clip.
LayoutLibrary::LayoutLibrary(const TypeRegistry& registry, Log& log, std::filesystem::path layoutsDir,
                             AssetLoader* assets, Audio* audio)
    : m_registry(registry), m_log(log), m_dir(canonicalFolder(layoutsDir)), m_assets(assets), m_audio(audio) {}

LayoutLibrary::~LayoutLibrary() {
    // Prototypes go first because their roots point at the compiled layouts through
    // setSourceLayout().
    m_prototypes.clear();
    m_layouts.clear();
}

json LayoutLibrary::readFile(const std::string& name, std::string& shown) const {
    shown = "layouts/" + std::string(name.c_str()) + ".json";  // a NUL must not hide the rest of a message
    std::string why;
    auto file = confinedPath(m_dir, name + ".json", &why);
    // An empty path in the error, here and for a missing file, is what lets unreadable() move the
    // message to the place that named the layout.
    if (!file) throw LayoutError(shown, "", refusedName(name, why));
    std::ifstream in(*file, std::ios::binary);
    if (!in) throw LayoutError(shown, "", kMissingFile);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseJson(ss.str(), shown);
}

json LayoutLibrary::parseJson(const std::string& text, const std::string& shown) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {  // also numbers out of range, not only syntax
        throw LayoutError(shown, "", std::string("not valid JSON: ") + e.what());
    }
}

const CompiledLayout& LayoutLibrary::load(const std::string& name) {
    // A layout is stored here once its fields are compiled. One still in progress is not found, so
    // a circular reference reads the file again and is then stopped in compile(). The returned
    // reference outlasts additions to the store, since the layout is held by pointer.
    if (auto it = m_layouts.find(name); it != m_layouts.end()) return *it->second;
    std::string shown;
    json doc = readFile(name, shown);
    return compile(name, shown, doc);
}

// Replaces the layout of that name. The text is parsed before the old entries are erased, so
// invalid JSON leaves them in place; a fault found later in compile() leaves the name unloaded.
// After the erase, earlier references to the layout and pointers to its prototype must not be
// used.
const CompiledLayout& LayoutLibrary::loadFromString(const std::string& name, const std::string& text) {
    std::string shown = "layouts/" + name + ".json";
    json doc = parseJson(text, shown);
    m_layouts.erase(name);
    m_prototypes.erase(name);
    return compile(name, shown, doc);
}

// Where a node of a layout comes from: the file and the JSON path a message names, its parent
// node, the root its references resolve in, and how deep it nests.
struct LayoutLibrary::NodeOrigin {
    std::string file;
    std::string path;
    int parent = -1;  // -1 for the layout's root
    int scope = 0;
    int depth = 0;

    // From "/root", key "2" gives "/root/children/2". The scope is passed separately because an
    // include starts a new one for its children.
    NodeOrigin child(const std::string& key, int index, int childScope) const {
        return {file, path + "/children/" + key, index, childScope, depth + 1};
    }
};

// One walk through a layout's tree: the layout it fills, the includes open along the way (to catch
// a layout that includes itself) and the components left for when every object is known.
struct LayoutLibrary::LayoutWalk {
    // Holds references, so it lives no longer than the compile() call that owns the layout, the
    // stack and the pending list.
    CompiledLayout& out;
    std::vector<std::string>& includeStack;
    PendingList& pending;
};

// What a node's components and children are read from: the node itself, or the root of the layout
// it includes (with that file's name and path); a deferred include has neither yet.
struct LayoutLibrary::NodeBody {
    // Points into the main document or into included. Moving included to another owner does not
    // move the document, so this pointer and those taken from it stay good.
    const json* body = nullptr;
    std::string file, path;
    std::unique_ptr<json> included;  // the included file, kept while its components wait
    const DeferredInclude* deferred = nullptr;
    std::string placeholderName;  // a deferred include's object is named after its layout
};

// Sorts a node into one of three cases: a plain node is its own body, a deferred include gets a
// record and no body, and an immediate include is read now with the root of its file as body. In
// the last case the name stays on includeStack, and compileNode() takes it off after the children.
LayoutLibrary::NodeBody LayoutLibrary::resolveInclude(LayoutWalk& walk, const json& node, const NodeOrigin& from) {
    NodeBody b{&node, from.file, from.path, nullptr, nullptr, ""};
    const bool isInclude = node.contains("include");
    bool deferred = false;
    if (auto d = node.find("deferred"); d != node.end()) {
        // Refused without an "include" even when its value is false.
        if (!isInclude) throw LayoutError(from.file, from.path + "/deferred", "\"deferred\" goes with an \"include\"");
        if (!d->is_boolean()) throw LayoutError(from.file, from.path + "/deferred", "expected true or false");
        deferred = d->get<bool>();
    }
    if (!isInclude) return b;
    const json& inc = node["include"];
    if (!inc.is_string()) throw LayoutError(from.file, from.path + "/include", "expected the name of a layout");
    const std::string incName = inc.get<std::string>();
    if (deferred) {
        // Only the name is looked at now; the file is read when a copy's placeholder is switched on.
        if (const std::string refused = refusedLaterName(incName); !refused.empty())
            throw LayoutError(from.file, from.path + "/include", refused);
        // "Garments/Cutting/GirlFrocks1" gives "GirlFrocks1". Without a slash, rfind() returns
        // npos and adding 1 wraps to 0, so the whole name is kept.
        b.placeholderName = incName.substr(incName.rfind('/') + 1);
        const bool named = node.contains("name");
        std::string where = from.file + " at " + from.path;
        // Keyed by place, layout and whether the include has its own name. Compiling the same
        // layout again finds the same record, so placeholders of earlier copies keep pointing at a
        // live one; a different include at that place gets a new record.
        auto& slot = m_deferred[where + "\n" + incName + (named ? "\n1" : "\n0")];
        if (!slot) {
            slot = std::make_unique<DeferredInclude>();
            slot->library = this;
            slot->layout = incName;
            slot->name = b.placeholderName;
            slot->namedByInclude = named;
            slot->where = where;
        }
        b.deferred = slot.get();
        return b;
    }
    // Checks the chain of open includes, not those already finished, so one layout may be included
    // twice side by side.
    for (auto& s : walk.includeStack)
        if (s == incName)
            throw LayoutError(from.file, from.path + "/include", "the layout '" + incName + "' includes itself");
    std::string shown;
    try {
        b.included = std::make_unique<json>(readFile(incName, shown));
    } catch (const LayoutError& e) {
        if (!unreadable(e)) throw;  // an error inside the included file names that file
        throw LayoutError(from.file, from.path + "/include",
                          "cannot include '" + incName + "': " + e.message() + " (" + e.file() + ")");
    }
    if (!b.included->is_object() || !b.included->contains("root"))
        throw LayoutError(shown, "", "expected an object with a \"root\"");
    b.body = &(*b.included)["root"];
    b.file = shown;
    b.path = "/root";
    walk.includeStack.push_back(incName);
    return b;
}

// Copies the object's own keys into an existing node. For an immediate include it runs twice,
// first with the included root and then with the include, so a key absent from the second pass
// keeps its first value. "include" and "deferred" on the root of an included file end as unknown
// keys, so an include cannot lead straight to another include.
void LayoutLibrary::applyKeys(LayoutWalk& walk, int index, int scope, const json& src, const std::string& file,
                              const std::string& path, KeysOf keysOf) {
    // The reference holds through the loop because nothing in it adds a node.
    CompiledNode& n = walk.out.nodes[size_t(index)];
    CompileContext ctx{*this, m_registry, walk.out, file, path, index, scope};
    for (auto& [k, v] : src.items()) {
        CompileContext at = ctx.at(k);
        if (k == "name") {
            if (!v.is_string()) at.fail("expected a text");
            n.name = v.get<std::string>();
        } else if (k == "tag") {
            if (!v.is_string()) at.fail("expected a text");
            n.tag = v.get<std::string>();
        } else if (k == "role") {
            static const std::pair<const char*, ObjectRole> roles[] = {{"Picture", ObjectRole::Picture},
                                                                       {"Control", ObjectRole::Control},
                                                                       {"Hint", ObjectRole::Hint},
                                                                       {"Ad", ObjectRole::Ad}};
            if (!v.is_string()) at.fail("expected a text");
            const std::string role = v.get<std::string>();
            auto it = std::find_if(std::begin(roles), std::end(roles), [&](const auto& r) { return role == r.first; });
            if (it == std::end(roles)) at.fail("unknown role '" + role + "' (Picture, Control, Hint, Ad)");
            n.role = it->second;
        } else if (k == "active") {
            if (!v.is_boolean()) at.fail("expected true or false");
            n.active = v.get<bool>();
        } else if (k == "position") {
            n.position = codec::vec3(v, at);
        } else if (k == "rotation") {
            n.rotation = codec::rotation(v, at);
        } else if (k == "scale") {
            n.scale = codec::vec3(v, at, 1);
        } else if (k == "alpha") {
            n.groupAlpha = codec::number(v, at);
        } else if ((k == "include" || k == "deferred") && keysOf != KeysOf::Body) {
            // read by resolveInclude
        } else if (k == "components" || k == "children") {
            // In a plain node or an included root these two keys pass here, and compileChildren()
            // reads them.
            if (keysOf == KeysOf::Include)
                at.fail("an include can only change name, tag, role, active, position, rotation, scale and alpha");
        } else if (k == "comment" || k == "//") {
        } else {
            at.fail("unknown key '" + k + "'");
        }
    }
}

// Components are queued, not compiled, because their references may name objects that come later
// in the tree; children are compiled at once.
void LayoutLibrary::compileChildren(LayoutWalk& walk, const NodeBody& b, int index, int scope, int depth) {
    if (b.body->contains("components")) {
        const json& comps = (*b.body)["components"];
        if (!comps.is_array()) throw LayoutError(b.file, b.path + "/components", "expected a list");
        walk.pending.items.push_back({index, &comps, b.file, b.path + "/components", scope});
    }
    if (b.body->contains("children")) {
        const json& kids = (*b.body)["children"];
        if (!kids.is_array()) throw LayoutError(b.file, b.path + "/children", "expected a list");
        // Uses the body's file and path, so children that came from an include are reported in the
        // included file. child() replaces the parent of -1.
        const NodeOrigin here{b.file, b.path, -1, scope, depth};
        for (size_t i = 0; i < kids.size(); ++i)
            compileNode(walk, kids[i], here.child(std::to_string(i), index, scope));
    }
}

// Adds one node and then its subtree, so a parent's index is always lower than its children's and
// the root is node 0; build() and resolvePath() rely on both.
void LayoutLibrary::compileNode(LayoutWalk& walk, const json& node, const NodeOrigin& from) {
    if (!node.is_object()) throw LayoutError(from.file, from.path, "expected an object");
    // The depth keeps counting through immediate includes, so a chain of them cannot get past the
    // limit either.
    if (from.depth > kMaxDepth)
        throw LayoutError(from.file, from.path, "objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
    NodeBody b = resolveInclude(walk, node, from);
    CompiledLayout& out = walk.out;
    // The node is reached by this index from here on, since adding nodes for the children may move
    // the list's storage.
    const int index = int(out.nodes.size());
    out.nodes.emplace_back();
    out.nodes[size_t(index)].parent = from.parent;
    if (from.parent >= 0) out.nodes[size_t(from.parent)].children.push_back(index);
    // An included layout is a scope of its own: its references resolve from its root.
    const int scope = b.included ? index : from.scope;
    const bool isInclude = b.included || b.deferred;

    if (b.deferred) {
        CompiledNode& n = out.nodes[size_t(index)];
        // Defaults come before applyKeys() so that "name" and "active" on the include can override
        // them. No components or children are read here, so paths cannot reach inside the
        // placeholder.
        n.name = b.placeholderName;
        n.active = false;  // a hidden choice, as the root of such a layout is
        n.deferred = b.deferred;
        applyKeys(walk, index, scope, node, from.file, from.path, KeysOf::Include);
        return;
    }
    // The included root's keys first, then what the include changes of them.
    if (b.included) applyKeys(walk, index, scope, *b.body, b.file, b.path, KeysOf::Body);
    // If the included root sets a position and the include sets a scale, the node ends up with
    // both.
    applyKeys(walk, index, scope, node, from.file, from.path, isInclude ? KeysOf::Include : KeysOf::Node);
    compileChildren(walk, b, index, scope, from.depth);
    if (b.included) {
        walk.includeStack.pop_back();
        // The queued component lists point into this document, so it moves to the pending list
        // instead of ending with b.
        walk.pending.keepAlive.push_back(std::move(b.included));
    }
}

// Compiles in three steps: the tree, then the type of each component, then their fields. The
// layout is stored and one copy is made as a test before the reference is returned; a failure at
// any step leaves no layout stored under the name.
const CompiledLayout& LayoutLibrary::compile(const std::string& name, const std::string& file, const json& doc,
                                             bool keepPrototype) {
    // Catches a layout reached again through a component's reference while it is still being
    // compiled; includes have their own check in resolveInclude().
    for (auto& s : m_loading)
        if (s == name) throw LayoutError(file, "", "the layout '" + name + "' refers to itself");
    m_loading.push_back(name);
    // Takes the name off on a throw as well; a name left behind would make the next attempt look
    // like a circular reference.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{m_loading};

    if (!doc.is_object() || !doc.contains("root")) throw LayoutError(file, "", "expected an object with a \"root\"");
    for (auto& [k, v] : doc.items())
        if (k != "root" && k != "comment") throw LayoutError(file, "/" + k, "unknown key '" + k + "'");
    auto layout = std::make_unique<CompiledLayout>();
    layout->name = name;
    layout->file = file;
    PendingList pending;
    std::vector<std::string> includeStack{name};
    LayoutWalk walk{*layout, includeStack, pending};
    compileNode(walk, doc["root"], NodeOrigin{file, "/root"});

    // Components, now that every object of the tree is known (references may point forward).
    for (auto& item : pending.items) {
        // First pass: types only, for the whole tree. bindEvent() searches these lists while
        // fields are compiled, so the two passes cannot be merged.
        for (size_t i = 0; i < item.components->size(); ++i) {
            const json& cj = (*item.components)[i];
            std::string cpath = item.path + "/" + std::to_string(i);
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                throw LayoutError(item.file, cpath, "expected a component with a \"type\"");
            std::string typeName = cj["type"].get<std::string>();
            const TypeInfo* type = m_registry.find(typeName);
            if (!type) throw LayoutError(item.file, cpath + "/type", "unknown component type '" + typeName + "'");
            if (!type->create)
                throw LayoutError(item.file, cpath + "/type", "'" + typeName + "' cannot be placed on an object");
            CompiledComponent cc;
            cc.type = type;
            layout->nodes[size_t(item.node)].components.push_back(std::move(cc));
        }
    }
    for (auto& item : pending.items) {
        auto& node = layout->nodes[size_t(item.node)];
        // The components of this list are the last ones on the node. With 3 components, all from
        // the list, this is 3 - 3 = 0.
        size_t base = node.components.size() - item.components->size();
        for (size_t i = 0; i < item.components->size(); ++i) {
            const json& cj = (*item.components)[i];
            std::string cpath = item.path + "/" + std::to_string(i);
            CompiledComponent& cc = node.components[base + i];
            CompileContext ctx{*this, m_registry, *layout, item.file, cpath, item.node, item.scopeRoot};
            // The parser's objects iterate in key order, so setters are stored and later run
            // sorted by field name, whatever the order in the file.
            for (auto& [k, v] : cj.items()) {
                if (k == "type" || k == "comment") continue;
                CompileContext at = ctx.at(k);
                if (k == "enabled") {
                    if (!v.is_boolean()) at.fail("expected true or false");
                    cc.enabled = v.get<bool>();
                    continue;
                }
                const FieldCompiler* fc = cc.type->field(k);
                if (!fc) at.fail("unknown field '" + k + "' of " + cc.type->name);
                // The JSON value is read and checked once, here; copies run the stored setter and
                // need no JSON.
                cc.setters.push_back((*fc)(v, at));
            }
        }
    }
    CompiledLayout& ref = *layout;
    // Stored before the test copy because the copy's root keeps a pointer to the layout. Moving
    // the owning pointer does not move the layout, so ref stays good.
    m_layouts[name] = std::move(layout);
    // A first copy checks what only a copy can show (the types behind references).
    try {
        std::unique_ptr<Object> first = instantiate(ref);
        if (keepPrototype) {
            first->setActive(false);
            m_prototypes[name] = std::move(first);
        }
    } catch (...) {
        // The test copy is already destroyed when this runs, so nothing points at the layout being
        // erased, and a later load starts afresh.
        m_layouts.erase(name);
        throw;
    }
    return ref;
}

// Returns the library's own inactive copy, which the caller must not delete. load() comes first
// because compiling usually puts the prototype in the store, and the lookup then finds it.
Object* LayoutLibrary::prototype(const std::string& name) {
    const CompiledLayout& layout = load(name);
    std::unique_ptr<Object>& proto = m_prototypes[name];
    if (!proto) {  // compiled for a deferred include, which keeps no prototype
        proto = instantiate(layout);
        proto->setActive(false);
    }
    return proto.get();
}

namespace {
// What the root of a deferred layout may carry: the placeholder stands in for it from the start.
void checkDeferredRoot(const CompiledLayout& layout, const std::string& expectedName, bool namedByInclude) {
    // The first node is the root, as compileNode() adds it before anything else.
    const CompiledNode& root = layout.nodes.front();
    if (!namedByInclude && root.name != expectedName)
        throw LayoutError(
            layout.file, "/root/name",
            "the root is named '" + root.name + "' but the deferred include expects '" + expectedName + "'");
    // Compares with the values of a node that sets nothing: origin, scale 1, no rotation (0, 0, 0,
    // 1) and alpha 1. build() does not copy these from the root onto a placeholder, so other
    // values would be lost.
    const bool placed = root.position.x != 0 || root.position.y != 0 || root.position.z != 0 || root.scale.x != 1 ||
                        root.scale.y != 1 || root.scale.z != 1 || root.rotation.x != 0 || root.rotation.y != 0 ||
                        root.rotation.z != 0 || root.rotation.w != 1 || root.groupAlpha != 1;
    if (placed || !root.tag.empty() || root.role || root.deferred)
        throw LayoutError(layout.file, "/root",
                          "the root of a deferred layout has only a name, components and children (its place, tag, "
                          "role and alpha go on the include)");
}
}  // namespace

// Checks the root even when the layout is already stored, because another include of it may expect
// another name. A stored layout that is refused stays, since others may be using it; one compiled
// just now is dropped.
const CompiledLayout& LayoutLibrary::loadDeferred(const DeferredInclude& include) {
    if (auto it = m_layouts.find(include.layout); it != m_layouts.end()) {
        checkDeferredRoot(*it->second, include.name, include.namedByInclude);
        return *it->second;
    }
    std::string shown;
    json doc = readFile(include.layout, shown);
    const CompiledLayout& layout = compile(include.layout, shown, doc, false);
    try {
        checkDeferredRoot(layout, include.name, include.namedByInclude);
    } catch (...) {
        m_layouts.erase(include.layout);  // refused: the next copy tries the file again
        throw;
    }
    return layout;
}

// Returns null for an object without a deferred include, or with one from another library. Loading
// through loadDeferred() first applies the root check, which prototype() alone would skip.
Object* LayoutLibrary::deferredPrototype(const Object& placeholder) {
    const auto* include = dynamic_cast<const DeferredInclude*>(placeholder.deferredContent());
    if (!include || include->library != this) return nullptr;
    loadDeferred(*include);
    return prototype(include->layout);
}

// Runs when a placeholder is filled and may not throw, so a fault in the layout is logged with the
// place of the include. The inner try is there because building or writing the message can throw
// too, which would end the program in a noexcept function.
void LayoutLibrary::fillDeferred(const DeferredInclude& include, Object& placeholder) noexcept {
    try {
        build(loadDeferred(include), &placeholder);
    } catch (const std::exception& e) {
        try {
            m_log.error("the deferred include of '" + include.layout + "' (" + include.where +
                        ") stays empty: " + e.what());
        } catch (...) {
        }
    }
}

std::unique_ptr<Object> LayoutLibrary::instantiate(const CompiledLayout& layout) const {
    return build(layout, nullptr);
}

// Makes all objects and components first and runs the setters second, because a setter may look up
// an object or component that comes later. With into null it returns a new root; otherwise into
// plays the part of the root and the result is null.
std::unique_ptr<Object> LayoutLibrary::build(const CompiledLayout& layout, Object* into) const {
    InstanceContext inst;
    inst.objects.reserve(layout.nodes.size());
    std::unique_ptr<Object> root;
    // The children of `into` are made detached and join it once every field is set, so that a
    // placeholder in the world takes its content in one piece.
    std::vector<std::unique_ptr<Object>> joining;
    // Components the placeholder already has keep their positions, so the layout's are counted
    // from here: with one present, the layout's first is at index 1.
    const size_t intoBase = into ? into->components().size() : 0;
    for (const CompiledNode& n : layout.nodes) {
        Object* o;
        if (n.parent < 0) {
            if (into) {
                o = into;
            } else {
                root = std::make_unique<Object>(n.name);
                o = root.get();
            }
        } else if (into && n.parent == 0) {
            joining.push_back(std::make_unique<Object>(n.name));
            o = joining.back().get();
        } else {
            // The parent is already in the list, since nodes come parent first.
            o = inst.objects[size_t(n.parent)]->adoptChild(std::make_unique<Object>(n.name));
        }
        // A placeholder keeps the name, tag, role, place and active state it got from the include.
        if (o != into) {
            o->setTag(n.tag);
            if (n.role) o->setRole(*n.role);
            o->setActive(n.active);
            o->setLocalPosition(n.position);
            o->setLocalRotation(n.rotation);
            o->setLocalScale(n.scale);
            o->setGroupAlpha(n.groupAlpha);
            // Passes on the record of a nested deferred include, so the new object becomes a
            // placeholder in turn.
            o->setDeferredContent(n.deferred);
        }
        for (const CompiledComponent& cc : n.components) {
            Component* c = o->addComponent(cc.type->create());
            // Happens before the setters run, so they also fill in disabled components.
            if (!cc.enabled) c->setEnabled(false);
        }
        inst.objects.push_back(o);
    }
    for (size_t i = 0; i < layout.nodes.size(); ++i) {
        const CompiledNode& n = layout.nodes[i];
        Object* o = inst.objects[i];
        const size_t base = o == into ? intoBase : 0;
        // Setters are matched to components by position, so the order of addComponent() above has
        // to follow the compiled list.
        for (size_t k = 0; k < n.components.size(); ++k)
            for (auto& set : n.components[k].setters) set(*o->components()[base + k], inst);
    }
    // If a setter throws, this is not reached and the detached children are destroyed with the
    // list.
    for (auto& child : joining) into->adoptChild(std::move(child));
    // The root points back at the layout without owning it, so the layout must stay stored while a
    // copy uses it.
    if (root) root->setSourceLayout(&layout);
    return root;
}

Object* LayoutLibrary::instantiate(const CompiledLayout& layout, World& world, Object* parent) const {
    // The copy is complete, with every field set, before the world takes ownership of it.
    return world.adopt(instantiate(layout), parent);
}

}  // namespace qe
