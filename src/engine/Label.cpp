#include "engine/Label.h"

#include "engine/Layout.h"
#include "engine/Strings.h"
#include "engine/World.h"
#include "platform/Video.h"

namespace qe {

void Label::describe(TypeBuilder<Label>& t) {
    t.field("text", &Label::text);
    t.field("fontSize", &Label::fontSize);
    t.field("color", &Label::color);
    t.field("align", &Label::align);
    t.field("depth", &Label::depth);
    t.field("opacity", &Label::opacity);
    t.field("key", &Label::key);
    t.field("box", &Label::box);
}

void Label::awake() { refreshText(); }

void Label::update(float) { refreshText(); }

void Label::refreshText() {
    if (key.empty()) return;
    World* w = world();
    Strings* strings = w ? w->services().strings : nullptr;
    if (!strings || strings->generation() == m_textGeneration) return;
    text = strings->get(key);
    m_textGeneration = strings->generation();
}

Vec2 Label::boxSize() const {
    if (box.x > 0 && box.y > 0) return box;
    return {fontSize * 0.6f * float(text.size()), fontSize * 1.2f};
}

void Label::draw(Video& video, const Affine& world, float alpha) {
    refreshText();
    if (text.empty()) return;
    DrawText d;
    d.text = text;
    d.transform = world;
    d.fontSize = fontSize;
    d.color = color;
    d.color.a *= alpha * opacity;
    d.align = align;
    if (d.color.a > 0.002f) video.drawText(d);
}

}  // namespace qe
