#pragma once
// What the video's caches hold and under which keys: rasters by picture and pixel size, textures
// by picture, size and tint, texts by string, font size, colour and alignment; and the packed tint
// they are keyed by. Only the platform/Video*.cpp files include it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/PackedPixels.h"

namespace qe {

class Picture;

namespace video {

constexpr std::size_t kMiB = 1024 * 1024;

// A share 0..1 as a byte, rounded.
inline std::uint8_t to8(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

// Mixes one more value into a hash.
inline std::size_t mix(std::size_t seed, std::size_t v) {
    return seed ^ (v + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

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
               bool& same);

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

// A tint and an opacity packed as the texture keys hold them: r g b and the effective opacity.
inline std::uint32_t packTint(Color tint, float alpha) {
    std::uint8_t a = to8(std::clamp(tint.a, 0.0f, 1.0f) * std::clamp(alpha, 0.0f, 1.0f));
    return (std::uint32_t(a) << 24) | (std::uint32_t(to8(tint.r)) << 16) | (std::uint32_t(to8(tint.g)) << 8) |
           std::uint32_t(to8(tint.b));
}

}  // namespace video
}  // namespace qe
