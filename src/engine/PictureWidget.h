#pragma once
// A picture on screen: picture, tint, opacity, fill amount, size and depth.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/Widget.h"

namespace qe {

class Picture;
struct DrawPicture;

class PictureWidget : public Widget {
public:
    Picture* picture = nullptr;
    Color tint;
    float opacity = 1;
    float fillAmount = 1;
    int fillDirection = 0;  // 0: from the left, 1: from the bottom
    Vec2 size{0, 0};        // 0: the picture's natural size
    // Sprite pictures: spriteName is looked up as atlas + "/" + spriteName.
    std::string atlas;
    std::string spriteName;

    static void describe(TypeBuilder<PictureWidget>& t);
    std::string_view typeName() const override { return "PictureWidget"; }
    void awake() override;
    Vec2 boxSize() const override;
    void draw(Video& video, const Affine& world, float alpha) override;
    bool addLook(LookHash& h) const override;
    bool opaqueBox(Video& video, const Affine& world, float alpha, Box& out) const override;
    bool pictureDraw(const Affine& world, float alpha, DrawPicture& d) const override;

    // What drawing this widget at rest would hand to the video; false: nothing would be drawn.
    bool restingDraw(const Affine& world, float alpha, DrawPicture& d) const;
    // The same with another picture put on it, at another size (0: the widget's own; the
    // picture's own when the widget has none).
    bool restingDraw(Picture* shown, Vec2 shownSize, const Affine& world, float alpha, DrawPicture& d) const;

    void setPicture(Picture* p) { picture = p; }
    // Loads atlas/name as the picture (a missing one logs a warning and leaves no picture).
    void setSpriteName(const std::string& name);

private:
    struct Steadiness {
        Vec2 scale;
        int steadyFrames;
        uint64_t frame;
    };
    // What draw() would hand to the video, and the size tracking after it; false: nothing drawn.
    bool prepare(const Affine& world, float alpha, DrawPicture& d, Steadiness& next) const;

    // Frames drawn since the drawn size last changed: a size that keeps changing is animated.
    Vec2 m_lastDrawnScale{-1, -1};
    int m_steadyFrames = 0;
    uint64_t m_lastDrawnFrame = 0;
};

}  // namespace qe
