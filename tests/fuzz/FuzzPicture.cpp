// Pictures: any bytes given as an SVG or a PNG either load as a picture that rasterises at a
// bounded size, or are refused; nothing may crash, hang or take memory without bound.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/AssetLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the kind and the size to draw at; the rest is the file.
    const bool svg = (bytes[0] & 1) == 0;
    const int drawn = 8 + (bytes[0] >> 1);
    std::string text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    std::string why;
    auto picture =
        qe::Picture::decode("Fuzzed", std::move(text), svg ? qe::Picture::Kind::Svg : qe::Picture::Kind::Png, why);
    if (!picture) return 0;
    if (picture->width() <= 0 || picture->height() <= 0) __builtin_trap();
    int w = drawn, h = std::max(1, int(std::int64_t(drawn) * picture->height() / picture->width()));
    if (h > 512) h = 512;
    if (SDL_Surface* s = picture->rasterise(w, h)) SDL_FreeSurface(s);
    return 0;
}
