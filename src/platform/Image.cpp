/*
 * Moves pixels between SDL surfaces and the game's own Image buffers. A Picture's raster is copied
 * into an Image and then freed, so the result owes SDL nothing. Drawing goes the other way: both
 * images are wrapped in temporary surfaces that borrow their pixels, and SDL's blit writes
 * straight into the canvas.
 */
#include "platform/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/AssetLoader.h"

namespace qe {

namespace {

Uint8 channel(float v) {
    // Adding 0.5 makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
    // 255.5, cut to 255.
    return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The image's own pixels seen as a surface (no copy); freed before the image goes.
SDL_Surface* surfaceOver(Image& image) {
    if (image.empty() || image.format != Image::Format::Argb32) return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32, image.stride,
                                              SDL_PIXELFORMAT_ARGB8888);
}

}  // namespace

Image::Image(int w, int h, Format f) : width(std::max(0, w)), height(std::max(0, h)), format(f) {
    stride = width * bytesPerPixel();
    pixels.assign(std::size_t(stride) * std::size_t(height), 0);
}

Image rasterise(const Picture& picture, int width, int height) {
    SDL_Surface* raster = picture.rasterise(width, height);
    if (!raster) return {};
    Image out(raster->w, raster->h, Image::Format::Argb32);
    if (SDL_LockSurface(raster) == 0) {
        // Row by row, because the surface's pitch may be wider than the image's stride, which has
        // no padding (10 pixels of Argb32 are 40 bytes).
        for (int y = 0; y < out.height; ++y)
            std::memcpy(out.row(y), static_cast<const Uint8*>(raster->pixels) + std::size_t(y) * raster->pitch,
                        std::size_t(out.stride));
        SDL_UnlockSurface(raster);
    } else {
        out = {};
    }
    SDL_FreeSurface(raster);
    return out;
}

void drawOver(Image& canvas, const Image& layer, int x, int y, Color tint) {
    SDL_Surface* to = surfaceOver(canvas);
    SDL_Surface* from = surfaceOver(const_cast<Image&>(layer));  // only read: the blit's source
    if (to && from) {
        SDL_SetSurfaceColorMod(from, channel(tint.r), channel(tint.g), channel(tint.b));
        SDL_SetSurfaceAlphaMod(from, channel(tint.a));
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        SDL_Rect at{x, y, layer.width, layer.height};
        SDL_BlitSurface(from, nullptr, to, &at);
    }
    // Frees only the surface headers; the pixels stay with their images.
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
}

}  // namespace qe
