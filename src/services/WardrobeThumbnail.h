#pragma once
// The look of a kept garment, drawn from its record: the finished garment's picture in its own
// colour, and for a mended garment its buttons and patch where the repair screen sews them on.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "services/WardrobeStore.h"

// One picture of a kept garment, in the garment picture's own frame (centre at 0,0).
struct GarmentLayer {
    std::string name;  // "Garment", "Patch", "Button1", "Button2"
    std::string picture;
    qe::Vec2 position;  // of the layer's centre
    qe::Vec2 size;
    qe::Color tint;
};

struct GarmentLook {
    qe::Vec2 size;                     // the garment picture's frame
    std::vector<GarmentLayer> layers;  // bottom first
};

// The whole look, its stickers over it (named "Sticker1".. "StickerN").
GarmentLook garmentLook(const WardrobeRecord& record);
// The garment without its stickers (worn on the stage, where the stickers are the stage's own).
GarmentLook garmentLookBare(const WardrobeRecord& record);
// The picture of a sticker kind (1 to Sticker::kKinds).
std::string stickerPicture(int kind);
