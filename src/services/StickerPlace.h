#pragma once
// Where a sticker may lie on a garment: wholly inside the garment's outline as worn on the stage.
// A sticker let go near the edge is drawn in until it lies wholly on the cloth; one let go beside
// the garment does not stick.
#include <optional>
#include <string_view>

#include "platform/Math.h"
#include "services/GarmentOutlines.h"

// The worn outline of a garment by its key ("GirlFrocks3", "Mended2"); nullptr for none.
const GarmentOutline* outlineOf(std::string_view key);

bool insideOutline(const GarmentOutline& outline, qe::Vec2 p);
// Whether a disc of this radius about p lies wholly inside the outline (false for a point that is
// not finite).
bool stickerInside(const GarmentOutline& outline, qe::Vec2 p, float radius);
// Where a sticker let go at p comes to rest: p itself when it fits, else the nearest spot drawn
// in from the edge; nullopt when p lies outside the garment.
std::optional<qe::Vec2> placeSticker(const GarmentOutline& outline, qe::Vec2 p, float radius);
