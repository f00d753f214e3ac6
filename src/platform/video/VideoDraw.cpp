// Drawing pictures: at their exact size pixel for pixel (only the visible part copied), turned or
// mirrored about their centre, partly filled, or scaled from a larger or stepped raster while their
// size is animated; and the canvas boxes such a drawing would cover.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/AssetLoader.h"
#include "platform/video/VideoImpl.h"
#include "platform/video/VideoRaster.h"

namespace qe {

using namespace video;

bool Video::Impl::modulate(const SizedTexture& texture, std::uint32_t tint) const {
    if (!modulates) return false;
    SDL_SetTextureColorMod(texture.texture, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF, tint & 0xFF);
    SDL_SetTextureAlphaMod(texture.texture, tint >> 24);
    return texture.opaque && (tint >> 24) != 0xFFu;
}

void Video::Impl::drawResized(const DrawPicture& item, Picture& picture, std::uint32_t tint, int pw, int ph, int rw,
                              int rh, bool smooth, float angle, bool mirrored) {
    const SizedTexture* tex = pictureTexture(picture, rw, rh, tint);
    if (!tex) return;
    const Vec2 centre = item.transform.apply({0, 0});
    const float cx = place.offsetX + centre.x * place.scale, cy = place.offsetY + centre.y * place.scale;
    SDL_Rect src{0, 0, tex->width, tex->height};
    SDL_FRect dst{cx - pw * 0.5f, cy - ph * 0.5f, float(pw), float(ph)};
    if (item.fill < 1) {
        if (item.fillDirection == 1) {
            src.h = int(std::lround(tex->height * item.fill));
            if (src.h <= 0) return;
            src.y = tex->height - src.h;
            float shownH = float(ph) * src.h / tex->height;
            dst.y += dst.h - shownH;
            dst.h = shownH;
        } else {
            src.w = int(std::lround(tex->width * item.fill));
            if (src.w <= 0) return;
            float shownW = float(pw) * src.w / tex->width;
            if (mirrored) dst.x += dst.w - shownW;
            dst.w = shownW;
        }
    }
    SDL_FPoint pivot{cx - dst.x, cy - dst.y};
    // Scaled pixels at the edges of an opaque picture must still blend with what lies beneath;
    // scaled down by more than a step, the edges stay smooth when neighbouring pixels are mixed.
    if (tex->single) src = SDL_Rect{0, 0, 1, 1};
    modulate(*tex, tint);
    if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    if (smooth) SDL_SetTextureScaleMode(tex->texture, SDL_ScaleModeLinear);
    SDL_RenderCopyExF(renderer, tex->texture, &src, &dst, angle, &pivot,
                      mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    drawn(dst);
    if (smooth) SDL_SetTextureScaleMode(tex->texture, SDL_ScaleModeNearest);
    if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_NONE);
}

bool Video::opaqueBox(const DrawPicture& item, Box& canvasBox) {
    Impl& v = *m_impl;
    if (!v.ok || !item.picture || !(item.fill >= 1) || item.sizeChanging || !item.picture->isVector()) return false;
    const std::uint32_t tint = packTint(item.tint, item.alpha);
    if ((tint >> 24) != 0xFFu) return false;
    Landing l;
    if (!land(item, v.place.scale, l) || l.mirrored || std::fabs(l.angle) >= 0.01f) return false;
    // Scaled down from a larger raster, its edges blend.
    if (int rw = 0, rh = 0; rasterFor(item, v.place.scale, l, rw, rh) != Fit::Exact) return false;
    const SizedTexture* tex = v.pictureTexture(*item.picture, l.pw, l.ph, tint);
    if (!tex || !tex->opaque) return false;
    // The same whole output pixels as draw() puts it on.
    const Vec2 centre = item.transform.apply({0, 0});
    const float cx = v.place.offsetX + centre.x * v.place.scale, cy = v.place.offsetY + centre.y * v.place.scale;
    const float x0 = std::round(cx - l.pw * 0.5f), y0 = std::round(cy - l.ph * 0.5f);
    const float s = v.place.scale;
    canvasBox = {(x0 - v.place.offsetX) / s, (y0 - v.place.offsetY) / s, (x0 + l.pw - v.place.offsetX) / s,
                 (y0 + l.ph - v.place.offsetY) / s};
    return true;
}

namespace video {

// The canvas box around an output-pixel rectangle turned by `degrees` about `pivot`.
Box canvasBoxOf(const SDL_FRect& r, float degrees, SDL_FPoint pivot, const Placement& place) {
    const float rad = degrees * kPi / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    Box out{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
            std::numeric_limits<float>::lowest()};
    for (const SDL_FPoint corner : {SDL_FPoint{r.x, r.y}, SDL_FPoint{r.x + r.w, r.y}, SDL_FPoint{r.x, r.y + r.h},
                                    SDL_FPoint{r.x + r.w, r.y + r.h}}) {
        const float dx = corner.x - pivot.x, dy = corner.y - pivot.y;
        const float x = (pivot.x + dx * cs - dy * sn - place.offsetX) / place.scale;
        const float y = (pivot.y + dx * sn + dy * cs - place.offsetY) / place.scale;
        out = {std::min(out.x0, x), std::min(out.y0, y), std::max(out.x1, x), std::max(out.y1, y)};
    }
    return out;
}

}  // namespace video

bool Video::visibleBox(const DrawPicture& item, Box& canvasBox) {
    Impl& v = *m_impl;
    if (!v.ok || !item.picture || !(item.fill > 0)) return false;
    const std::uint32_t tint = packTint(item.tint, item.alpha);
    if ((tint >> 24) == 0) return false;
    Landing l;
    if (!land(item, v.place.scale, l)) return false;
    // The same whole output pixels as draw() puts it on.
    const Vec2 centre = item.transform.apply({0, 0});
    const SDL_FPoint c{v.place.offsetX + centre.x * v.place.scale, v.place.offsetY + centre.y * v.place.scale};
    SDL_FRect r{std::round(c.x - l.pw * 0.5f), std::round(c.y - l.ph * 0.5f), float(l.pw), float(l.ph)};
    const bool upright = !l.mirrored && std::fabs(l.angle) < 0.01f;
    int rw = 0, rh = 0;
    if (upright && item.picture->isVector() && rasterFor(item, v.place.scale, l, rw, rh) == Fit::Exact) {
        // Drawn pixel for pixel: only its visible part shows.
        const SizedTexture* tex = v.pictureTexture(*item.picture, l.pw, l.ph, tint);
        if (!tex) return false;
        if (tex->visible.w <= 0 || tex->visible.h <= 0) return false;
        r = {r.x + float(tex->visible.x), r.y + float(tex->visible.y), float(tex->visible.w), float(tex->visible.h)};
    }
    canvasBox = canvasBoxOf(r, upright ? 0.0f : l.angle, c, v.place);
    return true;
}

void Video::draw(const DrawPicture& item) {
    Impl& v = *m_impl;
    if (!v.ok || !item.picture || !(item.fill > 0)) return;
    const std::uint32_t tint = packTint(item.tint, item.alpha);
    if ((tint >> 24) == 0) return;  // fully transparent
    Picture& picture = *item.picture;

    const Affine& m = item.transform;
    Landing l;
    if (!land(item, v.place.scale, l)) return;
    const bool mirrored = l.mirrored;
    const float angle = l.angle;
    const int pw = l.pw, ph = l.ph;
    v.flushClear();

    int rw = 0, rh = 0;
    if (const Fit fit = rasterFor(item, v.place.scale, l, rw, rh); fit != Fit::Exact) {
        v.drawResized(item, picture, tint, pw, ph, rw, rh, fit == Fit::Largest, angle, mirrored);
        return;
    }
    const SizedTexture* tex = v.pictureTexture(picture, pw, ph, tint);
    if (!tex) return;

    const Vec2 centre = m.apply({0, 0});
    const float cx = v.place.offsetX + centre.x * v.place.scale, cy = v.place.offsetY + centre.y * v.place.scale;
    // Whole output pixels keep the rasterised edges sharp.
    const float x0 = std::round(cx - pw * 0.5f), y0 = std::round(cy - ph * 0.5f);

    SDL_Rect src{0, 0, tex->width, tex->height};
    SDL_FRect dst{x0, y0, float(pw), float(ph)};
    if (item.fill < 1) {
        if (item.fillDirection == 1) {
            src.h = int(std::lround(tex->height * item.fill));
            if (src.h <= 0) return;
            src.y = tex->height - src.h;
            dst.h = float(ph) * src.h / tex->height;
            dst.y = y0 + (ph - dst.h);
        } else {
            src.w = int(std::lround(tex->width * item.fill));
            if (src.w <= 0) return;
            dst.w = float(pw) * src.w / tex->width;
            // Mirrored, the local left part is on the right of the box.
            if (mirrored) dst.x = x0 + (pw - dst.w);
        }
    }

    if (!mirrored && std::fabs(angle) < 0.01f) {
        if (picture.isVector()) {
            // Drawn pixel for pixel: only the visible part of the source is copied.
            SDL_Rect shown;
            if (!SDL_IntersectRect(&src, &tex->visible, &shown)) return;
            dst = SDL_FRect{x0 + float(shown.x), y0 + float(shown.y), float(shown.w), float(shown.h)};
            src = shown;
        }
        if (tex->single) src = SDL_Rect{0, 0, 1, 1};
        // An opaque texture drawn see-through must blend for this draw.
        const bool seeThrough = v.modulate(*tex, tint);
        if (seeThrough) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(v.renderer, tex->texture, &src, &dst);
        if (seeThrough) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_NONE);
        v.drawn(dst);
    } else {
        SDL_FPoint pivot{cx - dst.x, cy - dst.y};
        if (tex->single) src = SDL_Rect{0, 0, 1, 1};
        // A turned picture leaves uncovered corners in its box: those must blend.
        v.modulate(*tex, tint);
        if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(v.renderer, tex->texture, &src, &dst, angle, &pivot,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        v.drawn(dst);
        if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_NONE);
    }
}

}  // namespace qe
