#include "platform/Video.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/AssetLoader.h"
#include "platform/Log.h"

namespace qe {

namespace {

constexpr int kMaxRasterSide = 4096;
constexpr int kMaxFontPixels = 512;
constexpr std::size_t kMiB = 1024 * 1024;

std::uint8_t to8(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

std::size_t mix(std::size_t seed, std::size_t v) {
    return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// A byte-bounded least-recently-used cache. Entries beyond the budget are released from the
// oldest end; the entry just inserted always stays.
template <class Key, class Value, class Hash, class Release>
class LruCache {
public:
    explicit LruCache(std::size_t budget) : m_budget(budget) {}
    ~LruCache() { clear(); }
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    Value* find(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        if (it->second != m_order.begin()) m_order.splice(m_order.begin(), m_order, it->second);
        return &it->second->value;
    }

    Value& insert(const Key& key, Value value, std::size_t bytes) {
        m_order.push_front(Entry{key, value, bytes});
        m_index[key] = m_order.begin();
        m_bytes += bytes;
        trim();
        return m_order.front().value;
    }

    void setBudget(std::size_t budget) {
        m_budget = budget;
        trim();
    }

    void clear() {
        for (auto& e : m_order) Release{}(e.value);
        m_order.clear();
        m_index.clear();
        m_bytes = 0;
    }

    std::size_t size() const { return m_order.size(); }
    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t bytes;
    };

    void trim() {
        while (m_bytes > m_budget && m_order.size() > 1) {
            Entry& last = m_order.back();
            Release{}(last.value);
            m_bytes -= last.bytes;
            m_index.erase(last.key);
            m_order.pop_back();
        }
    }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::list<Entry> m_order;  // most recent first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
};

struct RasterKey {
    const Picture* picture;
    int width, height;
    bool operator==(const RasterKey&) const = default;
};
struct RasterKeyHash {
    std::size_t operator()(const RasterKey& k) const noexcept {
        return mix(mix(std::hash<const void*>{}(k.picture), std::size_t(k.width)), std::size_t(k.height));
    }
};

struct TextureKey {
    const Picture* picture;
    int width, height;
    std::uint32_t tint;  // r g b and the effective opacity, 8 bits each
    bool operator==(const TextureKey&) const = default;
};
struct TextureKeyHash {
    std::size_t operator()(const TextureKey& k) const noexcept {
        return mix(RasterKeyHash{}(RasterKey{k.picture, k.width, k.height}), k.tint);
    }
};

struct TextKey {
    std::string text;
    int pixels;
    std::uint32_t color;
    int align;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    std::size_t operator()(const TextKey& k) const noexcept {
        return mix(mix(mix(std::hash<std::string>{}(k.text), std::size_t(k.pixels)), k.color),
                   std::size_t(k.align + 1));
    }
};

struct SizedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    // The box of the pixels that are not fully transparent; drawing only it changes nothing else.
    SDL_Rect visible{0, 0, 0, 0};
    // Every pixel fully opaque: drawn straight unless turned, since blending would give the same.
    bool opaque = false;
};

// The pixels' box of non-zero alpha, and whether all of them are fully opaque.
void scanAlpha(const std::uint32_t* pixels, int w, int h, std::size_t stride, SDL_Rect& visible, bool& opaque) {
    int minX = w, minY = h, maxX = -1, maxY = -1;
    std::uint32_t all = 0xFFFFFFFFu;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * stride;
        std::uint32_t rowAll = 0xFFFFFFFFu;
        for (int x = 0; x < w; ++x) rowAll &= row[x];
        all &= rowAll;
        int first = 0;
        while (first < w && (row[first] >> 24) == 0) ++first;
        if (first == w) continue;
        int last = w - 1;
        while ((row[last] >> 24) == 0) --last;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        if (minY > y) minY = y;
        maxY = y;
    }
    opaque = w > 0 && h > 0 && (all >> 24) == 0xFFu;
    visible = maxX < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

struct ReleaseSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct ReleaseTexture {
    void operator()(const SizedTexture& t) const {
        if (t.texture) SDL_DestroyTexture(t.texture);
    }
};

std::uint32_t packTint(Color tint, float alpha) {
    std::uint8_t a = to8(std::clamp(tint.a, 0.0f, 1.0f) * std::clamp(alpha, 0.0f, 1.0f));
    return (std::uint32_t(a) << 24) | (std::uint32_t(to8(tint.r)) << 16) | (std::uint32_t(to8(tint.g)) << 8) |
           std::uint32_t(to8(tint.b));
}

// Output placement of the canvas: canvas point p lands on offset + p * scale output pixels.
struct Placement {
    int outputWidth = Video::kCanvasWidth, outputHeight = Video::kCanvasHeight;
    float scale = 1, offsetX = 0, offsetY = 0;
    SDL_Rect canvasRect{0, 0, Video::kCanvasWidth, Video::kCanvasHeight};
};

}  // namespace

struct Video::Impl {
    Log& log;
    AssetLoader& assets;
    VideoConfig config;

