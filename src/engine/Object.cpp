/*
 * Keeps the scene tree: an object owns its children and components, and holds only plain pointers
 * to its parent and world. Many changes take one of two paths. In a detached tree they are plain
 * edits of the lists here, while in a live one the world is told, or does the work itself. World
 * matrix and opacity are not cached but worked out by walking up the parents on each call.
 */
#include "engine/Object.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/World.h"

namespace qe {

Object::Object(std::string name) : m_name(std::move(name)) {}

Object::~Object() {
    // Children first, so components see a consistent tree while they go.
    m_children.clear();
    m_components.clear();
}

// Outside a world only the own flag changes. In a world, a root counts as having an active parent,
// and the world is told only if the effective state differs: switching on a child of a
// switched-off parent reports nothing.
void Object::setActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    bool parentActive = m_parent ? m_parent->m_activeInHierarchy : (m_world != nullptr);
    bool now = parentActive && m_activeSelf && m_world;
    if (now != m_activeInHierarchy && m_world) m_world->objectActivationChanged(this, now);
}

ObjectRole Object::role() const {
    // The separate flag lets a given Picture win over a Button, which the default value alone
    // could not.
    if (m_roleGiven) return m_role;
    // Reacting to a finger does not make a control: a stage that swaps its character at a tap,
    // a page turned by a drag or a dragged tool are the picture.
    for (auto& c : m_components)
        if (dynamic_cast<const Button*>(c.get())) return ObjectRole::Control;
    return ObjectRole::Picture;
}

size_t Object::siblingIndex() const {
    if (!m_parent) return 0;
    for (size_t i = 0; i < m_parent->m_children.size(); ++i)
        if (m_parent->m_children[i].get() == this) return i;
    return 0;
}

Object* Object::createChild(std::string name) {
    return adoptChild(std::make_unique<Object>(std::move(name)));
}

Object* Object::adoptChild(std::unique_ptr<Object> child) {
    // The world links a live child itself; a detached one is linked below and meets its world
    // later, through enterWorld().
    if (m_world) return m_world->adopt(std::move(child), this);
    Object* raw = child.get();
    raw->m_parent = this;
    m_children.push_back(std::move(child));
    return raw;
}

// Hands ownership to the caller, or nullptr for a root. World pointer and active state stay as
// they were, and setParent() relies on that.
std::unique_ptr<Object> Object::detachFromParent() {
    if (!m_parent) return nullptr;
    auto& sib = m_parent->m_children;
    for (auto it = sib.begin(); it != sib.end(); ++it) {
        if (it->get() == this) {
            auto owned = std::move(*it);
            sib.erase(it);
            m_parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void Object::setParent(Object* parent) {
    // Moving an object below its own descendant would close a loop that no root owns.
    if (parent == m_parent || parent == this || (parent && parent->isDescendantOf(this))) return;
    std::unique_ptr<Object> owned;
    if (m_parent) {
        owned = detachFromParent();
    } else if (m_world) {
        auto& roots = const_cast<std::vector<std::unique_ptr<Object>>&>(m_world->roots());
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == this) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    if (!owned) return;  // a detached root without owner: nothing to move
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(std::move(owned));
    } else if (m_world) {
        const_cast<std::vector<std::unique_ptr<Object>>&>(m_world->roots()).push_back(std::move(owned));
    }
    // Compared after the move, while the stored state is still that of the old place: an active
    // object put under a switched-off parent gives false against true, so the world hears of it.
    if (m_world) {
        bool parentActive = m_parent ? m_parent->m_activeInHierarchy : true;
        bool now = parentActive && m_activeSelf;
        if (now != m_activeInHierarchy) m_world->objectActivationChanged(this, now);
    }
}

Object* Object::find(std::string_view rel) const {
    const Object* cur = this;
    while (!rel.empty()) {
        size_t slash = rel.find('/');
        std::string_view part = rel.substr(0, slash);
        rel = slash == std::string_view::npos ? std::string_view{} : rel.substr(slash + 1);
        // Empty parts are skipped, so "A//B" finds the same as "A/B", and an empty path gives the
        // object itself.
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            cur = cur->m_parent;
            if (!cur) return nullptr;
            continue;
        }
        const Object* next = nullptr;
        // Among children of the same name the first one wins.
        for (auto& c : cur->m_children)
            if (c->m_name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

bool Object::isDescendantOf(const Object* ancestor) const {
    for (const Object* p = m_parent; p; p = p->m_parent)
        if (p == ancestor) return true;
    return false;
}

std::string Object::path() const {
    if (!m_parent) return m_name;
    return m_parent->path() + "/" + m_name;
}

Affine Object::localMatrix() const {
    return Affine::trs({m_position.x, m_position.y}, m_rotation.zDegrees(), {m_scale.x, m_scale.y});
}

Affine Object::worldMatrix() const {
    Affine m = localMatrix();
    // Each parent multiplies from the left, so a point passes through the object's own pose first
    // and the root's last.
    for (const Object* p = m_parent; p; p = p->m_parent) m = p->localMatrix() * m;
    return m;
}

float Object::effectiveGroupAlpha() const {
    float a = m_groupAlpha;
    for (const Object* p = m_parent; p; p = p->m_parent) a *= p->m_groupAlpha;
    return a;
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set before the world hears of the component. In a detached tree that report
    // waits for enterWorld().
    raw->m_object = this;
    m_components.push_back(std::move(component));
    if (m_world) m_world->onComponentAdded(raw);
    return raw;
}

void Object::enterWorld(World* world) {
    m_world = world;
    for (auto& c : m_components) world->onComponentAdded(c.get());
    for (auto& ch : m_children) ch->enterWorld(world);
}

}  // namespace qe
