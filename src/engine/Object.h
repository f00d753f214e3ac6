#pragma once
// A scene object: a named node of the scene tree with a local pose and a list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qe {

class Component;
class Object;
class World;
struct CompiledLayout;

// What an object is to the player besides its picture. A photo of the game shows the game's
// picture and leaves the screen's furniture out: its controls, hints and ads (World::setLeftOut).
enum class ObjectRole : uint8_t { Picture = 0, Control = 1, Hint = 2, Ad = 3 };
constexpr uint8_t roleBit(ObjectRole r) {
    return uint8_t(1u << uint8_t(r));
}

// What an object standing in for content not made yet (a deferred include of a layout) receives
// the first time it is switched on in a world, before its components wake. Owned by whoever made
// the object (the layout library) and alive as long as the object. fill() does not throw: content
// that cannot be made is written to the log and the object stays as it is.
class DeferredContent {
public:
    virtual void fill(Object& placeholder) const noexcept = 0;

protected:
    ~DeferredContent() = default;
};

class Object {
public:
    explicit Object(std::string name = {});
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    // The role given in a layout ("role") or by the code that shows the object (an ad adapter
    // marks its ads). Without one, an object with the look of a pressable control (a Button) is a
    // control, and anything else is picture, touch area or not.
    ObjectRole role() const;
    void setRole(ObjectRole role) {
        m_role = role;
        m_roleGiven = true;
    }

    // Own flag, and whether this object and all its ancestors are switched on.
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    Object* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Object>>& children() const { return m_children; }
    size_t childCount() const { return m_children.size(); }
    // The child at this index, or nullptr.
    Object* child(size_t index) const { return index < m_children.size() ? m_children[index].get() : nullptr; }
    // Adds a new child object at the end of the children; in a world it goes live with its parent.
    Object* createChild(std::string name);
    // Takes ownership of a detached tree and appends it as the last child.
    Object* adoptChild(std::unique_ptr<Object> child);
    size_t siblingIndex() const;
    // Moves this object (with its subtree) under another parent of the same world. Keeps the local pose.
    void setParent(Object* parent);
    // Finds a descendant by a relative path of names ("Buttons/Play").
    Object* find(std::string_view relativePath) const;
    bool isDescendantOf(const Object* ancestor) const;
    // "Root/Child/Grandchild"
    std::string path() const;

    // Local pose, relative to the parent.
    const Vec3& localPosition() const { return m_position; }
    void setLocalPosition(Vec3 p) { m_position = p; }
    const Quat& localRotation() const { return m_rotation; }
    void setLocalRotation(Quat q) { m_rotation = q; }
    const Vec3& localScale() const { return m_scale; }
    void setLocalScale(Vec3 s) { m_scale = s; }
    Affine localMatrix() const;
    // Local to canvas coordinates.
    Affine worldMatrix() const;
    Vec2 worldPosition() const { return worldMatrix().apply({0, 0}); }

    // Multiplies the opacity of every widget below this object (alpha tweens on plain objects).
    float groupAlpha() const { return m_groupAlpha; }
    void setGroupAlpha(float a) { m_groupAlpha = a; }
    float effectiveGroupAlpha() const;

    // Components.
    Component* addComponent(std::unique_ptr<Component> component);
    template <class T, class... Args>
    T* add(Args&&... args) {
        return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    template <class T>
    T* get() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    World* world() const { return m_world; }
    bool destroyed() const { return m_destroyed; }
    bool survivesLoads() const { return m_survivesLoads; }
    void setSurvivesLoads(bool v) { m_survivesLoads = v; }
    // The compiled layout this object is the root of (prototypes of panels keep it for copies).
    const CompiledLayout* sourceLayout() const { return m_sourceLayout; }
    void setSourceLayout(const CompiledLayout* l) { m_sourceLayout = l; }
    // The content this object still waits for (the world fills it in on the first switch-on in a
    // world; a detached copy such as a prototype keeps waiting), or nullptr.
    const DeferredContent* deferredContent() const { return m_deferred; }
    void setDeferredContent(const DeferredContent* content) { m_deferred = content; }

private:
    friend class World;
    void enterWorld(World* world);
    std::unique_ptr<Object> detachFromParent();

    std::string m_name;
    std::string m_tag;
    ObjectRole m_role = ObjectRole::Picture;
    bool m_roleGiven = false;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;  // false until the object is placed in a world
    bool m_destroyed = false;
    bool m_survivesLoads = false;
    Object* m_parent = nullptr;
    std::vector<std::unique_ptr<Object>> m_children;
    World* m_world = nullptr;
    Vec3 m_position;
    Quat m_rotation;
    Vec3 m_scale{1, 1, 1};
    float m_groupAlpha = 1;
    std::vector<std::unique_ptr<Component>> m_components;
    const CompiledLayout* m_sourceLayout = nullptr;
    const DeferredContent* m_deferred = nullptr;
};

template <class T>
T* Object::getInChildren(bool includeInactive) const {
    if (auto* t = get<T>()) return t;
    for (auto& c : m_children) {
        if (!includeInactive && !c->activeSelf()) continue;
        if (auto* t = c->getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

}  // namespace qe
