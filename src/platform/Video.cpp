#include "platform/Video.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/AssetLoader.h"
#include "platform/Browser.h"
#include "platform/Log.h"
#include "platform/PackedPixels.h"
#include "platform/PngFile.h"
#include "platform/RasterPool.h"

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
        m_order.push_front(Entry{key, std::move(value), bytes});
        m_index[key] = m_order.begin();
        m_bytes += bytes;
        trim();
        return m_order.front().value;
    }

    // The least recently used entry for which `pred(key, value)` holds, put under `to` as the most
    // recent one; nullptr when none holds. Its bytes stay as they were.
    template <class Pred>
    Value* takeOver(Pred pred, const Key& to) {
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            if (!pred(it->key, it->value)) continue;
            auto entry = std::prev(it.base());
            m_index.erase(entry->key);
            entry->key = to;
            m_index[to] = entry;
            m_order.splice(m_order.begin(), m_order, entry);
            return &entry->value;
        }
        return nullptr;
    }

    void erase(const Key& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return;
        Release{}(it->second->value);
        m_bytes -= it->second->bytes;
        m_order.erase(it->second);
        m_index.erase(it);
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
    // Entries let go to keep within the budget, since the start.
    std::size_t evictions() const { return m_evictions; }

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
            ++m_evictions;
        }
    }

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    std::size_t m_evictions = 0;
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

// The packed tint of a picture drawn as it is: white, fully opaque.
constexpr std::uint32_t kNoTint = 0xFFFFFFFFu;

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
    // Every pixel the same (a veil over the screen): the texture is that one pixel, stretched.
    bool single = false;
};

