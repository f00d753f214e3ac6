// The pictures' rasters and textures: a vector picture rasterised at its pixel size (or taken
// packed from a worker), scanned for its visible and opaque parts, made a texture and its pixels
// let go; a tint baked into a texture where the renderer cannot multiply one in as it draws.
#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "platform/video/VideoImpl.h"

namespace qe {

using namespace video;

namespace video {

// Finds in one pass the smallest box around the pixels with any alpha, whether every pixel has
// full alpha, and whether all pixels are equal. The stride counts pixels, not bytes. In a 4x3
// picture with alpha only at (1,0) and (2,2), visible becomes {1,0,2,3}. An empty or wholly
// transparent picture gives an empty box.
void scanAlpha(const std::uint32_t* pixels, int w, int h, std::size_t stride, SDL_Rect& visible, bool& opaque,
               bool& same) {
    int minX = w, minY = h, maxX = -1, maxY = -1;
    std::uint32_t all = 0xFFFFFFFFu, differ = 0;
    const std::uint32_t first = w > 0 && h > 0 ? pixels[0] : 0;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * stride;
        std::uint32_t rowAll = 0xFFFFFFFFu;
        for (int x = 0; x < w; ++x) {
            // The AND keeps a top byte of 0xFF only if every alpha is 0xFF; the OR of differences
            // stays 0 only if every pixel equals the first.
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

}  // namespace video

// A bitmap comes straight from the picture at its own size, whatever size is asked, and is never
// put into the raster cache. A vector picture is rasterised only when the cache has nothing at
// exactly this size.
SDL_Surface* Video::Impl::raster(Picture& picture, int width, int height) {
    if (!picture.isVector()) return picture.bitmap();
    RasterKey key{&picture, width, height};
    if (SDL_Surface** hit = rasters.find(key)) return *hit;
    return keepRaster(picture, width, height, picture.rasterise(width, height));
}

SDL_Surface* Video::Impl::keepRaster(Picture& picture, int width, int height, SDL_Surface* surface) {
    ++rasterisations;
    if (!surface) {
        // The set lets each failing picture warn once, not at every frame that tries to draw it.
        if (failedPictures.insert(&picture).second)
            log.warning("cannot draw picture " + picture.path() + ": " + SDL_GetError());
        return nullptr;
    }
    // Counted at four bytes a pixel, so 256x128 takes 131072 bytes of the budget. Inserting may
    // push older rasters out, but never this one.
    return rasters.insert(RasterKey{&picture, width, height}, surface, std::size_t(surface->w) * surface->h * 4);
}

SDL_Texture* Video::Impl::makeTexture(int w, int h, SDL_TextureAccess access, const void* pixels, std::size_t stride) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (!texture) return nullptr;
    ++texturesMade;
    // The stride is in pixels and SDL's pitch in bytes, hence the factor 4.
    upload(texture, pixels, int(stride * 4), h);
    return texture;
}

void Video::Impl::upload(SDL_Texture* texture, const void* pixels, int pitch, int rows) {
    if (SDL_UpdateTexture(texture, nullptr, pixels, pitch) == 0) uploadedBytes += std::size_t(pitch) * rows;
}

const SizedTexture* Video::Impl::pictureTexture(Picture& picture, int width, int height, std::uint32_t tint) {
    // A bitmap has one texture at its natural size, so every drawn size must lead to the same key.
    if (!picture.isVector()) {
        width = picture.width();
        height = picture.height();
    }
    if (!rendererReady()) return nullptr;
    TextureKey key{&picture, width, height, keyTint(tint)};
    if (SizedTexture* hit = textures.find(key)) return hit;
    // Baking calls back here with kNoTint, so the untinted texture is made and cached first.
    if (key.tint != kNoTint) return bakedTexture(picture, width, height, tint);

    // The pixels: kept packed, or a raster (made now if need be).
    const RasterKey rasterKey{&picture, width, height};
    settle();
    // A raster goes before a packed copy. The pointer leads into the packed cache and holds only
    // until the entry is erased below.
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
        // A raster that cannot be locked stays cached, and nothing is made.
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
    // A picture of one colour becomes a 1x1 texture that is stretched when drawn, while width and
    // height keep the full size. A plain 200x50 picture then takes 4 bytes instead of 40000. A
    // renderer that does not stretch exactly gets the whole texture.
    sized.single = same && stretchesExactly;
    // Where tints are baked, they are baked from this texture's pixels: it is one to read.
    sized.texture = makeTexture(sized.single ? 1 : w, sized.single ? 1 : h,
                                modulates ? SDL_TEXTUREACCESS_STATIC : SDL_TEXTUREACCESS_STREAMING, pixels, stride);
    // One copy of the pixels: the texture's.
    if (base) {
        // The surface is unlocked before its cache entry goes, and only after the texture was
        // given its pixels.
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
    // Opaque pixels replace what is under them, so blending them would be wasted work.
    SDL_SetTextureBlendMode(texture, sized.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, picture.isVector() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The pointer leads into the cache: a later insert or a smaller budget may evict the entry, so
    // it is not one to keep.
    return &textures.insert(key, sized, sized.single ? 4 : std::size_t(w) * h * 4);
}

// Multiplies the tint into a copy of the untinted pixels and keeps the result as the picture's one
// tinted texture at this size. A new tint overwrites the previous one, which has to be baked again
// if it returns.
const SizedTexture* Video::Impl::bakedTexture(Picture& picture, int width, int height, std::uint32_t tint) {
    const SizedTexture* untinted = pictureTexture(picture, width, height, kNoTint);
    if (!untinted) return nullptr;
    // A copy, because the tint gives its own visible box and opacity and the untinted entry must
    // keep its own.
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
            // Adding 127 before dividing rounds to the nearest: 100 under a tint of 130 gives
            // 13127 / 255 = 51, where plain division would give 50. A tint channel of 255 changes
            // nothing.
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
        // Scanned anew, since a tint's alpha can end the opacity and round faint pixels to
        // nothing: alpha 1 under 100 gives 227 / 255 = 0.
        scanAlpha(baked.data(), w, h, std::size_t(w), sized.visible, sized.opaque, same);
        // The scan saw a single pixel, so the box is set back to the full drawn size.
        if (sized.single) sized.visible = SDL_Rect{0, 0, sized.width, sized.height};
    } else {
        sized.opaque = false;
    }
    const TextureKey key{&picture, width, height, tint};
    // The texture of another tint of the picture at this size takes this one.
    SizedTexture* reused = textures.takeOver(
        [&](const TextureKey& k, const SizedTexture&) {
            // The untinted texture is never taken, as later tints are baked from its pixels. Equal
            // sizes mean the new pixels fit the texture and the entry's byte count still holds.
            return k.picture == &picture && k.width == width && k.height == height && k.tint != kNoTint;
        },
        key);
    if (reused) {
        // Until here sized carries the untinted texture from the copy; stored like that, two
        // entries would own one texture and the reused one would be lost.
        sized.texture = reused->texture;
        upload(sized.texture, baked.data(), w * 4, h);
        *reused = sized;
    } else {
        // Static is enough: it is only written by upload, and baking reads the untinted texture.
        sized.texture = makeTexture(w, h, SDL_TEXTUREACCESS_STATIC, baked.data(), std::size_t(w));
        if (!sized.texture) {
            log.warning(std::string("cannot create a texture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(sized.texture, picture.isVector() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    // Set for a reused texture too, since the new tint may differ from the old one in opacity.
    SDL_SetTextureBlendMode(sized.texture, sized.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return reused ? reused : &textures.insert(key, sized, sized.single ? 4 : std::size_t(w) * h * 4);
}

VideoCacheStats Video::cacheStats() const {
    const Impl& v = *m_impl;
    // These values follow the order of the struct's first eight fields. Evictions leave out the
    // texts, and a raster erased once its texture is made does not count as one.
    VideoCacheStats s{v.textures.size(), v.textures.bytes(),
                      v.rasters.size(),  v.rasters.bytes(),
                      v.texts.size(),    v.texts.bytes(),
                      v.rasterisations,  v.textures.evictions() + v.rasters.evictions() + v.packed.evictions()};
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
    // Settled before any budget changes. Each setBudget then trims at once from the least recently
    // used end, down to one entry at the least, even if that one is over the budget.
    m_impl->settle();
    m_impl->packed.setBudget(packedBytes);
    m_impl->textures.setBudget(textureBytes);
    m_impl->rasters.setBudget(rasterBytes);
    m_impl->texts.setBudget(textBytes);
}

}  // namespace qe
