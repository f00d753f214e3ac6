#pragma once
// What the scene shows: its widgets back to front, with their canvas transform and inherited
// opacity, and a summary of their look that tells whether a new frame would differ from the last.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace qe {

class Object;
class Video;
class Widget;

// Mixes the values that make up a look into one number.
class LookHash {
public:
    void add(std::uint64_t v) {
        m_h ^= v + 0x9e3779b97f4a7c15ull + (m_h << 6) + (m_h >> 2);
        m_h *= 0x100000001b3ull;
    }
    void add(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        add(std::uint64_t(bits));
    }
    void add(const void* p) { add(std::uint64_t(reinterpret_cast<std::uintptr_t>(p))); }
    void add(std::string_view s) {
        add(std::uint64_t(s.size()));
        for (char c : s) add(std::uint64_t(static_cast<unsigned char>(c)));
    }
    void add(const Color& c) { add(c.r), add(c.g), add(c.b), add(c.a); }
    void add(const Affine& m) { add(m.a), add(m.b), add(m.c), add(m.d), add(m.tx), add(m.ty); }
    std::uint64_t value() const { return m_h; }

private:
    std::uint64_t m_h = 0xcbf29ce484222325ull;
};

struct DrawItem {
    Widget* widget;
    Affine transform;
    float alpha;
    size_t order;
    // Moved only by a tween that loops for ever (a bobbing hint, a pulsing button): a decoration.
    bool decoration = false;
};

// The look of a list of widgets, split into what belongs to play and what only decorates. Two
// equal looks draw the same frame.
struct SceneLook {
    std::uint64_t play = 0;
    std::uint64_t decoration = 0;
    // Something changes on every frame by itself (particles in flight).
    bool moving = false;
    bool operator==(const SceneLook&) const = default;
};

// One drawn widget as it looked: its look hash (transform and opacity included) and the canvas
// box its pixels lie in.
struct ItemLook {
    const Widget* widget = nullptr;
    std::uint64_t hash = 0;
    Box box;
    bool boxKnown = false;
    bool moving = false;  // changes by itself every frame
    bool unseen = false;  // wholly under an opaque picture drawn later, or beneath a veil
};

class RenderList {
public:
    // The drawable widgets under these roots that are live, sorted back to front by render queue,
    // then depth, then scene order.
    // `leftOut`: objects of these roles (roleBit()s), with all below them, are not collected.
    static void collect(const std::vector<const Object*>& roots, std::vector<DrawItem>& out, uint8_t leftOut = 0);
    static SceneLook look(const std::vector<DrawItem>& items);
    // The same, keeping each item's look in `looks` for changedAreas(). With `video`, what no change
    // of its own can show does not count: an item wholly under an opaque picture drawn later, and
    // all beneath a veil (a picture over the whole canvas whose object catches every touch, as the
    // dimmed backdrop of a modal panel does; what shows through it rests until the veil goes).
    static SceneLook look(const std::vector<DrawItem>& items, std::vector<ItemLook>& looks, Video* video = nullptr);
    // The canvas boxes whose pixels differ between two drawn lists (apart from each other, or
    // none when nothing changed), within the canvas; boxes that lie close are one box. The whole
    // canvas (nullopt) when that cannot be told (the order changed, a widget of unknown extent
    // changed).
    static std::optional<std::vector<Box>> changedAreas(const std::vector<ItemLook>& before,
                                                        const std::vector<ItemLook>& after);
    // Draws back to front, leaving out what lies wholly under an opaque picture drawn later
    // (and the frame's clear when opaque pictures cover the canvas): the same pixels, less work.
    static void draw(Video& video, const std::vector<DrawItem>& items);
    // The same for a frame that redraws only `area` (canvas units): what lies outside is left out.
    static void draw(Video& video, const std::vector<DrawItem>& items, const Box& area);
    // Begins making, on the worker threads, the pictures that drawing these items would make
    // first, and returns at once (Video::prepareInBackground).
    static void prepareInBackground(Video& video, const std::vector<DrawItem>& items);
};

}  // namespace qe