// The pixels' box of non-zero alpha, whether all of them are fully opaque, and whether all are the
// same.
void scanAlpha(const std::uint32_t* pixels, int w, int h, std::size_t stride, SDL_Rect& visible, bool& opaque,
               bool& same) {
    int minX = w, minY = h, maxX = -1, maxY = -1;
    std::uint32_t all = 0xFFFFFFFFu, differ = 0;
    const std::uint32_t first = w > 0 && h > 0 ? pixels[0] : 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * stride;
        std::uint32_t rowAll = 0xFFFFFFFFu;
        for (int x = 0; x < w; ++x) {
            rowAll &= row[x];
            differ |= row[x] ^ first;
        }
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
    same = w > 0 && h > 0 && differ == 0;
    visible = maxX < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

struct ReleaseSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
// A raster packed where it was made, with what its scan found.
struct PackedRaster {
    PackedPixels pixels;
    SDL_Rect visible{0, 0, 0, 0};
    bool opaque = false, same = false;
};
struct ReleaseNothing {
    void operator()(const PackedRaster&) const {}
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
    // In a window a frame may redraw only the part that changed, over the last one. Where the
    // window's back buffer still holds the last presented frame when the next one begins (a
    // present that copies rather than swaps: Mesa's software rasteriser on X, a browser canvas
    // that keeps its picture, SDL's software renderer), frames draw straight into it. Elsewhere
    // they are drawn into a kept canvas that is copied whole to the window at every present.
    // Which of the two holds is found out on the second frame: the first goes through the kept
    // canvas, then the back buffer is compared with it.
    enum class Backing { Unknown, Window, Canvas };
    Backing backing = Backing::Unknown;
    SDL_Texture* kept = nullptr;
    int keptW = 0, keptH = 0;
    bool keptValid = false;  // what is drawn into (window or kept canvas) holds the last frame
    bool keptUnsupported = false;
    // Whether the window's back buffer holds what the kept canvas does (read on a few rows).
    bool windowKeepsFrame();
    // The frame's clear waits for the first drawing: opaque pictures covering the whole canvas
    // make it needless.
    bool clearPending = false;
    bool clearWhole = false;  // the whole target, else clearRect
    SDL_Rect clearRect{0, 0, 0, 0};
    SDL_Color clearColor{0, 0, 0, 255};
    void flushClear();

    VideoDrawStats stats;
    std::chrono::steady_clock::time_point presentBegan{};
    // Counts the output pixels a copy or fill to `dst` writes (inside the clip).
    void drawn(const SDL_FRect& dst);
    void drawn(const SDL_Rect& dst) { drawn(SDL_FRect{float(dst.x), float(dst.y), float(dst.w), float(dst.h)}); }

    // Rasters made on this thread, until their textures are made.
    LruCache<RasterKey, SDL_Surface*, RasterKeyHash, ReleaseSurface> rasters{64 * kMiB};
    // Rasters made on the worker threads, packed to a tenth of their size or less until their
    // textures are made.
    LruCache<RasterKey, PackedRaster, RasterKeyHash, ReleaseNothing> packed{16 * kMiB};
    // The road up to the pattern book (its pages at 1280x720), with the next screen readied, takes
    // about 34 MiB of textures; a window keeps them in memory (a software rasteriser) or beside it,
    // and each MiB of this budget is about a MiB more at the peak.
    LruCache<TextureKey, SizedTexture, TextureKeyHash, ReleaseTexture> textures{40 * kMiB};
    LruCache<TextKey, SizedTexture, TextKeyHash, ReleaseTexture> texts{16 * kMiB};
    std::size_t rasterisations = 0;
    std::unordered_set<const Picture*> failedPictures;
    // The renderer multiplies a texture by a colour and an opacity as it draws it (every renderer
    // but SDL's software one): one texture serves every tint and every step of a fade. The
    // software renderer rounds that product down and blends it with other arithmetic than a
    // texture whose pixels carry it, so there a tint is baked into the pixels (rounded), from the
    // untinted texture's own pixels, into the picture's one tinted texture at that size: a new
    // tint bakes it anew (SDL first finishes the drawing queued with its old pixels).
    bool modulates = false;
    std::uint32_t keyTint(std::uint32_t tint) const { return modulates ? kNoTint : tint; }
    // What the renderer was given since the start.
    std::size_t texturesMade = 0, uploadedBytes = 0;
    SDL_Texture* makeTexture(int w, int h, SDL_TextureAccess access, const void* pixels, std::size_t stride);
    void upload(SDL_Texture* texture, const void* pixels, int pitch, int rows);
    // The renderer draws a one-pixel texture stretched over a box exactly as the whole picture of
    // that one colour. SDL's software renderer blends a stretched copy with other arithmetic than a
    // pixel-for-pixel one (a shade apart), so it keeps every pixel.
    bool stretchesExactly = false;

    TTF_Font* font = nullptr;
    int fontPixels = 0;
    bool fontMissing = false;

    Impl(Log& l, AssetLoader& a, const VideoConfig& c) : log(l), assets(a), config(c) {}

    bool start();
    // A window's renderer, the slowest part of opening it, starts after the window (see
    // Video::startRenderer); false when it cannot (the video is then off).
    bool startRenderer();
    bool rendererReady() { return renderer || (ok && startRenderer()); }
    void shutdown();
    bool useKeptCanvas();
    void updatePlacement();
    SDL_Surface* raster(Picture& picture, int width, int height);
    // Keeps a raster made for the picture at that size (nullptr: it could not be made).
    SDL_Surface* keepRaster(Picture& picture, int width, int height, SDL_Surface* surface);
    // Worker threads for rasterising side by side, started when first needed.
    std::unique_ptr<RasterPool> pool;
    // A picture to rasterise on a worker thread.
    struct Job {
        Picture* picture;
        int w, h;
        PackedRaster made;  // nothing when it could not be drawn
        void run();
    };
    static std::vector<std::function<void()>> work(std::vector<Job>& jobs);
    // Keeps what the jobs made; `ahead`: for the warm-up, only into free room.
    void takeOn(std::vector<Job>& jobs, bool ahead);
    // Pictures being rasterised in the background; whatever next needs a picture takes them on.
    std::vector<Job> pending;
    void settle();
    // The jobs for the vector pictures that drawing these items would rasterise one after another.
    std::vector<Job> lackingJobs(Video& video, const std::vector<DrawPicture>& items, bool ahead);
    static constexpr const char* kIconPicture = "UI/Icon";
    static constexpr int kIconPixels = 128;
    SDL_Window* createWindow();
    void setIcon();
    // The texture drawing the picture at this size with this tint (packTint) draws from; drawn
    // through modulate().
    const SizedTexture* pictureTexture(Picture& picture, int width, int height, std::uint32_t tint);
    const SizedTexture* bakedTexture(Picture& picture, int width, int height, std::uint32_t tint);
    // Sets the renderer's colour and opacity for drawing the texture with this tint; true when the
    // drawing must blend although the texture is opaque.
    bool modulate(const SizedTexture& texture, std::uint32_t tint) const;
    const SizedTexture* textTexture(const DrawText& item, int pixels);
    TTF_Font* fontAt(int pixels);
};

// The window: in full screen the desktop's own mode, covering the whole display also where no
// window manager acts on the full-screen request; otherwise the asked size, shrunk (keeping its
// shape) to fit the display's usable area, and centred on it.
SDL_Window* Video::Impl::createWindow() {
    SDL_Rect bounds{0, 0, std::max(1, config.windowWidth), std::max(1, config.windowHeight)};
    // The dummy and off-screen drivers have no screen: their display mode is a placeholder.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool screenless = driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen");
    bool known = !screenless && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    // Shown once its renderer is there: starting one may make the window anew (for another visual),
    // which a player would see as a flash.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
        SDL_Window* w = SDL_CreateWindow(config.title.c_str(), bounds.x, bounds.y, bounds.w, bounds.h, flags);
        if (w && known) {
            int x = 0, y = 0, ww = 0, wh = 0;
            SDL_GetWindowPosition(w, &x, &y);
            SDL_GetWindowSize(w, &ww, &wh);
            if (x != bounds.x || y != bounds.y || ww != bounds.w || wh != bounds.h) {
                SDL_SetWindowPosition(w, bounds.x, bounds.y);
                SDL_SetWindowSize(w, bounds.w, bounds.h);
            }
        }
        return w;
    }
    int width = std::max(1, config.windowWidth), height = std::max(1, config.windowHeight);
    SDL_Rect usable = bounds;
    if (known && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (width > usable.w || height > usable.h)) {
        float fit = std::min(float(usable.w) / float(width), float(usable.h) / float(height));
        width = std::max(1, int(float(width) * fit));
        height = std::max(1, int(float(height) * fit));
    }
    int x = known ? usable.x + (usable.w - width) / 2 : int(SDL_WINDOWPOS_CENTERED);
    int y = known ? usable.y + (usable.h - height) / 2 : int(SDL_WINDOWPOS_CENTERED);
    return SDL_CreateWindow(config.title.c_str(), x, y, width, height, flags | SDL_WINDOW_RESIZABLE);
}

