#pragma once
// Sizes: where a picture lands on the output and the raster it is drawn from (its own size, the
// largest size its animation reaches, or a stepped size near it). Only the platform/Video*.cpp
// files include it.
#include "platform/Video.h"

namespace qe::video {

// The largest side of a raster or a text's texture, in pixels.
constexpr int kMaxRasterSide = 4096;

// Where a picture lands on the output: its turn, mirroring and size in output pixels.
struct Landing {
    bool mirrored = false;
    float angle = 0;
    int pw = 0, ph = 0;
};

// False when the picture lands on less than half a pixel either way.
bool land(const DrawPicture& item, float canvasScale, Landing& out);

// The raster a picture landing so is drawn from (w x h pixels): its own size, the largest size
// its animation reaches (scaled down smoothly), or a stepped size near it (an animated size of
// unknown course, scaled pixel by pixel).
enum class Fit { Exact, Largest, Stepped };
Fit rasterFor(const DrawPicture& item, float canvasScale, const Landing& l, int& w, int& h);

}  // namespace qe::video
