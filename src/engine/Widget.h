#pragma once
// Base of everything drawn: pictures, labels, particles. Widgets are drawn back to front by the
// render queue of their material, then by depth, then in scene order.
#include <memory>

#include "engine/Component.h"
#include "platform/Math.h"

namespace qe {

class Video;
class LookHash;
struct DrawPicture;

struct Material {
    int renderQueue = 3000;
};

class Widget : public Component {
public:
    int depth = 0;

    // The material shared by every widget that has no material of its own.
    static Material* defaultMaterial();
    Material* sharedMaterial() const { return m_shared ? m_shared : defaultMaterial(); }
    void setSharedMaterial(Material* m) { m_shared = m; }
    // The material in use: the widget's own copy if it has one, else the shared one.
    Material* material() const { return m_own ? m_own : sharedMaterial(); }
    void setOwnMaterial(Material* m) { m_own = m; }
    bool hasOwnMaterial() const { return m_own != nullptr; }
    int renderQueue() const { return material()->renderQueue; }

    // Size of the widget's box in local units (for hit tests and script targets).
    virtual Vec2 boxSize() const { return {0, 0}; }
    virtual void draw(Video& video, const Affine& world, float alpha) = 0;
    // Adds what this widget draws, apart from its transform and inherited opacity, to the hash:
    // equal hashes draw the same pixels. False when the widget changes by itself from frame to
    // frame (it is then drawn anew every frame).
    virtual bool addLook(LookHash&) const { return false; }
    // The canvas box that holds every pixel the widget draws under this transform; false when it
    // is not known.
    virtual bool drawnBox(const Affine& world, Box& out) const;
    // The canvas box around the local rectangle lo..hi placed by `world`, with the couple of pixels
    // that rounding and smoothed edges reach beyond it.
    static Box placedBox(const Affine& world, Vec2 lo, Vec2 hi);
    // The canvas box in which this widget, drawn now, covers every pixel with full opacity;
    // false when it covers none for sure. What lies wholly beneath such a box is not drawn.
    virtual bool opaqueBox(Video&, const Affine&, float, Box&) const { return false; }
    // The picture drawing this widget now would hand to the video; false when it draws none.
    virtual bool pictureDraw(const Affine&, float, DrawPicture&) const { return false; }

private:
    Material* m_shared = nullptr;
    Material* m_own = nullptr;
};

}  // namespace qe