void Video::Impl::setIcon() {
    if (!assets.hasPicture(kIconPicture)) {
        log.warning(std::string("no window icon: the picture ") + kIconPicture + " is missing");
        return;
    }
    Picture* icon = assets.picture(kIconPicture);
    SDL_Surface* pixels = icon ? icon->rasterise(kIconPixels, kIconPixels) : nullptr;
    if (!pixels) {
        log.warning(std::string("no window icon: the picture ") + kIconPicture + " cannot be drawn");
        return;
    }
    SDL_SetWindowIcon(window, pixels);
    SDL_FreeSurface(pixels);
}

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
        if (!target) {
            log.error(std::string("cannot create the drawing surface: ") + SDL_GetError());
            return false;
        }
    } else {
        window = createWindow();
        if (!window) {
            log.error(std::string("cannot open the window: ") + SDL_GetError());
            return false;
        }
    }
    if (TTF_Init() == 0)
        ttfStarted = true;
    else
        log.warning(std::string("cannot start text rendering: ") + TTF_GetError());
    updatePlacement();
    // Off screen the renderer costs nothing to start.
    return !config.headless || startRenderer();
}

bool Video::Impl::startRenderer() {
    if (renderer) return true;
    if (target) {
        renderer = SDL_CreateSoftwareRenderer(target);
    } else if (window) {
        keepCanvasPicture();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        // Here rather than with the window: until now the pictures may be in use on another thread.
        setIcon();
        SDL_ShowWindow(window);
    }
    if (!renderer) {
        log.error(std::string("cannot create the renderer: ") + SDL_GetError());
        ok = false;
        return false;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    stretchesExactly = SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                       std::string_view(info.name) != "software";
    modulates = stretchesExactly;
    if (window) log.info(std::string("renderer: ") + (info.name ? info.name : "?"));
    updatePlacement();
    return true;
}

bool Video::Impl::windowKeepsFrame() {
    const SDL_Rect& c = place.canvasRect;
    if (c.w <= 0 || c.h <= 0) return false;
    std::vector<std::uint32_t> window(std::size_t(c.w)), canvas(std::size_t(c.w));
    bool anyLit = false;
    for (int y : {c.y + c.h / 4, c.y + c.h / 2, c.y + c.h * 3 / 4}) {
        const SDL_Rect row{c.x, y, c.w, 1};
        if (SDL_SetRenderTarget(renderer, nullptr) != 0 ||
            SDL_RenderReadPixels(renderer, &row, SDL_PIXELFORMAT_ARGB8888, window.data(), c.w * 4) != 0 ||
            SDL_SetRenderTarget(renderer, kept) != 0 ||
            SDL_RenderReadPixels(renderer, &row, SDL_PIXELFORMAT_ARGB8888, canvas.data(), c.w * 4) != 0)
            return false;
        for (int x = 0; x < c.w; ++x)
            if ((window[std::size_t(x)] ^ canvas[std::size_t(x)]) & 0xFFFFFFu) return false;
        // A fresh buffer is black: rows that are black everywhere tell nothing.
        for (std::uint32_t p : canvas) anyLit = anyLit || (p & 0xFFFFFFu) != 0;
    }
    return anyLit;
}

bool Video::Impl::useKeptCanvas() {
    if (!window || keptUnsupported || !config.keepFrames) return false;
    if (backing == Backing::Unknown && kept && keptValid && keptW == place.outputWidth && keptH == place.outputHeight) {
        backing = windowKeepsFrame() ? Backing::Window : Backing::Canvas;
        log.info(backing == Backing::Window
                     ? "the window keeps its frame: frames redraw what changed straight into it"
                     : "the window does not keep its frame: frames are kept on a canvas of their own");
        if (backing == Backing::Window) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_DestroyTexture(kept);
            kept = nullptr;
        }
    }
    if (backing == Backing::Window) {
        if (keptW != place.outputWidth || keptH != place.outputHeight) keptValid = false;
        keptW = place.outputWidth;
        keptH = place.outputHeight;
        return SDL_SetRenderTarget(renderer, nullptr) == 0;
    }
    if (kept && (keptW != place.outputWidth || keptH != place.outputHeight)) {
        SDL_DestroyTexture(kept);
        kept = nullptr;
    }
    if (!kept) {
        keptValid = false;
        kept = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, place.outputWidth,
                                 place.outputHeight);
        if (kept) ++texturesMade;
        if (!kept) {
            keptUnsupported = true;
            return false;
        }
        keptW = place.outputWidth;
        keptH = place.outputHeight;
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept, SDL_ScaleModeNearest);
    }
    if (SDL_SetRenderTarget(renderer, kept) != 0) {
        SDL_DestroyTexture(kept);
        kept = nullptr;
        keptUnsupported = true;
        return false;
    }
    return true;
}

