// Texts: the game's one font at the drawn pixel size, a text's texture (a bounded part of any
// text, lines wrapped on '\n' and aligned), and drawing it on its origin, turned with its transform.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "platform/video/VideoImpl.h"
#include "platform/video/VideoRaster.h"

namespace qe {

using namespace video;

namespace {
constexpr int kMaxFontPixels = 512;
}  // namespace

TTF_Font* Video::Impl::fontAt(int pixels) {
    if (fontMissing || !ttfStarted) return nullptr;
    if (!font) {
        auto file = assets.root() / "Fonts" / "DejaVuSans-Bold.ttf";
        font = TTF_OpenFont(file.string().c_str(), pixels);
        if (!font) {
            fontMissing = true;
            log.warning("missing font: Fonts/DejaVuSans-Bold.ttf");
            return nullptr;
        }
        fontPixels = pixels;
    }
    if (pixels != fontPixels && TTF_SetFontSize(font, pixels) == 0) fontPixels = pixels;
    return font;
}

namespace {
// Far beyond any text of the game: what is drawn of a longer one.
constexpr std::size_t kMaxDrawnTextBytes = 16 * 1024;

// The bytes of the first `chars` characters of UTF-8 text.
std::size_t utf8Prefix(std::string_view text, int chars) {
    std::size_t at = 0;
    for (int n = 0; at < text.size() && n < chars; ++n) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return at;
}

// What of a text fits one texture of at most kMaxRasterSide pixels a side: whole lines while they
// fit in its height, each cut where it leaves its width, at most kMaxDrawnTextBytes in all. A
// text of any length then costs one bounded texture and time in proportion to what is drawn.
std::string drawableText(TTF_Font* font, const std::string& text) {
    const std::size_t maxLines = std::size_t(std::max(1, kMaxRasterSide / std::max(1, TTF_FontLineSkip(font))));
    std::string out;
    std::size_t lines = 0;
    for (std::size_t start = 0; lines < maxLines && out.size() < kMaxDrawnTextBytes; ++lines) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, std::min(end - start, kMaxDrawnTextBytes - out.size()));
        if (end - start > line.size()) {  // cut short: the last character goes, whole
            while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
            if (!line.empty()) line.pop_back();
        }
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, line.c_str(), kMaxRasterSide, &extent, &count) == 0)
            line.resize(utf8Prefix(line, count));
        if (lines > 0) out += '\n';
        out += line;
        if (end >= text.size()) break;
        start = end + 1;
    }
    return out;
}
}  // namespace

const SizedTexture* Video::Impl::textTexture(const DrawText& item, int pixels) {
    if (!rendererReady()) return nullptr;
    // Where the renderer modulates, one texture of the text at full opacity serves every opacity.
    const std::uint32_t color = packTint(item.color, 1.0f);
    TextKey key{item.text, pixels, modulates ? color | 0xFF000000u : color, item.align};
    if (SizedTexture* hit = texts.find(key)) return hit;
    TTF_Font* f = fontAt(pixels);
    if (!f) return nullptr;
    SDL_Color rendered{to8(item.color.r), to8(item.color.g), to8(item.color.b), std::uint8_t(key.color >> 24)};
    SDL_Surface* surface = nullptr;
    const std::string text = drawableText(f, item.text);
    if (text.empty()) return nullptr;
    if (text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, item.align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : item.align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), rendered, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(f, text.c_str(), rendered);
    }
    if (!surface) return nullptr;
    // The texture of the same text at another opacity takes this one (a fade on the software
    // renderer).
    SizedTexture* reused = nullptr;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        reused = texts.takeOver(
            [&](const TextKey& k, const SizedTexture& t) {
                Uint32 format = 0;
                return k.pixels == key.pixels && k.align == key.align && (k.color & 0xFFFFFFu) == (color & 0xFFFFFFu) &&
                       t.width == surface->w && t.height == surface->h && k.text == key.text &&
                       SDL_QueryTexture(t.texture, &format, nullptr, nullptr, nullptr) == 0 &&
                       format == SDL_PIXELFORMAT_ARGB8888;
            },
            key);
    if (reused) {
        upload(reused->texture, surface->pixels, surface->pitch, surface->h);
        SDL_FreeSurface(surface);
        return reused;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SizedTexture sized{texture, surface->w, surface->h};
    if (texture) {
        ++texturesMade;
        uploadedBytes += std::size_t(surface->pitch) * surface->h;
    }
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &texts.insert(key, sized, std::size_t(sized.width) * sized.height * 4);
}

