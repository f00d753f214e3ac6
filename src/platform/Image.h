#pragma once
// A picture's pixels in the game's own hands, whatever library drew or will encode them: rows of
// `stride` bytes, top row first, owned by the image. What leaves the platform as pixels (a
// capture of the frame, a rasterised picture) is one of these.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace qe {

class Picture;

struct Image {
    enum class Format {
        Rgb24,   // three bytes a pixel: red, green, blue
        Argb32,  // one 32-bit word a pixel, 0xAARRGGBB, alpha not premultiplied
    };

    Image() = default;
    // width x height pixels, every byte 0 (clear, or black without alpha).
    Image(int width, int height, Format format);

    bool empty() const { return width <= 0 || height <= 0; }
    int bytesPerPixel() const { return format == Format::Rgb24 ? 3 : 4; }
    std::uint8_t* row(int y) { return pixels.data() + std::size_t(y) * std::size_t(stride); }
    const std::uint8_t* row(int y) const { return pixels.data() + std::size_t(y) * std::size_t(stride); }

    int width = 0, height = 0;
    int stride = 0;  // bytes from the start of one row to the next
    Format format = Format::Argb32;
    std::vector<std::uint8_t> pixels;  // height * stride bytes
};

// The picture rasterised at exactly width x height pixels (Argb32); empty when it cannot be.
Image rasterise(const Picture& picture, int width, int height);

// Draws `layer` over `canvas` (both Argb32) with its top left pixel at (x, y), each pixel's colour
// multiplied by `tint` and its alpha by tint's alpha, blended over what is there; what falls
// outside the canvas is left out.
void drawOver(Image& canvas, const Image& layer, int x, int y, Color tint);

}  // namespace qe