void Video::Impl::shutdown() {
    settle();
    if (kept) SDL_DestroyTexture(kept);
    kept = nullptr;
    textures.clear();
    texts.clear();
    rasters.clear();
    packed.clear();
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
    int w = kCanvasWidth, h = kCanvasHeight;
    if (renderer) {
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return;
    } else if (window) {
        SDL_GetWindowSizeInPixels(window, &w, &h);  // what the renderer will draw on
    }
    if (w <= 0 || h <= 0) return;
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
    return keepRaster(picture, width, height, picture.rasterise(width, height));
}

SDL_Surface* Video::Impl::keepRaster(Picture& picture, int width, int height, SDL_Surface* surface) {
    ++rasterisations;
    if (!surface) {
        if (failedPictures.insert(&picture).second)
            log.warning("cannot draw picture " + picture.path() + ": " + SDL_GetError());
        return nullptr;
    }
    return rasters.insert(RasterKey{&picture, width, height}, surface, std::size_t(surface->w) * surface->h * 4);
}

SDL_Texture* Video::Impl::makeTexture(int w, int h, SDL_TextureAccess access, const void* pixels, std::size_t stride) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (!texture) return nullptr;
    ++texturesMade;
    upload(texture, pixels, int(stride * 4), h);
    return texture;
}

void Video::Impl::upload(SDL_Texture* texture, const void* pixels, int pitch, int rows) {
    if (SDL_UpdateTexture(texture, nullptr, pixels, pitch) == 0) uploadedBytes += std::size_t(pitch) * rows;
}

