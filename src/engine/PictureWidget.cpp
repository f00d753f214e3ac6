/*
 * Turns a picture's look and canvas transform into a DrawPicture for the video, and tells an
 * animated size from a resting one. restingDraw() fills in the draw; prepare() adds the size
 * tracking without storing it, so pictureDraw() and opaqueBox() can ask what draw() would hand
 * over. Since draw() stores the new tracking, these questions belong before the frame's draw.
 */
#include "engine/PictureWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/RenderList.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Video.h"

namespace qe {

namespace {
// Drawn frames without a size change after which a picture counts as resting again.
constexpr int kSteadyAfter = 12;
}  // namespace

// A picture set directly is kept; the sprite name is looked up just when there is none.
void PictureWidget::awake() {
    if (!picture && !spriteName.empty()) setSpriteName(spriteName);
}

Vec2 PictureWidget::boxSize() const {
    if (size.x > 0 && size.y > 0) return size;
    if (picture) return {float(picture->width()), float(picture->height())};
    return {0, 0};
}

void PictureWidget::setSpriteName(const std::string& name) {
    // Kept even when no assets can be reached, so that a later awake() can try again.
    spriteName = name;
    World* w = world() ? world() : World::current();
    if (!w || !w->services().assets) return;
    picture = w->services().assets->picture(atlas.empty() ? name : atlas + "/" + name);
}

// A field that alters the drawn pixels must be added here, or RenderList takes the frame for
// unchanged. Returning true says that nothing moves by itself.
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

bool PictureWidget::restingDraw(const Affine& world, float alpha, DrawPicture& d) const {
    return restingDraw(picture, size, world, alpha, d);
}

bool PictureWidget::restingDraw(Picture* shown, Vec2 shownSize, const Affine& world, float alpha,
                                DrawPicture& d) const {
    if (!shown) return false;
    // Opacities multiply: 0.5 inherited, 0.8 own and 0.5 in the tint give 0.2. The tint is handed
    // on with alpha 1, so its share is not counted twice.
    float a = alpha * opacity * tint.a;
    if (a <= 0.002f || fillAmount <= 0) return false;
    if (!(shownSize.x > 0 && shownSize.y > 0)) shownSize = size;
    Vec2 box = shownSize.x > 0 && shownSize.y > 0 ? shownSize : Vec2{float(shown->width()), float(shown->height())};
    d.picture = shown;
    d.transform = world;
    d.width = box.x;
    d.height = box.y;
    d.tint = {tint.r, tint.g, tint.b, 1};
    d.alpha = a;
    d.fill = fillAmount;
    d.fillDirection = fillDirection;
    d.sizeChanging = false;
    return true;
}

bool PictureWidget::prepare(const Affine& world, float alpha, DrawPicture& d, Steadiness& next) const {
    if (!restingDraw(world, alpha, d)) return false;
    // Only a change between two frames drawn one after the other is an animation; pictures taken
    // now and then (headless screenshots) are always drawn at their exact size.
    next = {m_lastDrawnScale, m_steadyFrames, m_lastDrawnFrame};
    Vec2 s = world.scale();
    uint64_t frame = this->world() ? this->world()->frameCount() : 0;
    const int spacing = this->world() ? this->world()->drawSpacing() : 1;
    // With a spacing of 2 and a last draw at frame 100, frames 101 and 102 follow on, 103 does
    // not. A first draw never does, so it counts as resting at once.
    bool consecutive = m_lastDrawnFrame != 0 && frame > m_lastDrawnFrame && frame <= m_lastDrawnFrame + spacing;
    if (std::fabs(s.x - m_lastDrawnScale.x) > 1e-4f || std::fabs(s.y - m_lastDrawnScale.y) > 1e-4f) {
        // After a restart at 0, the 12th unchanged frame in a row ends sizeChanging.
        next.steadyFrames = consecutive ? 0 : kSteadyAfter;
        next.scale = s;
    } else if (m_steadyFrames < kSteadyAfter) {
        next.steadyFrames = consecutive ? m_steadyFrames + 1 : kSteadyAfter;
    }
    next.frame = frame;
    d.sizeChanging = next.steadyFrames < kSteadyAfter;
    // Under a scale tween the size it reaches at most is known: one raster at that size serves
    // every frame of it.
    if (const Object* o = object()) {
        Affine largest, current;
        bool tweened = false;
        for (const Object* at = o; at; at = at->parent()) {
            Affine local;
            // The call stands before the || so that it runs at every level; skipped, it would
            // leave `local` without that level's matrix.
            tweened = largestLocalMatrix(*at, local) || tweened;
            largest = local * largest;
            current = at->localMatrix() * current;
        }
        // Drawn at 0.5 where its own tree gives 1 now and 1.2 at most, the picture reaches 0.6.
        // Scales near 0 are left out, as they are divided by.
        const Vec2 now = current.scale(), most = largest.scale();
        auto same = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(std::fabs(a), std::fabs(b)); };
        // Drawn under another parent than its own (a tree pictured elsewhere), the same share of it.
        if (tweened && now.x >= 1e-4f && now.y >= 1e-4f)
            d.largestScale =
                same(s.x, now.x) && same(s.y, now.y) ? most : Vec2{s.x * most.x / now.x, s.y * most.y / now.y};
    }
    return true;
}

void PictureWidget::draw(Video& video, const Affine& world, float alpha) {
    DrawPicture d;
    Steadiness next;
    if (!prepare(world, alpha, d, next)) return;
    m_lastDrawnScale = next.scale;
    m_steadyFrames = next.steadyFrames;
    m_lastDrawnFrame = next.frame;
    video.draw(d);
}

bool PictureWidget::pictureDraw(const Affine& world, float alpha, DrawPicture& d) const {
    Steadiness next;
    return prepare(world, alpha, d, next);
}

bool PictureWidget::opaqueBox(Video& video, const Affine& world, float alpha, Box& out) const {
    DrawPicture d;
    Steadiness next;
    return prepare(world, alpha, d, next) && video.opaqueBox(d, out);
}

}  // namespace qe
