#pragma once
// A picture's pixels packed by runs: the game's art is mostly flat colour and clear surroundings,
// so a screen-sized picture packs to a tenth of its size or far less, and unpacks at about the
// speed of a copy. Pictures readied for screens not yet shown wait in this form.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qe {

class PackedPixels {
public:
    PackedPixels() = default;
    // `stride`: pixels from the start of one row to the next.
    static PackedPixels pack(const std::uint32_t* pixels, int width, int height, std::size_t stride);
    // Writes width x height pixels, row after row with no gap, to `out`.
    void unpack(std::uint32_t* out) const;

    // The top left pixel (0 for an empty picture).
    std::uint32_t firstPixel() const { return m_words.size() > 1 ? m_words[1] : 0; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t bytes() const { return m_words.size() * sizeof(std::uint32_t); }

private:
    // Runs of one pixel repeated, `kRun | count` then the pixel, and stretches of pixels as they
    // are, `count` then the pixels.
    static constexpr std::uint32_t kRun = 0x80000000u;
    std::vector<std::uint32_t> m_words;
    int m_width = 0, m_height = 0;
};

}  // namespace qe
