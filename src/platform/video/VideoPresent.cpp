// Frames: where the canvas lands on the output (letterboxed, at the output's pixels), the kept
// canvas that lets a frame redraw only what changed, the frame's clear, the present, and window
// and touch positions mapped back to the canvas.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Log.h"
#include "platform/video/VideoImpl.h"

namespace qe {

using namespace video;

// Takes the smaller of the two axis ratios, so the canvas fits whole and the spare room becomes
// bars on the other axis. A failed size query or an empty output returns early and leaves the
// earlier placement in force.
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
    // Integer halving puts an odd leftover pixel on the right or bottom: 5 spare columns give x =
    // 2 and leave 3. The offsets are copied from this rounded rectangle so that drawing and input
    // mapping start at the same pixel.
    p.canvasRect = {(w - cw) / 2, (h - ch) / 2, cw, ch};
    p.offsetX = float(p.canvasRect.x);
    p.offsetY = float(p.canvasRect.y);
    place = p;
}

// Samples rows at a quarter, half and three quarters of the canvas height, packed one after
// another. It refuses while a texture is the render target, because SDL reads from the current
// target. After a false return the rows may be partly filled and must not be compared.
bool Video::Impl::readProbeRows(std::vector<std::uint32_t>& rows) {
    const SDL_Rect& c = place.canvasRect;
    if (c.w <= 0 || c.h <= 0 || SDL_GetRenderTarget(renderer) != nullptr) return false;
    rows.assign(std::size_t(c.w) * 3, 0);
    std::uint32_t* row = rows.data();
    for (int y : {c.y + c.h / 4, c.y + c.h / 2, c.y + c.h * 3 / 4}) {
        const SDL_Rect line{c.x, y, c.w, 1};
        if (SDL_RenderReadPixels(renderer, &line, SDL_PIXELFORMAT_ARGB8888, row, c.w * 4) != 0) return false;
        row += c.w;
    }
    return true;
}

bool Video::Impl::windowKeepsFrame() {
    std::vector<std::uint32_t> now;
    if (!readProbeRows(now) || now.size() != presentedRows.size()) return false;
    bool anyLit = false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        // The mask leaves alpha out: 0xFF102030 and 0x00102030 count as the same pixel.
        if ((now[i] ^ presentedRows[i]) & 0xFFFFFFu) return false;
        // A fresh buffer is black: rows that are black everywhere tell nothing.
        anyLit = anyLit || (presentedRows[i] & 0xFFFFFFu) != 0;
    }
    return anyLit;
}

// Binds the target this frame is drawn on. True means only that the target is usable; keptValid
// says whether its old contents can be built on, so a caller needs both before it redraws just a
// part.
bool Video::Impl::useKeptCanvas() {
    if (!window || keptUnsupported || !config.keepFrames) return false;
    if (backing == Backing::Unknown) {
        if (SDL_SetRenderTarget(renderer, nullptr) != 0) return false;
        // Undecided: the frame is drawn whole into the window (see endFrame).
        if (presentedRows.empty() || presentedW != place.outputWidth || presentedH != place.outputHeight) return true;
        // This has to run before anything of the new frame is drawn, while the back buffer still
        // holds what the last present left there.
        backing = windowKeepsFrame() ? Backing::Window : Backing::Canvas;
        presentedRows.clear();
        log.info(backing == Backing::Window
                     ? "the window keeps its frame: frames redraw what changed straight into it"
                     : "the window does not keep its frame: frames are kept on a canvas of their own");
        if (backing == Backing::Window) {
            keptW = place.outputWidth;
            keptH = place.outputHeight;
            // The probe has just shown the last whole frame to be still there, so this frame can
            // already be a partial one.
            keptValid = true;
        }
    }
    if (backing == Backing::Window) {
        if (keptW != place.outputWidth || keptH != place.outputHeight) keptValid = false;
        keptW = place.outputWidth;
        keptH = place.outputHeight;
        return SDL_SetRenderTarget(renderer, nullptr) == 0;
    }
    // The kept canvas matches the output pixel for pixel, so a new output size needs a new
    // texture.
    if (kept && (keptW != place.outputWidth || keptH != place.outputHeight)) {
        SDL_DestroyTexture(kept);
        kept = nullptr;
    }
    if (!kept) {
        // A new texture has no defined contents; it becomes valid once endFrame has presented a
        // whole frame from it.
        keptValid = false;
        kept = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, place.outputWidth,
                                 place.outputHeight);
        if (kept) ++texturesMade;
        if (!kept) {
            // Remembered so that later frames go straight to the window, drawn whole, without
            // trying to create the texture again.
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

// Returns the box the caller must redraw, which can be larger than the one asked for: the whole
// canvas when there is no valid earlier frame, otherwise the area widened to whole pixels.
Box Video::beginFrame(Color clear, const Box& area) {
    Impl& v = *m_impl;
    const Box whole{0, 0, float(kCanvasWidth), float(kCanvasHeight)};
    if (!v.rendererReady()) return whole;
    // Only one clear can be pending, and its rectangle belongs to the current target and
    // placement, so it is carried out before either changes.
    v.flushClear();  // an earlier area of the same frame in which nothing was drawn
    v.updatePlacement();
    if (!v.useKeptCanvas() || !v.keptValid) {
        beginFrame(clear);
        return whole;
    }
    // The area in whole output pixels, inside the canvas.
    const Placement& p = v.place;
    // Rounds outwards so that partly covered pixels are redrawn too. With scale 1.5 and no offset,
    // x from 1 to 3 gives 1.5 to 4.5, hence pixels 1 to 5; the box returned is then about 0.67 to
    // 3.33.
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
    // The result can be ignored, since the whole frame is drawn whichever target is bound.
    if (v.window) v.useKeptCanvas();
    // Without bars no new clip is set below, so one left by an earlier partial area would cut this
    // frame down.
    SDL_RenderSetClipRect(v.renderer, nullptr);
    const SDL_Rect& canvas = v.place.canvasRect;
    bool letterboxed =
        canvas.x != 0 || canvas.y != 0 || canvas.w != v.place.outputWidth || canvas.h != v.place.outputHeight;
    v.clearPending = true;
    v.clearColor = SDL_Color{to8(clear.r), to8(clear.g), to8(clear.b), 255};
    if (letterboxed) {
        // The bars are blackened at once because the pending clear covers only the canvas; the
        // clip then keeps drawing out of them.
        SDL_SetRenderDrawColor(v.renderer, 0, 0, 0, 255);
        SDL_RenderClear(v.renderer);
        v.clearWhole = false;
        v.clearRect = canvas;
        SDL_RenderSetClipRect(v.renderer, &canvas);
    } else {
        v.clearWhole = true;
    }
}

// The clear waits until something is about to be drawn, which lets skipClear drop it. Further
// calls do nothing until the next beginFrame.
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

// Counts only what survives the clip and the output's edges: a picture from x = 50 to 150 under a
// clip ending at 80 counts 30 columns. Overlapping draws add up.
void Video::Impl::drawn(const SDL_FRect& dst) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    // SDL reports an empty rectangle when no clip is set.
    if (!SDL_RectEmpty(&clip)) {
        x0 = std::max(x0, float(clip.x)), y0 = std::max(y0, float(clip.y));
        x1 = std::min(x1, float(clip.x + clip.w)), y1 = std::min(y1, float(clip.y + clip.h));
    }
    x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, float(place.outputWidth)), y1 = std::min(y1, float(place.outputHeight));
    if (x1 > x0 && y1 > y0) stats.pixelsDrawn += double(x1 - x0) * double(y1 - y0);
}

