#pragma once
// Drawing on the 1280x720 virtual canvas (origin top-left, y down), in a resizable window with
// letterboxing or, headless, into an off-screen surface with SDL's software renderer.
//
// Pictures are drawn through caches: a vector picture is rasterised once per output pixel size
// (so it stays crisp at any window size) into one texture, which the renderer draws in any tint
// and opacity by multiplying as it draws. SDL's software renderer (headless) would round that
// product otherwise than the pictures it is checked against, so there each tint and opacity is
// baked into the pixels of the picture's one tinted texture at that size, from the untinted
// texture, and a fade bakes that texture anew at each step instead of making one. A raster lasts until its
// texture is made (those made on worker threads wait for it packed by runs, at a tenth of their
// size or less). Every cache is bounded (least recently used goes).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"

struct SDL_Window;

namespace qe {

class Log;
class AssetLoader;
class Picture;
struct FileCalls;

struct VideoConfig {
    bool headless = false;
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;
    std::string title = "Quiltora";
    // A window draws into a kept canvas that it copies out, so that a frame may redraw only the
    // part that changed. Where every frame is drawn whole (a browser page), the copy is only a
    // second pass over every pixel: the frame goes straight to the window instead.
    bool keepFrames = true;
};

struct DrawPicture {
    Picture* picture = nullptr;
    // Maps the picture's local box, centred on (0,0) and spanning [-w/2,w/2]x[-h/2,h/2], to the
    // canvas. A mirroring transform (negative determinant) draws the picture flipped.
    Affine transform;
    // Size in local units; 0 takes the picture's natural size.
    float width = 0, height = 0;
    Color tint;
    float alpha = 1;
    // Share of the picture shown: the left part (horizontal) or the bottom part (vertical).
    float fill = 1;
    int fillDirection = 0;  // 0 horizontal from left, 1 vertical from bottom
    // The drawn size is changing from frame to frame (a scale animation, a particle): a vector
    // picture may then be rasterised at a nearby size of a few fixed steps and scaled, instead of
    // anew at every size it passes through.
    bool sizeChanging = false;
    // The transform's scale at the largest size an animation of known course (a scale tween)
    // gives the picture; 0 when there is none. The picture is then drawn, while the animation
    // plays, from one raster made at that largest size and scaled down.
    Vec2 largestScale{0, 0};
};

struct DrawText {
    std::string text;  // UTF-8; '\n' starts a new line
    Affine transform;  // the text is placed on its origin; its scale scales the font
    float fontSize = 32;
    Color color;
    int align = 0;  // -1 left edge on the origin, 0 centred on it, 1 right edge on it
};

struct VideoCacheStats {
    std::size_t textures = 0, textureBytes = 0;
    std::size_t rasters = 0, rasterBytes = 0;
    std::size_t texts = 0, textBytes = 0;
    std::size_t rasterisations = 0;  // vector rasterisations since the start
    std::size_t evictions = 0;       // pictures let go to keep within the budgets, since the start
    std::size_t textureBudget = 0, rasterBudget = 0, textBudget = 0;
    std::size_t packed = 0, packedBytes = 0, packedBudget = 0;  // pixels kept packed for later
    // Textures the renderer was asked to make, and the bytes of pixels it was given, since the start.
    std::size_t texturesMade = 0, uploadedBytes = 0;
};

// What drawing has cost since the start: for benchmarks and the log, cheap to keep.
struct VideoDrawStats {
    std::size_t presents = 0;      // frames shown in a window (headless: frames finished)
    std::size_t texturesMade = 0;  // textures made for pictures and texts
    double pixelsDrawn = 0;        // output pixels written by clears and copies, clipped
    int outputPixels = 0;          // pixels of one whole output (a screen of them)
};

class Video {
public:
    using DrawPicture = qe::DrawPicture;
    using DrawText = qe::DrawText;

    static constexpr int kCanvasWidth = 1280, kCanvasHeight = 720;

    // The asset loader must outlive this object (pictures are cached by address).
    Video(Log& log, AssetLoader& assets, const VideoConfig& config);
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // False (with an error in the log) when SDL video could not start; drawing then does nothing.
    bool ok() const;
    // A window opens at once and its renderer, the slowest part of opening it, starts here or on
    // the first frame, whichever comes first: the first screen can be built and its pictures
    // begun in the meantime. Off screen the drawing surface and its renderer are made the same
    // way. False (with an error in the log) when it cannot start.
    bool startRenderer();

