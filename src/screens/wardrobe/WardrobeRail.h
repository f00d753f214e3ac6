#pragma once
// The wardrobe's rail: the kept garments hang on it, newest first (objects "1" to "N"), each on
// its hanger; those off the screen are switched off. Dragging sideways scrolls it, with momentum after the finger lets
// go and a stop at both ends; the hangers swing with the movement. A tap on a garment, or a garment pulled down off the
// rail and let go somewhere, is handed to the screen through the callbacks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "platform/Math.h"
#include "services/WardrobeStore.h"

namespace qe {
class Object;
}

class WardrobeRail : public qe::Component {
public:
    float spacing = 190;    // between two hangers
    float firstX = -520;    // where the newest hangs when the rail is at its start
    float lastX = 520;      // the furthest hanger place still on screen
    float friction = 3.2f;  // how fast a flung rail slows down (per second)
    float garmentY = 128;   // the garment's centre below the hook
    qe::Vec2 garmentBox{150, 165};

    // A garment was tapped; a garment carried off the rail was let go at a canvas point (true
    // when the screen took it); the rail hit an end; a scroll began.
    std::function<void(int64_t)> onTap;
    std::function<bool(int64_t, qe::Vec2)> onDrop;
    std::function<void()> onBump;
    std::function<void()> onSwing;

    static void describe(qe::TypeBuilder<WardrobeRail>& t);
    std::string_view typeName() const override { return "WardrobeRail"; }
    void update(float deltaTime) override;
    // The pictures of the garments that will hang on screen once these are hung (newest first)
    // on a rail at its start: their hangers and looks, stickers and all.
    void comingGarments(const std::vector<const WardrobeRecord*>& newestFirst,
                        std::vector<qe::ComingPicture>& out) const;
    void onPointerPress(bool pressed) override;
    void onPointerMove(qe::Vec2 canvasDelta) override;
    void onPointerClick() override;

    // Hangs these garments (newest first); the ones already hanging keep their place on screen and
    // glide to their new one.
    void Hang(const std::vector<const WardrobeRecord*>& newestFirst);
    // Draws a hanging garment again (its stickers changed).
    void Redraw(const WardrobeRecord& garment);
    size_t count() const { return m_items.size(); }
    qe::Object* itemObject(size_t index) const { return index < m_items.size() ? m_items[index].object : nullptr; }
    // The frame's logic: momentum, the ends, the glide and the swing of every hanger.
    void Step(float dt);
    float scrollOffset() const { return m_offset; }
    float scrollVelocity() const { return m_velocity; }
    bool carrying() const { return m_carried >= 0; }

private:
    struct Item {
        int64_t id = 0;
        qe::Object* object = nullptr;
        float settle = 0;           // left over from a move of the rail's contents, glides to 0
        float angle = 0, spin = 0;  // the swing (degrees, degrees per second)
        float stiffness = 60;
    };
    enum class Mode { Idle, Pressed, Scrolling, Carrying };
    // One picture of a hanging garment, placed in the frame of its hanger's hook.
    struct ItemPicture {
        std::string name, path;
        qe::Vec2 at, size;
        qe::Color tint;
        int depth = 0;
    };

    // The hanger first, then the garment's look bottom first.
    std::vector<ItemPicture> itemPictures(const WardrobeRecord& garment) const;
    qe::Object* makeItem(const WardrobeRecord& garment);
    // A hanger at this x of the rail's frame is on screen (and so switched on), the rail's own
    // place on the canvas at railCanvasX.
    bool onScreen(float x, float railCanvasX) const;
    float minOffset() const;
    float slotX(size_t index) const { return firstX + m_offset + float(index) * spacing; }
    int itemAt(qe::Vec2 canvasPoint) const;
    qe::Vec2 toLocal(qe::Vec2 canvasPoint) const;
    void lift(size_t index, bool up);
    void rename();

    std::vector<Item> m_items;
    Mode m_mode = Mode::Idle;
    float m_offset = 0, m_velocity = 0;
    float m_frameDrag = 0;  // finger movement along the rail since the last frame
    bool m_dragMoved = false;
    qe::Vec2 m_pressAt, m_grab;
    int m_pressedItem = -1, m_carried = -1;
};