    bool ok = false;
    bool videoStarted = false;
    bool ttfStarted = false;
    bool driverHintSet = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // headless drawing surface
    Placement place;

    LruCache<RasterKey, SDL_Surface*, RasterKeyHash, ReleaseSurface> rasters{64 * kMiB};
    LruCache<TextureKey, SizedTexture, TextureKeyHash, ReleaseTexture> textures{64 * kMiB};
    LruCache<TextKey, SizedTexture, TextKeyHash, ReleaseTexture> texts{16 * kMiB};
    std::size_t rasterisations = 0;
    std::unordered_set<const Picture*> failedPictures;
    std::vector<std::uint32_t> scratch;

    TTF_Font* font = nullptr;
    int fontPixels = 0;
    bool fontMissing = false;

    Impl(Log& l, AssetLoader& a, const VideoConfig& c) : log(l), assets(a), config(c) {}

    bool start();
    void shutdown();
    void updatePlacement();
    SDL_Surface* raster(Picture& picture, int width, int height);
    const SizedTexture* pictureTexture(Picture& picture, int width, int height, std::uint32_t tint);
    const SizedTexture* textTexture(const DrawText& item, int pixels);
    TTF_Font* fontAt(int pixels);
};

bool Video::Impl::start() {
    if (config.headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        driverHintSet = true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log.error(std::string("cannot start video: ") + SDL_GetError());
        return false;
    }
    videoStarted = true;

    if (config.headless) {
        target = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    } else {
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, config.windowWidth), std::max(1, config.windowHeight), flags);
        if (window) {
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer) {
        log.error(std::string("cannot create the renderer: ") + SDL_GetError());
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    if (TTF_Init() == 0)
        ttfStarted = true;
    else
        log.warning(std::string("cannot start text rendering: ") + TTF_GetError());

    updatePlacement();
    return true;
}

void Video::Impl::shutdown() {
    textures.clear();
    texts.clear();
    rasters.clear();
    if (font) TTF_CloseFont(font);
    font = nullptr;
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (target) SDL_FreeSurface(target);
    target = nullptr;
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
    if (driverHintSet) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    driverHintSet = false;
}

void Video::Impl::updatePlacement() {
    if (!renderer) return;
    int w = kCanvasWidth, h = kCanvasHeight;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
    Placement p;
    p.outputWidth = w;
    p.outputHeight = h;
    p.scale = std::min(float(w) / kCanvasWidth, float(h) / kCanvasHeight);
    int cw = int(std::lround(kCanvasWidth * p.scale)), ch = int(std::lround(kCanvasHeight * p.scale));
    p.canvasRect = {(w - cw) / 2, (h - ch) / 2, cw, ch};
    p.offsetX = float(p.canvasRect.x);
    p.offsetY = float(p.canvasRect.y);
    place = p;
}

SDL_Surface* Video::Impl::raster(Picture& picture, int width, int height) {
    if (!picture.isVector()) return picture.bitmap();
    RasterKey key{&picture, width, height};
    if (SDL_Surface** hit = rasters.find(key)) return *hit;
    SDL_Surface* surface = picture.rasterise(width, height);
    ++rasterisations;
    if (!surface) {
        if (failedPictures.insert(&picture).second)
            log.warning("cannot draw picture " + picture.path() + ": " + SDL_GetError());
        return nullptr;
    }
    return rasters.insert(key, surface, std::size_t(surface->w) * surface->h * 4);
}

const SizedTexture* Video::Impl::pictureTexture(Picture& picture, int width, int height, std::uint32_t tint) {
    if (!picture.isVector()) {
        width = picture.width();
        height = picture.height();
    }
    TextureKey key{&picture, width, height, tint};
    if (SizedTexture* hit = textures.find(key)) return hit;

    SDL_Surface* base = raster(picture, width, height);
    if (!base || SDL_LockSurface(base) != 0) return nullptr;
    const int w = base->w, h = base->h;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture) {
        SDL_UnlockSurface(base);
        log.warning(std::string("cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    const std::uint32_t* pixels = static_cast<const std::uint32_t*>(base->pixels);
    std::size_t stride = std::size_t(base->pitch) / 4;
    if (tint == 0xFFFFFFFFu) {
        SDL_UpdateTexture(texture, nullptr, base->pixels, base->pitch);
    } else {
        // Bake the tint and opacity into the pixels: multiplying colours per draw is far slower.
        const std::uint32_t ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
        scratch.resize(std::size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(base->pixels) +
                                                                     std::size_t(y) * base->pitch);
            std::uint32_t* dst = scratch.data() + std::size_t(y) * w;
            for (int x = 0; x < w; ++x) {
                std::uint32_t p = src[x];
                std::uint32_t a = ((p >> 24) * ta + 127) / 255;
                std::uint32_t r = (((p >> 16) & 0xFF) * tr + 127) / 255;
                std::uint32_t g = (((p >> 8) & 0xFF) * tg + 127) / 255;
                std::uint32_t b = ((p & 0xFF) * tb + 127) / 255;
                dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
            }
        }
        SDL_UpdateTexture(texture, nullptr, scratch.data(), w * 4);
        pixels = scratch.data();
        stride = std::size_t(w);
    }
    // Bitmaps are scaled by the renderer (always blended); vector rasters are drawn at their own
    // size, trimmed to their visible box, and without blending when they are opaque.
    SizedTexture sized{texture, w, h, SDL_Rect{0, 0, w, h}, false};
    if (picture.isVector()) scanAlpha(pixels, w, h, stride, sized.visible, sized.opaque);
    SDL_UnlockSurface(base);
    SDL_SetTextureBlendMode(texture, sized.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, picture.isVector() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return &textures.insert(key, sized, std::size_t(w) * h * 4);
}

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

const SizedTexture* Video::Impl::textTexture(const DrawText& item, int pixels) {
    TextKey key{item.text, pixels, packTint(item.color, 1.0f), item.align};
    if (SizedTexture* hit = texts.find(key)) return hit;
    TTF_Font* f = fontAt(pixels);
    if (!f) return nullptr;
    SDL_Color color{to8(item.color.r), to8(item.color.g), to8(item.color.b), to8(item.color.a)};
    SDL_Surface* surface = nullptr;
    if (item.text.find('\n') != std::string::npos) {
        TTF_SetFontWrappedAlign(f, item.align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : item.align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_CENTER);
        surface = TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), color, 0);
    } else {
        surface = TTF_RenderUTF8_Blended(f, item.text.c_str(), color);
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SizedTexture sized{texture, surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return &texts.insert(key, sized, std::size_t(sized.width) * sized.height * 4);
}

// ---- Video ----

Video::Video(Log& log, AssetLoader& assets, const VideoConfig& config)
    : m_impl(std::make_unique<Impl>(log, assets, config)) {
    m_impl->ok = m_impl->start();
    if (!m_impl->ok) m_impl->shutdown();
}

Video::~Video() {
    m_impl->shutdown();
}

bool Video::ok() const {
    return m_impl->ok;
}

void Video::beginFrame(Color clear) {
    Impl& v = *m_impl;
    if (!v.ok) return;
    v.updatePlacement();
    SDL_RenderSetClipRect(v.renderer, nullptr);
    const SDL_Rect& canvas = v.place.canvasRect;
    bool letterboxed =
        canvas.x != 0 || canvas.y != 0 || canvas.w != v.place.outputWidth || canvas.h != v.place.outputHeight;
    if (letterboxed) {
        SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
        SDL_RenderClear(v.renderer);
        SDL_SetRenderDrawColor(v.renderer, to8(clear.r), to8(clear.g), to8(clear.b), 255);
        SDL_RenderFillRect(v.renderer, &canvas);
        SDL_RenderSetClipRect(v.renderer, &canvas);
    } else {
        SDL_SetRenderDrawColor(v.renderer, to8(clear.r), to8(clear.g), to8(clear.b), 255);
        SDL_RenderClear(v.renderer);
    }
}

void Video::endFrame() {
    Impl& v = *m_impl;
    if (!v.ok) return;
    if (v.window)
        SDL_RenderPresent(v.renderer);
    else
        SDL_RenderFlush(v.renderer);
}

namespace {
// The next size up on a scale of steps 6 % apart, so that an animated size meets few rasters.
int sizeStep(int pixels) {
    if (pixels <= 16) return pixels;
    const double step = std::log(1.06);
    int n = int(std::ceil(std::log(double(pixels)) / step - 1e-9));
    return std::max(pixels, int(std::lround(std::exp(n * step))));
}
}  // namespace

// A vector picture whose drawn size is animated: rasterised at a stepped size and scaled to the box.
void Video::drawResized(Impl& v, const DrawPicture& item, Picture& picture, std::uint32_t tint, int pw, int ph,
                        float angle, bool mirrored) {
    const int rw = std::min(sizeStep(pw), kMaxRasterSide), rh = std::min(sizeStep(ph), kMaxRasterSide);
    const SizedTexture* tex = v.pictureTexture(picture, rw, rh, tint);
    if (!tex) return;
    const Vec2 centre = item.transform.apply({0, 0});
    const float cx = v.place.offsetX + centre.x * v.place.scale, cy = v.place.offsetY + centre.y * v.place.scale;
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
    // Scaled pixels at the edges of an opaque picture must still blend with what lies beneath.
    if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(v.renderer, tex->texture, &src, &dst, angle, &pivot, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_NONE);
}

void Video::draw(const DrawPicture& item) {
    Impl& v = *m_impl;
    if (!v.ok || !item.picture || !(item.fill > 0)) return;
    const std::uint32_t tint = packTint(item.tint, item.alpha);
    if ((tint >> 24) == 0) return;  // fully transparent
    Picture& picture = *item.picture;

    const Affine& m = item.transform;
    const bool mirrored = m.a * m.d - m.b * m.c < 0;
    // The screen angle comes from the local y axis, which a horizontal mirror leaves alone.
    const float angle = mirrored ? std::atan2(-m.c, m.d) * 180.0f / kPi : std::atan2(m.b, m.a) * 180.0f / kPi;
    const Vec2 scale = m.scale();
    const float localW = item.width > 0 ? item.width : float(picture.width());
    const float localH = item.height > 0 ? item.height : float(picture.height());
    const float pixelW = localW * scale.x * v.place.scale, pixelH = localH * scale.y * v.place.scale;
    if (pixelW < 0.5f || pixelH < 0.5f) return;
    const int pw = std::clamp(int(std::lround(pixelW)), 1, kMaxRasterSide);
    const int ph = std::clamp(int(std::lround(pixelH)), 1, kMaxRasterSide);

    if (item.sizeChanging && picture.isVector()) {
        drawResized(v, item, picture, tint, pw, ph, angle, mirrored);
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
        SDL_RenderCopyF(v.renderer, tex->texture, &src, &dst);
    } else {
        SDL_FPoint pivot{cx - dst.x, cy - dst.y};
        // A turned picture leaves uncovered corners in its box: those must blend.
        if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyExF(v.renderer, tex->texture, &src, &dst, angle, &pivot,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_NONE);
    }
}

void Video::drawText(const DrawText& item) {
    Impl& v = *m_impl;
    if (!v.ok || item.text.empty() || !(item.fontSize > 0)) return;
    const Affine& m = item.transform;
    const int pixels = std::clamp(int(std::lround(item.fontSize * m.scale().y * v.place.scale)), 1, kMaxFontPixels);
    const SizedTexture* tex = v.textTexture(item, pixels);
    if (!tex) return;

    const Vec2 origin = m.apply({0, 0});
    const float ox = v.place.offsetX + origin.x * v.place.scale, oy = v.place.offsetY + origin.y * v.place.scale;
    const float anchorX = item.align < 0 ? 0.0f : item.align > 0 ? float(tex->width) : tex->width * 0.5f;
    SDL_FRect dst{std::round(ox - anchorX), std::round(oy - tex->height * 0.5f), float(tex->width), float(tex->height)};
    const float angle = std::atan2(m.b, m.a) * 180.0f / kPi;
    if (std::fabs(angle) < 0.01f) {
        SDL_RenderCopyF(v.renderer, tex->texture, nullptr, &dst);
    } else {
        SDL_FPoint pivot{ox - dst.x, oy - dst.y};
        SDL_RenderCopyExF(v.renderer, tex->texture, nullptr, &dst, angle, &pivot, SDL_FLIP_NONE);
    }
}

SDL_Surface* Video::captureRgb() {
    Impl& v = *m_impl;
    if (!v.ok) return nullptr;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(v.renderer, &w, &h) != 0) return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!out) return nullptr;
    // The whole output, letterbox included (the clip rectangle does not limit reading).
    int rc = SDL_RenderReadPixels(v.renderer, nullptr, SDL_PIXELFORMAT_RGB24, out->pixels, out->pitch);
    if (rc != 0) {
        v.log.error(std::string("cannot read the frame: ") + SDL_GetError());
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool Video::capturePng(const std::filesystem::path& file) {
    SDL_Surface* frame = captureRgb();
    if (!frame) return false;
    int rc = IMG_SavePNG(frame, file.string().c_str());
    SDL_FreeSurface(frame);
    if (rc != 0) {
        m_impl->log.error("cannot write the capture " + file.filename().string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

Vec2 Video::windowToCanvas(Vec2 windowPixels) const {
    const Impl& v = *m_impl;
    Vec2 p = windowPixels;
    if (v.window) {
        // Window coordinates may be points on a high-density display; the placement is in pixels.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(v.window, &ww, &wh);
        if (ww > 0 && wh > 0) p = {p.x * v.place.outputWidth / ww, p.y * v.place.outputHeight / wh};
    }
    return {(p.x - v.place.offsetX) / v.place.scale, (p.y - v.place.offsetY) / v.place.scale};
}

Vec2 Video::normalizedToCanvas(Vec2 normalized) const {
    const Impl& v = *m_impl;
    Vec2 pixels{normalized.x * v.place.outputWidth, normalized.y * v.place.outputHeight};
    return {(pixels.x - v.place.offsetX) / v.place.scale, (pixels.y - v.place.offsetY) / v.place.scale};
}

void Video::onWindowResized() {
    m_impl->updatePlacement();
}

int Video::outputWidth() const {
    return m_impl->place.outputWidth;
}
int Video::outputHeight() const {
    return m_impl->place.outputHeight;
}
float Video::canvasScale() const {
    return m_impl->place.scale;
}
SDL_Window* Video::window() const {
    return m_impl->window;
}

VideoCacheStats Video::cacheStats() const {
    const Impl& v = *m_impl;
    VideoCacheStats s{v.textures.size(), v.textures.bytes(), v.rasters.size(), v.rasters.bytes(),
                      v.texts.size(),    v.texts.bytes(),    v.rasterisations};
    s.textureBudget = v.textures.budget();
    s.rasterBudget = v.rasters.budget();
    s.textBudget = v.texts.budget();
    return s;
}

void Video::setCacheBudgets(std::size_t textureBytes, std::size_t rasterBytes, std::size_t textBytes) {
    m_impl->textures.setBudget(textureBytes);
    m_impl->rasters.setBudget(rasterBytes);
    m_impl->texts.setBudget(textBytes);
}

}  // namespace qe
