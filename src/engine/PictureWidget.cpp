#include "engine/PictureWidget.h"

#include "engine/Layout.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Video.h"

namespace qe {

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
    video.draw(d);
}

}  // namespace qe
