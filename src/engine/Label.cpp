/*
 * Keeps a label's text in step with the string table, and measures and draws it. A label with a
 * key reads its text again when the table's generation differs from the one last read; without a
 * key the text stays as it was set. draw() refreshes first and then lets restingDraw() fill what
 * the video receives.
 */
#include "engine/Label.h"

#include <algorithm>

#include "engine/RenderList.h"
#include "engine/Strings.h"
#include "engine/World.h"
#include "platform/Video.h"

namespace qe {

void Label::awake() {
    refreshText();
}

void Label::update(float) {
    refreshText();
}

void Label::refreshText() {
    if (key.empty()) return;
    World* w = world();
    Strings* strings = w ? w->services().strings : nullptr;
    // Comparing generations makes the call cheap enough for every update.
    if (!strings || strings->generation() == m_textGeneration) return;
    text = strings->get(key);
    m_textGeneration = strings->generation();
}

void Label::setKey(std::string newKey) {
    key = std::move(newKey);
    // A generation the table is not expected to have, so the next line reads the new key at once.
    m_textGeneration = ~uint64_t(0);
    refreshText();
}

Vec2 Label::boxSize() const {
    if (box.x > 0 && box.y > 0) return box;
    return {fontSize * 0.6f * float(text.size()), fontSize * 1.2f};
}

bool Label::addLook(LookHash& h) const {
    h.add(std::string_view(text));
    h.add(fontSize);
    h.add(color);
    // Adding 1 turns -1, 0 and 1 into 0, 1 and 2 before the unsigned conversion.
    h.add(std::uint64_t(align + 1));
    h.add(opacity);
    return true;
}

bool Label::drawnBox(const Affine& world, Box& out) const {
    if (text.empty()) return true;  // draws nothing: an empty box
    // Wider than any line can be: no glyph of the font is wider than its size, and a line has at
    // most as many glyphs as bytes.
    size_t longest = 0, lines = 1, run = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, run);
            run = 0;
        } else {
            ++run;
        }
    }
    longest = std::max(longest, run);
    // "Hi\nthere" at size 32 has a longest run of 5 and 2 lines: 164 by 100, with 2 units to spare
    // on each side.
    const float w = fontSize * float(longest) + 4, h = fontSize * 1.5f * float(lines) + 4;
    const float left = align < 0 ? -2.0f : align > 0 ? -w + 2 : -w * 0.5f;
    out = placedBox(world, {left, -h * 0.5f}, {left + w, h * 0.5f});
    return true;
}

bool Label::fitBox(const Affine& world, Box& out) const {
    if (!(box.x > 0 && box.y > 0)) return false;
    const float left = align < 0 ? 0.0f : align > 0 ? -box.x : -box.x * 0.5f;
    const Vec2 corners[] = {world.apply({left, -box.y * 0.5f}), world.apply({left + box.x, -box.y * 0.5f}),
                            world.apply({left, box.y * 0.5f}), world.apply({left + box.x, box.y * 0.5f})};
    // Starts from one corner and grows over the rest, so a rotated or mirrored transform still
    // gives x0 <= x1 and y0 <= y1.
    out = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        out.x0 = std::min(out.x0, c.x), out.y0 = std::min(out.y0, c.y);
        out.x1 = std::max(out.x1, c.x), out.y1 = std::max(out.y1, c.y);
    }
    return true;
}

// Being const, it puts a newer translation into d and leaves the label's own text alone.
bool Label::restingDraw(const Affine& world, float alpha, DrawText& d) const {
    d.text = text;
    if (!key.empty()) {
        // A label not shown yet may not have read its text.
        World* w = this->world() ? this->world() : World::current();
        Strings* strings = w ? w->services().strings : nullptr;
        if (strings && strings->generation() != m_textGeneration) d.text = strings->get(key);
    }
    if (d.text.empty()) return false;
    d.transform = world;
    d.fontSize = fontSize;
    d.color = color;
    d.color.a *= alpha * opacity;
    d.align = align;
    return d.color.a > 0.002f;
}

void Label::draw(Video& video, const Affine& world, float alpha) {
    refreshText();
    DrawText d;
    if (restingDraw(world, alpha, d)) video.drawText(d);
}

}  // namespace qe