// For a caller that covers the area itself; it must come after beginFrame and before the first
// draw, and whatever is left uncovered keeps its old pixels.
void Video::skipClear() {
    m_impl->clearPending = false;
}

void Video::endFrame() {
    Impl& v = *m_impl;
    if (!v.ok || !v.renderer) return;
    // A frame in which nothing was drawn still has to show its clear colour.
    v.flushClear();
    const bool copyKept = v.window && v.kept && SDL_GetRenderTarget(v.renderer) == v.kept;
    if (copyKept) {
        // The target must be the window before the copy, and the clip must go so that the copy
        // reaches the whole output, bars included.
        SDL_SetRenderTarget(v.renderer, nullptr);
        SDL_RenderSetClipRect(v.renderer, nullptr);
        SDL_RenderCopy(v.renderer, v.kept, nullptr, nullptr);
        v.drawn(SDL_Rect{0, 0, v.place.outputWidth, v.place.outputHeight});
    }
    // Undecided whether the window keeps its frame: a few rows of this whole frame, to compare
    // with the back buffer when the next one begins.
    if (v.window && v.backing == Impl::Backing::Unknown && !v.keptUnsupported && v.config.keepFrames) {
        // Read before the present, after which SDL no longer guarantees the back buffer's
        // contents.
        if (v.readProbeRows(v.presentedRows)) {
            v.presentedW = v.place.outputWidth;
            v.presentedH = v.place.outputHeight;
        } else {
            v.presentedRows.clear();
            v.backing = Impl::Backing::Canvas;  // nothing to compare with: the kept canvas is always right
        }
    }
    // Queued drawing is sent off first, so that presentBegan marks the start of the present
    // itself.
    SDL_RenderFlush(v.renderer);
    v.presentBegan = std::chrono::steady_clock::now();
    if (v.window) {
        SDL_RenderPresent(v.renderer);
        // While the backing is still undecided this stays false, which makes the next frame a
        // whole one.
        v.keptValid = copyKept || v.backing == Impl::Backing::Window;
    }
    ++v.stats.presents;
}

// With a window 800 points wide on 1600 pixels, offset 200 and scale 2, x = 400 becomes pixel 800
// and then canvas 300. Positions over the bars land outside the canvas and are not clamped.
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

// The range 0 to 1 spans the whole output, bars included, not just the canvas.
Vec2 Video::normalizedToCanvas(Vec2 normalized) const {
    const Impl& v = *m_impl;
    Vec2 pixels{normalized.x * v.place.outputWidth, normalized.y * v.place.outputHeight};
    return {(pixels.x - v.place.offsetX) / v.place.scale, (pixels.y - v.place.offsetY) / v.place.scale};
}

// Input is mapped correctly before the next frame begins; the kept picture's size is checked
// later, in useKeptCanvas.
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

std::chrono::steady_clock::time_point Video::presentBegan() const {
    return m_impl->presentBegan;
}

VideoDrawStats Video::drawStats() const {
    VideoDrawStats s = m_impl->stats;
    s.texturesMade = m_impl->texturesMade;  // the one count, kept by makeTexture and the text path
    s.outputPixels = m_impl->place.outputWidth * m_impl->place.outputHeight;
    return s;
}

}  // namespace qe
