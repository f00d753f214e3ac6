#pragma once
// The inside of Video, shared by the files that make it up; only they include it:
//   platform/Video.cpp           opening and closing: SDL's video, the window, its icon, the renderer
//   video/VideoPresent.cpp       frames: the letterbox (placement), the kept canvas, clears, presents,
//                                window coordinates to the canvas
//   video/VideoCache.cpp         rasters and textures of pictures, tints baked where the renderer
//                                does not multiply, the caches' figures and budgets
//   video/VideoRaster.cpp        sizes (where a picture lands, stepped and largest rasters), the
//                                warm-up and the worker rasteriser
//   video/VideoDraw.cpp          drawing pictures, and the boxes they cover
//   video/VideoText.cpp          the font, texts' textures, drawing texts
//   video/VideoCapture.cpp       the frame read back, and written as a PNG
#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/RasterPool.h"
#include "platform/Video.h"
#include "platform/video/LruCache.h"
#include "platform/video/VideoCache.h"

namespace qe {

namespace video {

// Output placement of the canvas: canvas point p lands on offset + p * scale output pixels.
struct Placement {
    int outputWidth = Video::kCanvasWidth, outputHeight = Video::kCanvasHeight;
    float scale = 1, offsetX = 0, offsetY = 0;
    SDL_Rect canvasRect{0, 0, Video::kCanvasWidth, Video::kCanvasHeight};
};

// The canvas box around an output-pixel rectangle turned by `degrees` about `pivot`.
Box canvasBoxOf(const SDL_FRect& r, float degrees, SDL_FPoint pivot, const Placement& place);

}  // namespace video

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
    SDL_Surface* target = nullptr;  // headless drawing surface, made with the renderer
    video::Placement place;
    // In a window a frame may redraw only the part that changed, over the last one. Where the
    // window's back buffer still holds the last presented frame when the next one begins (a
    // present that copies rather than swaps: Mesa's software rasteriser on X, a browser canvas
    // that keeps its picture, SDL's software renderer), frames draw straight into it. Elsewhere
    // they are drawn into a kept canvas that is copied whole to the window at every present.
    // Which of the two holds is found out on the second frame: the first is drawn whole straight
    // into the back buffer and a few of its rows are read before it is presented; when the next
    // frame begins, the back buffer is read on those rows again. So a window whose back buffer
    // keeps its frame never makes the canvas-sized texture it would not use.
    enum class Backing { Unknown, Window, Canvas };
    Backing backing = Backing::Unknown;
    SDL_Texture* kept = nullptr;
    int keptW = 0, keptH = 0;
    bool keptValid = false;  // what is drawn into (window or kept canvas) holds the last frame
    bool keptUnsupported = false;
    // The rows read from the last frame before it was presented, while the backing is unknown.
    std::vector<std::uint32_t> presentedRows;
    int presentedW = 0, presentedH = 0;
    // Reads the probed rows of the back buffer; false when it cannot.
    bool readProbeRows(std::vector<std::uint32_t>& rows);
    // Whether the back buffer still holds the frame last presented (read on a few rows).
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
    LruCache<video::RasterKey, SDL_Surface*, video::RasterKeyHash, video::ReleaseSurface> rasters{64 * video::kMiB};
    // Rasters made on the worker threads, packed to a tenth of their size or less until their
    // textures are made.
    LruCache<video::RasterKey, video::PackedRaster, video::RasterKeyHash, video::ReleaseNothing> packed{16 *
                                                                                                        video::kMiB};
    // The road up to the pattern book (its pages at 1280x720), with the next screen readied, takes
    // about 34 MiB of textures; a window keeps them in memory (a software rasteriser) or beside it,
    // and each MiB of this budget is about a MiB more at the peak.
    LruCache<video::TextureKey, video::SizedTexture, video::TextureKeyHash, video::ReleaseTexture> textures{
        40 * video::kMiB};
    LruCache<video::TextKey, video::SizedTexture, video::TextKeyHash, video::ReleaseTexture> texts{16 * video::kMiB};
    std::size_t rasterisations = 0;
    std::unordered_set<const Picture*> failedPictures;
    // The renderer multiplies a texture by a colour and an opacity as it draws it (every renderer
    // but SDL's software one): one texture serves every tint and every step of a fade. The
    // software renderer rounds that product down and blends it with other arithmetic than a
    // texture whose pixels carry it, so there a tint is baked into the pixels (rounded), from the
    // untinted texture's own pixels, into the picture's one tinted texture at that size: a new
    // tint bakes it anew (SDL first finishes the drawing queued with its old pixels).
    bool modulates = false;
    std::uint32_t keyTint(std::uint32_t tint) const { return modulates ? video::kNoTint : tint; }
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
        video::PackedRaster made;  // nothing when it could not be drawn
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
    const video::SizedTexture* pictureTexture(Picture& picture, int width, int height, std::uint32_t tint);
    const video::SizedTexture* bakedTexture(Picture& picture, int width, int height, std::uint32_t tint);
    // Sets the renderer's colour and opacity for drawing the texture with this tint; true when the
    // drawing must blend although the texture is opaque.
    bool modulate(const video::SizedTexture& texture, std::uint32_t tint) const;
    // A vector picture whose drawn size is animated: drawn from a raster of rw x rh pixels (a larger
    // one) scaled to its box of pw x ph output pixels, `smooth`ly (mixing neighbouring pixels) or
    // pixel by pixel.
    void drawResized(const DrawPicture& item, Picture& picture, std::uint32_t tint, int pw, int ph, int rw, int rh,
                     bool smooth, float angle, bool mirrored);
    const video::SizedTexture* textTexture(const DrawText& item, int pixels);
    TTF_Font* fontAt(int pixels);
};

}  // namespace qe