namespace {
// The font size in output pixels a text is drawn at.
int textPixels(const DrawText& item, float canvasScale) {
    return std::clamp(int(std::lround(item.fontSize * item.transform.scale().y * canvasScale)), 1, kMaxFontPixels);
}
}  // namespace

Video::Warmed Video::warm(const DrawText& item) {
    Impl& v = *m_impl;
    if (!v.ok || item.text.empty() || !(item.fontSize > 0) || v.fontMissing || !v.ttfStarted) return Warmed::Skipped;
    const int pixels = textPixels(item, v.place.scale);
    const std::uint32_t color = packTint(item.color, 1.0f);
    if (v.texts.find(TextKey{item.text, pixels, v.modulates ? color | 0xFF000000u : color, item.align}))
        return Warmed::Ready;
    // A generous guess of its size: no glyph is wider than the font's size.
    std::size_t lines = 1 + std::size_t(std::count(item.text.begin(), item.text.end(), '\n'));
    const std::size_t bytes = std::size_t(pixels) * item.text.size() / lines * std::size_t(pixels) * 3 / 2 * lines * 4;
    if (v.texts.bytes() + bytes > v.texts.budget()) return Warmed::NoRoom;
    return v.textTexture(item, pixels) ? Warmed::Made : Warmed::Skipped;
}

namespace {
// Where a text's texture lands, in output pixels before it is turned: its left edge, centre or
// right edge on the transform's origin, centred on it from top to bottom, on whole pixels.
// `origin` is the origin in output pixels.
SDL_FRect placeText(const DrawText& item, const Placement& place, const SizedTexture& tex, SDL_FPoint& origin) {
    const Vec2 o = item.transform.apply({0, 0});
    origin = {place.offsetX + o.x * place.scale, place.offsetY + o.y * place.scale};
    const float anchorX = item.align < 0 ? 0.0f : item.align > 0 ? float(tex.width) : tex.width * 0.5f;
    return {std::round(origin.x - anchorX), std::round(origin.y - tex.height * 0.5f), float(tex.width),
            float(tex.height)};
}

float screenAngle(const Affine& m) {
    return std::atan2(m.b, m.a) * 180.0f / kPi;
}

}  // namespace

void Video::drawText(const DrawText& item) {
    Impl& v = *m_impl;
    if (!v.ok || item.text.empty() || !(item.fontSize > 0)) return;
    const int pixels = textPixels(item, v.place.scale);
    const SizedTexture* tex = v.textTexture(item, pixels);
    if (!tex) return;
    v.flushClear();
    if (v.modulates) SDL_SetTextureAlphaMod(tex->texture, to8(std::clamp(item.color.a, 0.0f, 1.0f)));

    SDL_FPoint origin;
    SDL_FRect dst = placeText(item, v.place, *tex, origin);
    const float angle = screenAngle(item.transform);
    if (std::fabs(angle) < 0.01f) {
        SDL_RenderCopyF(v.renderer, tex->texture, nullptr, &dst);
    } else {
        SDL_FPoint pivot{origin.x - dst.x, origin.y - dst.y};
        SDL_RenderCopyExF(v.renderer, tex->texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
    }
    v.drawn(dst);
}

bool Video::textBox(const DrawText& item, Box& canvasBox) {
    Impl& v = *m_impl;
    if (!v.ok || item.text.empty() || !(item.fontSize > 0)) return false;
    const SizedTexture* tex = v.textTexture(item, textPixels(item, v.place.scale));
    if (!tex) return false;
    SDL_FPoint origin;
    const SDL_FRect dst = placeText(item, v.place, *tex, origin);
    canvasBox = canvasBoxOf(dst, screenAngle(item.transform), origin, v.place);
    return true;
}

}  // namespace qe