const SizedTexture* Video::Impl::pictureTexture(Picture& picture, int width, int height, std::uint32_t tint) {
    if (!picture.isVector()) {
        width = picture.width();
        height = picture.height();
    }
    if (!rendererReady()) return nullptr;
    TextureKey key{&picture, width, height, keyTint(tint)};
    if (SizedTexture* hit = textures.find(key)) return hit;
    if (key.tint != kNoTint) return bakedTexture(picture, width, height, tint);

    // The pixels: kept packed, or a raster (made now if need be).
    const RasterKey rasterKey{&picture, width, height};
    settle();
    const PackedRaster* kept = picture.isVector() && !rasters.find(rasterKey) ? packed.find(rasterKey) : nullptr;
    SDL_Surface* base = nullptr;
    // A working copy, given back as soon as the texture has the pixels.
    std::vector<std::uint32_t> unpacked;
    const std::uint32_t* pixels = nullptr;
    std::size_t stride = 0;
    int w = 0, h = 0;
    // A packed raster's scan holds; and one of a single colour needs only that pixel.
    const bool onePixel = kept && kept->same && stretchesExactly;
    std::uint32_t first = 0;
    if (kept) {
        w = kept->pixels.width();
        h = kept->pixels.height();
        if (onePixel) {
            first = kept->pixels.firstPixel();
            pixels = &first;
            stride = 1;
        } else {
            unpacked.resize(std::size_t(w) * h);
            kept->pixels.unpack(unpacked.data());
            pixels = unpacked.data();
            stride = std::size_t(w);
        }
    } else {
        base = raster(picture, width, height);
        if (!base || SDL_LockSurface(base) != 0) return nullptr;
        w = base->w;
        h = base->h;
        pixels = static_cast<const std::uint32_t*>(base->pixels);
        stride = std::size_t(base->pitch) / 4;
    }
    // Bitmaps are scaled by the renderer (always blended); vector rasters are drawn at their own
    // size, trimmed to their visible box, and without blending when they are opaque.
    SizedTexture sized{nullptr, w, h, SDL_Rect{0, 0, w, h}, false};
    bool same = false;
    if (kept) {
        sized.visible = kept->visible;
        sized.opaque = kept->opaque;
        same = kept->same;
    } else if (picture.isVector()) {
        scanAlpha(pixels, w, h, stride, sized.visible, sized.opaque, same);
    }
    sized.single = same && stretchesExactly;
    // Where tints are baked, they are baked from this texture's pixels: it is one to read.
    sized.texture = makeTexture(sized.single ? 1 : w, sized.single ? 1 : h,
                                modulates ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_STREAMING, pixels, stride);
    // One copy of the pixels: the texture's.
    if (base) {
        SDL_UnlockSurface(base);
        if (picture.isVector()) rasters.erase(rasterKey);
    } else {
        packed.erase(rasterKey);
    }
    SDL_Texture* texture = sized.texture;
    if (!texture) {
        log.warning(std::string("cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, sized.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, picture.isVector() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return &textures.insert(key, sized, sized.single ? 4 : std::size_t(w) * h * 4);
}

const SizedTexture* Video::Impl::bakedTexture(Picture& picture, int width, int height, std::uint32_t tint) {
    const SizedTexture* untinted = pictureTexture(picture, width, height, kNoTint);
    if (!untinted) return nullptr;
    SizedTexture sized = *untinted;
    const int w = sized.single ? 1 : sized.width, h = sized.single ? 1 : sized.height;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(untinted->texture, nullptr, &locked, &pitch) != 0) {
        log.warning(std::string("cannot read a texture: ") + SDL_GetError());
        return nullptr;
    }
    // Baked rounded, channel by channel.
    const std::uint32_t ta = tint >> 24, tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    std::vector<std::uint32_t> baked(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(locked) + std::size_t(y) * pitch);
        std::uint32_t* dst = baked.data() + std::size_t(y) * w;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = src[x];
            std::uint32_t a = ((p >> 24) * ta + 127) / 255;
            std::uint32_t r = (((p >> 16) & 0xFF) * tr + 127) / 255;
            std::uint32_t g = (((p >> 8) & 0xFF) * tg + 127) / 255;
            std::uint32_t b = ((p & 0xFF) * tb + 127) / 255;
            dst[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    SDL_UnlockTexture(untinted->texture);
    if (picture.isVector()) {
        bool same = false;
        scanAlpha(baked.data(), w, h, std::size_t(w), sized.visible, sized.opaque, same);
        if (sized.single) sized.visible = SDL_Rect{0, 0, sized.width, sized.height};
    } else {
        sized.opaque = false;
    }
    const TextureKey key{&picture, width, height, tint};
    // The texture of another tint of the picture at this size takes this one.
    SizedTexture* reused = textures.takeOver(
        [&](const TextureKey& k, const SizedTexture&) {
            return k.picture == &picture && k.width == width && k.height == height && k.tint != kNoTint;
        },
        key);
    if (reused) {
        sized.texture = reused->texture;
        upload(sized.texture, baked.data(), w * 4, h);
        *reused = sized;
    } else {
        sized.texture = makeTexture(w, h, SDL_TEXTUREACCESS_STATIC, baked.data(), std::size_t(w));
        if (!sized.texture) {
            log.warning(std::string("cannot create a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(sized.texture, picture.isVector() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_SetTextureBlendMode(sized.texture, sized.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return reused ? reused : &textures.insert(key, sized, sized.single ? 4 : std::size_t(w) * h * 4);
}

bool Video::Impl::modulate(const SizedTexture& texture, std::uint32_t tint) const {
    if (!modulates) return false;
    SDL_SetTextureColorMod(texture.texture, (tint >> 16) & 0xFF, (tint >> 8) & 0xFF, tint & 0xFF);
    SDL_SetTextureAlphaMod(texture.texture, tint >> 24);
    return texture.opaque && (tint >> 24) != 0xFFu;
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

Box Video::beginFrame(Color clear, const Box& area) {
    Impl& v = *m_impl;
    const Box whole{0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    if (!v.rendererReady()) return whole;
    v.flushClear();  // an earlier area of the same frame in which nothing was drawn
    v.updatePlacement();
    if (!v.useKeptCanvas() || !v.keptValid) {
        beginFrame(clear);
        return whole;
    }
    // The area in whole output pixels, inside the canvas.
    const Placement& p = v.place;
    SDL_Rect r{int(std::floor(p.offsetX + area.x0 * p.scale)), int(std::floor(p.offsetY + area.y0 * p.scale)), 0, 0};
    r.w = int(std::ceil(p.offsetX + area.x1 * p.scale)) - r.x;
    r.h = int(std::ceil(p.offsetY + area.y1 * p.scale)) - r.y;
    SDL_Rect clip;
    if (!SDL_IntersectRect(&r, &p.canvasRect, &clip)) clip = SDL_Rect{p.canvasRect.x, p.canvasRect.y, 0, 0};
    v.clearPending = true;
    v.clearWhole = false;
    v.clearRect = clip;
    v.clearColor = SDL_Color{to8(clear.r), to8(clear.g), to8(clear.b), 255};
    SDL_RenderSetClipRect(v.renderer, &clip);
    return {(clip.x - p.offsetX) / p.scale, (clip.y - p.offsetY) / p.scale, (clip.x + clip.w - p.offsetX) / p.scale,
            (clip.y + clip.h - p.offsetY) / p.scale};
}

void Video::beginFrame(Color clear) {
    Impl& v = *m_impl;
    if (!v.rendererReady()) return;
    v.updatePlacement();
    if (v.window) v.useKeptCanvas();
    SDL_RenderSetClipRect(v.renderer, nullptr);
    const SDL_Rect& canvas = v.place.canvasRect;
    bool letterboxed =
        canvas.x != 0 || canvas.y != 0 || canvas.w != v.place.outputWidth || canvas.h != v.place.outputHeight;
    v.clearPending = true;
    v.clearColor = SDL_Color{to8(clear.r), to8(clear.g), to8(clear.b), 255};
    if (letterboxed) {
        SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
        SDL_RenderClear(v.renderer);
        v.clearWhole = false;
        v.clearRect = canvas;
        SDL_RenderSetClipRect(v.renderer, &canvas);
    } else {
        v.clearWhole = true;
    }
}

void Video::Impl::flushClear() {
    if (!clearPending || !renderer) return;
    clearPending = false;
    SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, 255);
    if (clearWhole) {
        SDL_RenderClear(renderer);
        drawn(SDL_Rect{0, 0, place.outputWidth, place.outputHeight});
    } else {
        SDL_RenderFillRect(renderer, &clearRect);
        drawn(clearRect);
    }
}

void Video::Impl::drawn(const SDL_FRect& dst) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (!SDL_RectEmpty(&clip)) {
        x0 = std::max(x0, float(clip.x)), y0 = std::max(y0, float(clip.y));
        x1 = std::min(x1, float(clip.x + clip.w)), y1 = std::min(y1, float(clip.y + clip.h));
    }
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, float(place.outputWidth)), y1 = std::min(y1, float(place.outputHeight));
    if (x1 > x0 && y1 > y0) stats.pixelsDrawn += double(x1 - x0) * double(y1 - y0);
}

void Video::skipClear() {
    m_impl->clearPending = false;
}

void Video::endFrame() {
    Impl& v = *m_impl;
    if (!v.ok || !v.renderer) return;
    v.flushClear();
    const bool copyKept = v.window && v.kept && SDL_GetRenderTarget(v.renderer) == v.kept;
    if (copyKept) {
        SDL_SetRenderTarget(v.renderer, nullptr);
        SDL_RenderSetClipRect(v.renderer, nullptr);
        SDL_RenderCopy(v.renderer, v.kept, nullptr, nullptr);
        v.drawn(SDL_Rect{0, 0, v.place.outputWidth, v.place.outputHeight});
    }
    SDL_RenderFlush(v.renderer);
    v.presentBegan = std::chrono::steady_clock::now();
    if (v.window) {
        SDL_RenderPresent(v.renderer);
        v.keptValid = copyKept || v.backing == Impl::Backing::Window;
    }
    ++v.stats.presents;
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

// A vector picture whose drawn size is animated: drawn from a raster of rw x rh pixels (a larger
// one) scaled to its box, `smooth`ly (mixing neighbouring pixels) or pixel by pixel.
void Video::drawResized(Impl& v, const DrawPicture& item, Picture& picture, std::uint32_t tint, int pw, int ph,
                        int rw, int rh, bool smooth, float angle, bool mirrored) {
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
    // Scaled pixels at the edges of an opaque picture must still blend with what lies beneath;
    // scaled down by more than a step, the edges stay smooth when neighbouring pixels are mixed.
    if (tex->single) src = SDL_Rect{0, 0, 1, 1};
    v.modulate(*tex, tint);
    if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_BLEND);
    if (smooth) SDL_SetTextureScaleMode(tex->texture, SDL_ScaleModeLinear);
    SDL_RenderCopyExF(v.renderer, tex->texture, &src, &dst, angle, &pivot, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    v.drawn(dst);
    if (smooth) SDL_SetTextureScaleMode(tex->texture, SDL_ScaleModeNearest);
    if (tex->opaque) SDL_SetTextureBlendMode(tex->texture, SDL_BLENDMODE_NONE);
}

namespace {
// Where a picture lands on the output: its turn, mirroring and size in output pixels.
struct Landing {
    bool mirrored = false;
    float angle = 0;
    int pw = 0, ph = 0;
};

bool land(const DrawPicture& item, float canvasScale, Landing& out) {
    const Affine& m = item.transform;
    out.mirrored = m.a * m.d - m.b * m.c < 0;
    // The screen angle comes from the local y axis, which a horizontal mirror leaves alone.
    out.angle = out.mirrored ? std::atan2(-m.c, m.d) * 180.0f / kPi : std::atan2(m.b, m.a) * 180.0f / kPi;
    const Vec2 scale = m.scale();
    const float localW = item.width > 0 ? item.width : float(item.picture->width());
    const float localH = item.height > 0 ? item.height : float(item.picture->height());
    const float pixelW = localW * scale.x * canvasScale, pixelH = localH * scale.y * canvasScale;
    if (pixelW < 0.5f || pixelH < 0.5f) return false;
    out.pw = std::clamp(int(std::lround(pixelW)), 1, kMaxRasterSide);
    out.ph = std::clamp(int(std::lround(pixelH)), 1, kMaxRasterSide);
    return true;
}

// The raster a vector picture under a scale animation of known course is drawn from: the one at
// the largest size the animation gives it (at the peak its own size). False without one.
bool largestRaster(const DrawPicture& item, float canvasScale, const Landing& l, int& rw, int& rh) {
    if (!(item.largestScale.x > 0 && item.largestScale.y > 0) || !item.picture->isVector()) return false;
    const float localW = item.width > 0 ? item.width : float(item.picture->width());
    const float localH = item.height > 0 ? item.height : float(item.picture->height());
    rw = std::clamp(int(std::lround(localW * item.largestScale.x * canvasScale)), 1, kMaxRasterSide);
    rh = std::clamp(int(std::lround(localH * item.largestScale.y * canvasScale)), 1, kMaxRasterSide);
    // Beyond the largest size (moved by other means than the animation) it is drawn as ever.
    return rw >= l.pw && rh >= l.ph;
}

// The raster a picture landing so is drawn from (w x h pixels): its own size, the largest size
// its animation reaches (scaled down smoothly), or a stepped size near it (an animated size of
// unknown course, scaled pixel by pixel).
enum class Fit { Exact, Largest, Stepped };
Fit rasterFor(const DrawPicture& item, float canvasScale, const Landing& l, int& w, int& h) {
    w = l.pw, h = l.ph;
    int rw = 0, rh = 0;
    const bool largest = largestRaster(item, canvasScale, l, rw, rh);
    if (largest && (rw > l.pw || rh > l.ph)) {
        w = rw, h = rh;
        return Fit::Largest;
    }
    // At its peak it is drawn from the same raster at its own size.
    if (item.sizeChanging && item.picture->isVector() && !largest) {
        w = std::min(sizeStep(l.pw), kMaxRasterSide), h = std::min(sizeStep(l.ph), kMaxRasterSide);
        return Fit::Stepped;
    }
    return Fit::Exact;
}
}  // namespace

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

namespace {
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
}  // namespace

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

Video::Warmed Video::warm(const DrawPicture& item) {
    Impl& v = *m_impl;
    if (!v.ok || !item.picture || !item.picture->isVector() || !(item.fill > 0)) return Warmed::Skipped;
    v.settle();
    const std::uint32_t tint = packTint(item.tint, item.alpha);
    if ((tint >> 24) == 0) return Warmed::Skipped;
    Landing l;
    if (!land(item, v.place.scale, l) || v.failedPictures.count(item.picture)) return Warmed::Skipped;
    int w = 0, h = 0;
    rasterFor(item, v.place.scale, l, w, h);
    if (v.textures.find(TextureKey{item.picture, w, h, v.keyTint(tint)})) return Warmed::Ready;
    // What is shown now stays: the warm-up only fills room that is free.
    const std::size_t bytes = std::size_t(w) * h * 4;
    if (v.textures.bytes() + bytes > v.textures.budget()) return Warmed::NoRoom;
    return v.pictureTexture(*item.picture, w, h, tint) ? Warmed::Made : Warmed::Skipped;
}

bool Video::lacks(const DrawPicture& item) {
    Impl& v = *m_impl;
    if (!v.ok || !item.picture || !item.picture->isVector() || !(item.fill > 0)) return false;
    v.settle();
    const std::uint32_t tint = packTint(item.tint, item.alpha);
    Landing l;
    if ((tint >> 24) == 0 || !land(item, v.place.scale, l) || v.failedPictures.count(item.picture)) return false;
    int w = 0, h = 0;
    rasterFor(item, v.place.scale, l, w, h);
    const RasterKey key{item.picture, w, h};
    return !v.textures.find(TextureKey{item.picture, w, h, v.keyTint(tint)}) && !v.rasters.find(key) &&
           !v.packed.find(key);
}

std::vector<Video::Impl::Job> Video::Impl::lackingJobs(Video& video, const std::vector<DrawPicture>& items,
                                                      bool ahead) {
    std::vector<Job> jobs;
    // Ahead, only while the packed pictures have room (how much each takes is known once made),
    // and a few screens' worth of rasters at a time: the warm-up has time, not memory, to spare.
    if (ahead && packed.bytes() >= packed.budget()) return jobs;
    constexpr std::size_t kAheadBytes = 6 * kMiB;
    std::size_t inFlight = 0;
    for (const DrawPicture& item : items) {
        if (!video.lacks(item)) continue;
        Landing l;
        land(item, place.scale, l);
        int w = 0, h = 0;
        rasterFor(item, place.scale, l, w, h);
        bool twice = false;
        for (const Job& j : jobs) twice = twice || (j.picture == item.picture && j.w == w && j.h == h);
        if (twice) continue;
        inFlight += std::size_t(w) * h * 4;
        if (ahead && !jobs.empty() && inFlight > kAheadBytes) break;
        jobs.push_back({item.picture, w, h, {}});
    }
    return jobs;
}

// A job on a worker thread: the picture rasterised and packed there, so that what waits for its
// texture takes a tenth of the room or less.
void Video::Impl::Job::run() {
    SDL_Surface* surface = picture->rasterise(w, h);
    if (!surface) return;
    const auto* pixels = static_cast<const std::uint32_t*>(surface->pixels);
    const std::size_t stride = std::size_t(surface->pitch) / 4;
    scanAlpha(pixels, surface->w, surface->h, stride, made.visible, made.opaque, made.same);
    made.pixels = PackedPixels::pack(pixels, surface->w, surface->h, stride);
    SDL_FreeSurface(surface);
}

std::vector<std::function<void()>> Video::Impl::work(std::vector<Job>& jobs) {
    std::vector<std::function<void()>> out;
    out.reserve(jobs.size());
    for (Job& j : jobs) out.push_back([&j] { j.run(); });
    return out;
}

void Video::Impl::takeOn(std::vector<Job>& jobs, bool ahead) {
    for (Job& j : jobs) {
        if (j.made.pixels.width() == 0) {
            keepRaster(*j.picture, j.w, j.h, nullptr);  // counts it and says why, once
            continue;
        }
        ++rasterisations;
        // What is wanted now may push out what was readied for later; the warm-up only fills room.
        const std::size_t bytes = j.made.pixels.bytes();
        if (!ahead || packed.bytes() + bytes <= packed.budget())
            packed.insert(RasterKey{j.picture, j.w, j.h}, std::move(j.made), bytes);
    }
    jobs.clear();
    // What the rasteriser used and freed on the workers goes back to the system.
    pool->release();
}

void Video::Impl::settle() {
    if (pending.empty()) return;
    pool->finish();
    takeOn(pending, false);
}

void Video::prepare(const std::vector<DrawPicture>& items, bool ahead) {
    Impl& v = *m_impl;
    if (!v.ok) return;
    v.settle();
    std::vector<Impl::Job> jobs = v.lackingJobs(*this, items, ahead);
    // A single picture is made as quickly where it is drawn.
    if (jobs.size() < 2) return;
    if (!v.pool) v.pool = std::make_unique<RasterPool>();
    if (v.pool->workers() == 0) return;
    v.pool->run(v.work(jobs));
    v.takeOn(jobs, ahead);
}

void Video::prepareInBackground(const std::vector<DrawPicture>& items) {
    Impl& v = *m_impl;
    if (!v.ok) return;
    v.settle();
    std::vector<Impl::Job> jobs = v.lackingJobs(*this, items, false);
    if (jobs.empty()) return;
    if (!v.pool) v.pool = std::make_unique<RasterPool>();
    if (v.pool->workers() == 0) return;  // nothing would run meanwhile
    v.pending = std::move(jobs);
    v.pool->begin(v.work(v.pending));
}

bool Video::startRenderer() {
    Impl& v = *m_impl;
    return v.ok && v.startRenderer();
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
        drawResized(v, item, picture, tint, pw, ph, rw, rh, fit == Fit::Largest, angle, mirrored);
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

Image Video::captureRgb() {
    Impl& v = *m_impl;
    if (!v.rendererReady()) return {};
    v.updatePlacement();
    v.flushClear();
    // The game's own picture: the bars of a screen of another shape are no part of it.
    const SDL_Rect area = v.place.canvasRect;
    if (area.w <= 0 || area.h <= 0) return {};
    Image out(area.w, area.h, Image::Format::Rgb24);
    if (SDL_RenderReadPixels(v.renderer, &area, SDL_PIXELFORMAT_RGB24, out.pixels.data(), out.stride) != 0) {
        v.log.error(std::string("cannot read the frame: ") + SDL_GetError());
        return {};
    }
    return out;
}

bool Video::capturePng(const std::filesystem::path& file) {
    return capturePng(file, FileCalls::system());
}

bool Video::capturePng(const std::filesystem::path& file, const FileCalls& calls) {
    const Image frame = captureRgb();
    if (frame.empty()) return false;
    std::string error, warning;
    if (!writePng(file, frame, error, warning, PngKept::Unkept, calls)) {
        m_impl->log.error("cannot write the capture " + file.filename().string() + ": " + error);
        return false;
    }
    if (!warning.empty()) m_impl->log.warning("the capture " + file.filename().string() + ": " + warning);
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
void Video::raiseWindow() {
    SDL_Window* w = m_impl->window;
    if (!w) return;
    if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
        SDL_ShowWindow(w);
        SDL_RestoreWindow(w);
    }
    SDL_RaiseWindow(w);
}

std::chrono::steady_clock::time_point Video::presentBegan() const {
    return m_impl->presentBegan;
}

VideoDrawStats Video::drawStats() const {
    VideoDrawStats s = m_impl->stats;
    s.texturesMade = m_impl->texturesMade;  // the one count, kept by makeTexture and the text path
    s.outputPixels = m_impl->place.outputWidth * m_impl->place.outputHeight;
    return s;
}

VideoCacheStats Video::cacheStats() const {
    const Impl& v = *m_impl;
    VideoCacheStats s{v.textures.size(), v.textures.bytes(), v.rasters.size(), v.rasters.bytes(),
                      v.texts.size(),    v.texts.bytes(),    v.rasterisations,
                      v.textures.evictions() + v.rasters.evictions() + v.packed.evictions()};
    s.texturesMade = v.texturesMade;
    s.uploadedBytes = v.uploadedBytes;
    s.packed = v.packed.size();
    s.packedBytes = v.packed.bytes();
    s.packedBudget = v.packed.budget();
    s.textureBudget = v.textures.budget();
    s.rasterBudget = v.rasters.budget();
    s.textBudget = v.texts.budget();
    return s;
}

void Video::setCacheBudgets(std::size_t textureBytes, std::size_t rasterBytes, std::size_t textBytes,
                            std::size_t packedBytes) {
    m_impl->settle();
    m_impl->packed.setBudget(packedBytes);
    m_impl->textures.setBudget(textureBytes);
    m_impl->rasters.setBudget(rasterBytes);
    m_impl->texts.setBudget(textBytes);
}

}  // namespace qe
