// Pixels packed by runs come back exactly, whatever their pattern, and flat colour packs small.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/PackedPixels.h"

namespace {

struct Case {
    const char* name;
    int width, height;
    std::size_t stride;
    std::uint32_t (*pixel)(int x, int y);
};

std::uint32_t noise(int x, int y) {
    return std::uint32_t(std::minstd_rand(std::uint32_t(y * 7919 + x + 1))());
}

TEST(PackedPixelsTest, UnpackingGivesBackEveryPixel) {
    const Case cases[] = {
        {"one pixel", 1, 1, 1, [](int, int) { return 0x80FF0000u; }},
        {"one colour", 64, 9, 64, [](int, int) { return 0xFF102030u; }},
        {"clear round a square", 40, 40, 40,
         [](int x, int y) { return x > 9 && x < 30 && y > 9 && y < 30 ? 0xFFFFFFFFu : 0u; }},
        // Runs of two stay with their neighbours; runs of three are packed; a run reaching the end
        // of a row stops there even when the next row starts with the same pixel.
        {"runs of every length", 13, 5, 13, [](int x, int y) { return std::uint32_t((x + y) / 3 % 2); }},
        {"rows with a gap between them", 10, 4, 16, [](int x, int y) { return std::uint32_t(x / 4 + y); }},
        {"no two alike", 31, 17, 31, noise},
        {"the top bit set", 8, 2, 8, [](int x, int) { return 0x80000000u | std::uint32_t(x / 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> source(c.stride * std::size_t(c.height), 0xDEADBEEFu);
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                source[std::size_t(y) * c.stride + std::size_t(x)] = c.pixel(x, y);
                expected.push_back(c.pixel(x, y));
            }
        const qe::PackedPixels p = qe::PackedPixels::pack(source.data(), c.width, c.height, c.stride);
        EXPECT_EQ(p.width(), c.width);
        EXPECT_EQ(p.height(), c.height);
        EXPECT_EQ(p.firstPixel(), c.pixel(0, 0));
        std::vector<std::uint32_t> out(expected.size() + 1, 0x12345678u);
        p.unpack(out.data());
        EXPECT_EQ(out.back(), 0x12345678u) << "wrote past the picture";
        out.pop_back();
        EXPECT_EQ(out, expected);
    }
}

TEST(PackedPixelsTest, FlatColourPacksToAFewWordsARow) {
    std::vector<std::uint32_t> flat(1280 * 720, 0x801E1420u);
    const qe::PackedPixels p = qe::PackedPixels::pack(flat.data(), 1280, 720, 1280);
    EXPECT_LE(p.bytes(), 720u * 8u);
}

}  // namespace
