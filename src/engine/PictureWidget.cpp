#include "engine/PictureWidget.h"

#include "engine/Layout.h"
#include "engine/RenderList.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Video.h"

namespace qe {

namespace {
// Drawn frames without a size change after which a picture counts as resting again.
constexpr int kSteadyAfter = 12;
}  // namespace

void PictureWidget::describe(TypeBuilder<PictureWidget>& t) {
    t.field("picture", &PictureWidget::picture);
    t.field("tint", &PictureWidget::tint);
    t.field("opacity", &PictureWidget::opacity);
    t.field("fillAmount", &PictureWidget::fillAmount);
    t.field("fillDirection", &PictureWidget::fillDirection);
    t.field("size", &PictureWidget::size);
    t.field("depth", &PictureWidget::depth);
    t.field("atlas", &PictureWidget::atlas);
    t.field("spriteName", &PictureWidget::spriteName);
}

void PictureWidget::awake() {
    if (!picture && !spriteName.empty()) setSpriteName(spriteName);
}

Vec2 PictureWidget::boxSize() const {
    if (size.x > 0 && size.y > 0) return size;
    if (picture) return {float(picture->width()), float(picture->height())};
    return {0, 0};
}

void PictureWidget::setSpriteName(const std::string& name) {
    spriteName = name;
    World* w = world() ? world() : World::current();
    if (!w || !w->services().assets) return;
    picture = w->services().assets->picture(atlas.empty() ? name : atlas + "/" + name);
}

bool PictureWidget::addLook(LookHash& h) const {
    h.add(picture);
    h.add(tint);
    h.add(opacity);
    h.add(fillAmount);
    h.add(std::uint64_t(fillDirection));
    h.add(size.x), h.add(size.y);
    h.add(std::uint64_t(depth));
    return true;
}

void PictureWidget::draw(Video& video, const Affine& world, float alpha) {
    if (!picture) return;
    float a = alpha * opacity * tint.a;
    if (a <= 0.002f || fillAmount <= 0) return;
    Vec2 box = boxSize();
    DrawPicture d;
    d.picture = picture;
    d.transform = world;
    d.width = box.x;
    d.height = box.y;
    d.tint = {tint.r, tint.g, tint.b, 1};
    d.alpha = a;
    d.fill = fillAmount;
    d.fillDirection = fillDirection;
    // Only a change between two frames drawn one after the other is an animation; pictures taken
    // now and then (headless screenshots) are always drawn at their exact size.
    Vec2 s = world.scale();
    uint64_t frame = this->world() ? this->world()->frameCount() : 0;
    const int spacing = this->world() ? this->world()->drawSpacing() : 1;
    bool consecutive = m_lastDrawnFrame != 0 && frame > m_lastDrawnFrame && frame <= m_lastDrawnFrame + spacing;
    if (std::fabs(s.x - m_lastDrawnScale.x) > 1e-4f || std::fabs(s.y - m_lastDrawnScale.y) > 1e-4f) {
        m_steadyFrames = consecutive ? 0 : kSteadyAfter;
        m_lastDrawnScale = s;
    } else if (m_steadyFrames < kSteadyAfter) {
        m_steadyFrames = consecutive ? m_steadyFrames + 1 : kSteadyAfter;
    }
    m_lastDrawnFrame = frame;
    d.sizeChanging = m_steadyFrames < kSteadyAfter;
    video.draw(d);
}

}  // namespace qe
