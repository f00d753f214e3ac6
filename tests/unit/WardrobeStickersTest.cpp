// Stickers on kept garments: where they may lie (wholly inside every garment's worn outline) and
// how the wardrobe file keeps them, reading the files written before garments wore stickers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "TestFolder.h"
#include "platform/Log.h"
#include "services/StickerPlace.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

namespace {

// Every garment type of the game, each let go just inside its edge all the way round: where the
// sticker comes to rest lies wholly on the garment.
TEST(StickerPlace, EveryStickerLetGoAtAGarmentsEdgeRestsWhollyOnIt) {
    ASSERT_GE(garmentOutlines().size(), 45u);
    for (const GarmentOutline& o : garmentOutlines()) {
        const auto& pts = o.points;
        int placed = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            const qe::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            for (float t : {0.0f, 0.5f}) {
                const qe::Vec2 edge = a + (b - a) * t;
                // a step in from the edge, towards each side, keeps whichever lies inside
                const qe::Vec2 along = b - a;
                const float len = along.length();
                if (len < 1e-3f) continue;
                const qe::Vec2 normal{-along.y / len, along.x / len};
                for (float side : {-2.0f, 2.0f}) {
                    const qe::Vec2 p = edge + normal * side;
                    if (!insideOutline(o, p)) continue;
                    auto at = placeSticker(o, p, Sticker::kRadius);
                    ASSERT_TRUE(at) << o.key << " at " << p.x << "," << p.y;
                    EXPECT_TRUE(stickerInside(o, *at, Sticker::kRadius)) << o.key;
                    ++placed;
                }
            }
        }
        EXPECT_GT(placed, 0) << o.key;
    }
}

TEST(StickerPlace, BesideTheGarmentOrNotANumberDoesNotStick) {
    const GarmentOutline* frock = outlineOf("GirlFrocks1");
    ASSERT_NE(frock, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (qe::Vec2 p : {qe::Vec2{-190, -300}, qe::Vec2{190, 300}, qe::Vec2{nan, 0}, qe::Vec2{0, INFINITY}})
        EXPECT_FALSE(placeSticker(*frock, p, Sticker::kRadius));
}

class StickerFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testkit::testFolder("stickers"); }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& text) { std::ofstream(dir / WardrobeStore::kFileName) << text; }
    fs::path dir;
    qe::Log log;
};

// A file as the wardrobe wrote it before garments wore stickers (and the characters had looks).
constexpr const char* kBeforeStickers = R"({
 "nextId": 3,
 "garments": [
  {"id": 1, "section": "Girl", "type": "Frocks", "number": 3, "color": 2, "tint": [1.0, 0.8, 0.5, 1.0], "madeAt": 1790000001},
  {"id": 2, "type": "Mended", "number": 0, "buttons": 1, "patch": 2, "madeAt": 1790000002}
 ]
}
)";

TEST_F(StickerFileTest, AFileFromBeforeStickersReadsWhole) {
    write(kBeforeStickers);
    WardrobeStore store(log, dir);
    store.load();
    ASSERT_EQ(store.size(), 2u);
    EXPECT_TRUE(store.records()[0].stickers.empty());
    EXPECT_FALSE(fs::exists(dir / (std::string(WardrobeStore::kFileName) + WardrobeStore::kBadExtension)));
}

TEST_F(StickerFileTest, StickersAreKeptAtOnceAndReadBack) {
    write(kBeforeStickers);
    WardrobeStore store(log, dir);
    store.load();
    std::vector<Sticker> stuck = {{1, {0, -20}}, {12, {10, 40}}};
    ASSERT_TRUE(store.setStickers(1, stuck));
    WardrobeStore again(log, dir);
    again.load();
    ASSERT_NE(again.find(1), nullptr);
    EXPECT_EQ(again.find(1)->stickers, stuck);
    // refused and nothing changed: beside the garment, an unknown kind, a thirteenth
    EXPECT_FALSE(store.setStickers(1, {{1, {-199, -300}}}));
    EXPECT_FALSE(store.setStickers(1, {{13, {0, -20}}}));
    EXPECT_FALSE(store.setStickers(1, std::vector<Sticker>(13, Sticker{1, {0, -20}})));
    EXPECT_EQ(store.find(1)->stickers, stuck);
}

TEST_F(StickerFileTest, StickersThatCannotBeAreLeftOffAndTheGarmentStays) {
    std::string many;
    for (int i = 0; i < 14; ++i) many += std::string(i ? ", " : "") + "[2, 0, -20]";
    write(R"({"nextId": 4, "garments": [
  {"id": 1, "section": "Girl", "type": "Frocks", "number": 3, "color": 2, "tint": [1, 1, 1, 1], "madeAt": 1,
   "stickers": [[0, 0, -20], [13, 0, -20], [1, 1e30, 0], [1, "a", 0], [1, -199, -300], [5, 0, -20]]},
  {"id": 2, "section": "Girl", "type": "Frocks", "number": 1, "color": 2, "tint": [1, 1, 1, 1], "madeAt": 1,
   "stickers": [)" +
          many + R"(]},
  {"id": 3, "section": "Girl", "type": "Frocks", "number": 2, "color": 2, "tint": [1, 1, 1, 1], "madeAt": 1, "stickers": 7}
]})");
    WardrobeStore store(log, dir);
    store.load();
    ASSERT_EQ(store.size(), 3u);
    ASSERT_EQ(store.find(1)->stickers.size(), 1u);
    EXPECT_EQ(store.find(1)->stickers[0].kind, 5);
    EXPECT_EQ(store.find(2)->stickers.size(), WardrobeRecord::kMaxStickers);
    EXPECT_TRUE(store.find(3)->stickers.empty());
    EXPECT_TRUE(fs::exists(dir / (std::string(WardrobeStore::kFileName) + WardrobeStore::kBadExtension)));
}

}  // namespace
