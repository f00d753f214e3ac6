#include "platform/PackedPixels.h"

#include <algorithm>
#include <cstring>

namespace qe {

PackedPixels PackedPixels::pack(const std::uint32_t* pixels, int width, int height, std::size_t stride) {
    PackedPixels p;
    if (width <= 0 || height <= 0) return p;
    p.m_width = width;
    p.m_height = height;
    // A run of three or more is worth its two words; shorter ones go with the pixels around them.
    constexpr std::size_t kShortestRun = 3;
    std::vector<std::uint32_t>& out = p.m_words;
    std::size_t stretchAt = 0, stretch = 0;  // the open stretch: its count's word, its length
    auto closeStretch = [&] {
        if (stretch > 0) out[stretchAt] = std::uint32_t(stretch);
        stretch = 0;
    };
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * stride;
        const std::size_t w = std::size_t(width);
        for (std::size_t x = 0; x < w;) {
            std::size_t run = 1;
            while (x + run < w && row[x + run] == row[x]) ++run;
            if (run >= kShortestRun) {
                closeStretch();
                out.push_back(kRun | std::uint32_t(run));
                out.push_back(row[x]);
            } else {
                if (stretch == 0) {
                    stretchAt = out.size();
                    out.push_back(0);
                }
                out.insert(out.end(), row + x, row + x + run);
                stretch += run;
            }
            x += run;
        }
        // Runs and stretches end with their row: no count can outgrow a row.
        closeStretch();
    }
    out.shrink_to_fit();
    return p;
}

void PackedPixels::unpack(std::uint32_t* out) const {
    const std::uint32_t* w = m_words.data();
    const std::uint32_t* end = w + m_words.size();
    while (w < end) {
        const std::uint32_t head = *w++;
        const std::size_t count = head & ~kRun;
        if (head & kRun) {
            std::fill_n(out, count, *w++);
        } else {
            std::memcpy(out, w, count * sizeof(std::uint32_t));
            w += count;
        }
        out += count;
    }
}

}  // namespace qe
