#pragma once
// A line (or lines) of text.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/Widget.h"

namespace qe {

struct DrawText;

class Label : public Widget {
public:
    std::string text;
    float fontSize = 32;
    Color color{0.35f, 0.24f, 0.32f, 1};
    int align = 0;  // -1 left, 0 centre, 1 right
    float opacity = 1;
    // The text's key in the string table; when set, the text follows the language in use.
    std::string key;
    // The box the text must fit in, in local units (0: no limit); the texts of every language are
    // checked against it.
    Vec2 box{0, 0};

    static void describe(TypeBuilder<Label>& t);
    std::string_view typeName() const override { return "Label"; }
    void awake() override;
    void update(float deltaTime) override;
    Vec2 boxSize() const override;
    void draw(Video& video, const Affine& world, float alpha) override;
    bool addLook(LookHash& h) const override;
    bool drawnBox(const Affine& world, Box& out) const override;
    // The canvas box of `box` under `world`, placed like the text: its left edge, centre or right
    // edge on the origin as `align` says, and centred on it from top to bottom. False without a box.
    bool fitBox(const Affine& world, Box& out) const;
    // Reads the text of `key` again when the language changed since the last read.
    void refreshText();
    // Shows the text of another key at once.
    void setKey(std::string newKey);
    // What drawing this label at rest would hand to the video (its text in the language in use);
    // false: nothing would be drawn.
    bool restingDraw(const Affine& world, float alpha, DrawText& d) const;

private:
    uint64_t m_textGeneration = 0;
};

}  // namespace qe
