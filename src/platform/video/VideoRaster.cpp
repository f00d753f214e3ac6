// Sizes and the worker rasteriser: where a picture lands and the raster it is drawn from, the
// warm-up's readying of textures, and vector pictures rasterised side by side on worker threads
// (packed there, taken on by this thread).
#include "platform/video/VideoRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/AssetLoader.h"
#include "platform/PackedPixels.h"
#include "platform/RasterPool.h"
#include "platform/video/VideoImpl.h"

namespace qe {

using namespace video;

namespace {

// The next size up on a scale of steps 6 % apart, so that an animated size meets few rasters.
int sizeStep(int pixels) {
    if (pixels <= 16) return pixels;
    const double step = std::log(1.06);
    int n = int(std::ceil(std::log(double(pixels)) / step - 1e-9));
    return std::max(pixels, int(std::lround(std::exp(n * step))));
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

}  // namespace

namespace video {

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

}  // namespace video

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

}  // namespace qe
