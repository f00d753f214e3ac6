#include "services/WardrobeThumbnail.h"

#include <iterator>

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
const MendedSpots kMendedSpots[] = {
    {{{0, -92}, {0, -50}}, {58, 100}},
    {{{0, -88}}, {46, 80}},
    {{{0, -159}}, {-70, 80}},
    {{{-48, -92}, {48, -92}}, {70, 100}},
    {{{0, -6}}, {-110, 10}},
};

}  // namespace

GarmentLook garmentLook(const WardrobeRecord& record) {
    GarmentLook look;
    if (record.kind == WardrobeRecord::Kind::Made) {
        look.size = kFinishedFrame;
        look.layers.push_back({"Garment", record.picture(), {0, 0}, kFinishedFrame, record.tint});
        return look;
    }
    look.size = kMendedFrame;
    look.layers.push_back({"Garment", record.picture(), {0, 0}, kMendedFrame, qe::Color::white()});
    if (record.number < 0 || record.number >= int(std::size(kMendedSpots))) return look;
    const MendedSpots& spots = kMendedSpots[record.number];
    if (record.patch >= 0)
        look.layers.push_back({"Patch", "Repair/Patches/" + std::to_string(record.patch), spots.patch, {kPatchSize, kPatchSize},
                               qe::Color::white()});
    if (record.buttons >= 0)
        for (size_t i = 0; i < spots.buttons.size(); ++i)
            look.layers.push_back({"Button" + std::to_string(i + 1), "Repair/Buttons/" + std::to_string(record.buttons),
                                   spots.buttons[i], {kButtonSize, kButtonSize}, qe::Color::white()});
    return look;
}
