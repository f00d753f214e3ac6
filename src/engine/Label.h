#pragma once
// A line (or lines) of text.
#include <string>

#include "engine/Reflect.h"
#include "engine/Widget.h"

namespace qe {

class Label : public Widget {
public:
    std::string text;
    float fontSize = 32;
    Color color{0.35f, 0.24f, 0.32f, 1};
    int align = 0;  // -1 left, 0 centre, 1 right
    float opacity = 1;

    static void describe(TypeBuilder<Label>& t);
    std::string_view typeName() const override { return "Label"; }
    Vec2 boxSize() const override;
    void draw(Video& video, const Affine& world, float alpha) override;
    bool addLook(LookHash& h) const override;
    bool drawnBox(const Affine& world, Box& out) const override;
};

}  // namespace qe
