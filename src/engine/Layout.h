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
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/FieldCodecs.h"
#include "engine/Object.h"
#include "platform/Math.h"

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
    std::string file;                 // as shown in messages: "layouts/MainMenu.json"
    std::vector<CompiledNode> nodes;  // parents before children; node 0 is the root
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

}  // namespace qe
