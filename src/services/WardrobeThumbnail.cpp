/*
 * Turns a wardrobe record into a list of picture layers, bottom first, in the garment picture's
 * own frame. The bare look comes first: a made garment is one tinted picture, a mended one is a
 * white-tinted picture with its patch and buttons added. The full look then appends the stickers,
 * so they lie over everything else. Nothing is kept between calls; each look is built from the
 * record alone.
 */
#include "services/WardrobeThumbnail.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/AssetLoader.h"
#include "platform/Image.h"
#include "platform/PngFile.h"
#include "platform/Video.h"
#include "services/StickerPlace.h"

namespace {

constexpr qe::Vec2 kFinishedFrame{300, 340};  // Sewing/<Section>/<Type>/<n>
constexpr qe::Vec2 kMendedFrame{400, 440};    // Repair/Dress/<n>
constexpr float kButtonSize = 56, kPatchSize = 110;

// Where the repair screen sews the buttons and the patch on each of its five garments, from the
// garment picture's centre.
struct MendedSpots {
    std::vector<qe::Vec2> buttons;
    qe::Vec2 patch;
};
// The row is the record's number, 0 to 4, so the order of the rows must match the pictures. Rows 0
// and 3 have two button spots, the others one.
const MendedSpots kMendedSpots[] = {
    {{{0, -92}, {0, -50}}, {58, 100}},    {{{0, -88}}, {46, 80}},  {{{0, -159}}, {-70, 80}},
    {{{-48, -92}, {48, -92}}, {70, 100}}, {{{0, -6}}, {-110, 10}},
};

}  // namespace

std::string stickerPicture(int kind) {
    return "Wardrobe/Stickers/" + std::to_string(kind);
}

namespace {
// The stickers over the garment, where they lie on the stage, brought into the garment picture's frame.
void addStickers(const WardrobeRecord& record, GarmentLook& look) {
    // A garment without an outline has no scale to place stickers by, so it is shown without them.
    const GarmentOutline* outline = outlineOf(record.key());
    if (!outline) return;
    // The mean of both scales keeps the sticker square; scales of 1.0 and 1.5 give 56 * 1.25 = 70.
    const float side = 2 * Sticker::kRadius * (outline->scale.x + outline->scale.y) / 2;
    for (size_t i = 0; i < record.stickers.size(); ++i) {
        const Sticker& s = record.stickers[i];
        qe::Vec2 at{s.at.x * outline->scale.x + outline->offset.x, s.at.y * outline->scale.y + outline->offset.y};
        look.layers.push_back(
            {"Sticker" + std::to_string(i + 1), stickerPicture(s.kind), at, {side, side}, qe::Color::white()});
    }
}
}  // namespace

GarmentLook garmentLook(const WardrobeRecord& record) {
    GarmentLook look = garmentLookBare(record);
    addStickers(record, look);
    return look;
}

GarmentLook garmentLookBare(const WardrobeRecord& record) {
    GarmentLook look;
    if (record.kind == WardrobeRecord::Kind::Made) {
        look.size = kFinishedFrame;
        look.layers.push_back({"Garment", record.picture(), {0, 0}, kFinishedFrame, record.tint});
        return look;
    }
    look.size = kMendedFrame;
    look.layers.push_back({"Garment", record.picture(), {0, 0}, kMendedFrame, qe::Color::white()});
    // A number outside the table still gives the garment picture, just without patch or buttons.
    if (record.number < 0 || record.number >= int(std::size(kMendedSpots))) return look;
    const MendedSpots& spots = kMendedSpots[record.number];
    // Added before the buttons, so it lies under them; -1 means no patch.
    if (record.patch >= 0)
        look.layers.push_back({"Patch",
                               "Repair/Patches/" + std::to_string(record.patch),
                               spots.patch,
                               {kPatchSize, kPatchSize},
                               qe::Color::white()});
    if (record.buttons >= 0)
        for (size_t i = 0; i < spots.buttons.size(); ++i)
            look.layers.push_back({"Button" + std::to_string(i + 1),
                                   "Repair/Buttons/" + std::to_string(record.buttons),
                                   spots.buttons[i],
                                   {kButtonSize, kButtonSize},
                                   qe::Color::white()});
    return look;
}
