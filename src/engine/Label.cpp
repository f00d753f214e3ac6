#include "engine/Label.h"

#include "engine/Layout.h"
#include "platform/Video.h"

namespace qe {

void Label::describe(TypeBuilder<Label>& t) {
    t.field("text", &Label::text);
    t.field("fontSize", &Label::fontSize);
    t.field("color", &Label::color);
    t.field("align", &Label::align);
    t.field("depth", &Label::depth);
    t.field("opacity", &Label::opacity);
}

Vec2 Label::boxSize() const { return {fontSize * 0.6f * float(text.size()), fontSize * 1.2f}; }

void Label::draw(Video& video, const Affine& world, float alpha) {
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