    void beginFrame(Color clear);
    // In a window: a frame that redraws only `area` (canvas units; what is drawn is clipped to
    // it) and keeps the rest of the last presented frame. A whole frame where the last one is
    // not kept (the first frame, after a resize, a renderer without drawing targets, headless).
    // Returns the canvas box really redrawn (the area grown to whole output pixels; the whole
    // canvas for a whole frame).
    Box beginFrame(Color clear, const Box& area);
    // Shows the frame in a window; headless it only finishes the queued drawing.
    void endFrame();
    // When the last frame's drawing was handed over and its present began: what follows in a
    // window is the wait for the display, no work of the game's.
    std::chrono::steady_clock::time_point presentBegan() const;

    void draw(const DrawPicture& item);
    // The canvas box in which drawing `item` now would leave only its own, fully opaque pixels
    // (a vector picture drawn unturned at its exact size, with an opaque raster); false when there
    // is none. It may rasterise the picture, as drawing it would.
    bool opaqueBox(const DrawPicture& item, Box& canvasBox);
    // The canvas box of the pixels drawing `item` now would not leave transparent: the visible
    // part of a vector picture drawn unturned at its exact size, else its whole box (around it,
    // when turned). False when it would draw nothing. It may rasterise the picture, as drawing
    // it would.
    bool visibleBox(const DrawPicture& item, Box& canvasBox);
    // The frame's clear is not needed: opaque pictures will cover the whole canvas.
    void skipClear();
    void drawText(const DrawText& item);
    // The canvas box the text's texture covers when drawn now (around it, when turned): as wide
    // and high as the font renders it at its drawn size, placed on its origin as drawText() does.
    // False when it would draw nothing.
    bool textBox(const DrawText& item, Box& canvasBox);

    // Readies what drawing `item` (at rest, unturned or not) will need, into the same caches, so
    // that its first draw finds it: the vector picture rasterised at its drawn pixel size and its
    // texture made. Nothing already cached is touched; nothing is evicted to make room.
    enum class Warmed { Ready, Made, NoRoom, Skipped };
    Warmed warm(const DrawPicture& item);
    // The same for a text: its texture made at its drawn font size.
    Warmed warm(const DrawText& item);

    // Drawing `item` now would have to rasterise its vector picture first.
    bool lacks(const DrawPicture& item);
    // Rasterises side by side, on a few worker threads, the vector pictures that drawing these
    // items would rasterise one after another, so that their drawing (or warming) finds them made.
    // `ahead`: for the warm-up (warm()), only into free room (nothing is pushed out). Everything
    // that touches the renderer stays on this thread; without worker threads it does nothing.
    void prepare(const std::vector<DrawPicture>& items, bool ahead = false);
    // The same, but returns at once: the pictures are made on the worker threads while this thread
    // goes on, and whatever next needs a picture first takes them on (waiting if need be).
    void prepareInBackground(const std::vector<DrawPicture>& items);

    // The canvas of the current frame, without the letterbox around it, at the output's pixels (the
    // window's pixels across the canvas, or 1280x720 headless), as an Rgb24 image; empty on failure.
    // In a window call it after drawing and before endFrame(): what is left after presenting is
    // undefined. Headless it may be called any time after the drawing.
    Image captureRgb();
    // That image written as a PNG file (platform/PngFile.h), for a scripted run's screenshot: a
    // link or a file under the name is replaced, never written through. False with an error in
    // the log. Tests replace the system calls.
    bool capturePng(const std::filesystem::path& file);
    bool capturePng(const std::filesystem::path& file, const FileCalls& calls);

    // Window coordinates (as in SDL mouse events) to the canvas, through the letterbox.
    Vec2 windowToCanvas(Vec2 windowPixels) const;
    // A touch position as SDL gives it (0..1 across the window) to the canvas.
    Vec2 normalizedToCanvas(Vec2 normalized) const;
    // Recomputes the canvas placement; beginFrame() does this too.
    void onWindowResized();
    // Brings the window to the front of the others, out of the dock first when it was minimised
    // (where the window manager lets it).
    void raiseWindow();

    int outputWidth() const;
    int outputHeight() const;
    // Output pixels per canvas unit.
    float canvasScale() const;
    SDL_Window* window() const;

    VideoCacheStats cacheStats() const;
    VideoDrawStats drawStats() const;
    void setCacheBudgets(std::size_t textureBytes, std::size_t rasterBytes, std::size_t textBytes,
                         std::size_t packedBytes = 16u << 20);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace qe
