/*
 * Checks how garmentLook turns a wardrobe record into a size and a stack of picture layers: one
 * tinted layer for a made garment, a dress with buttons and an optional patch for a mended one.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/WardrobeThumbnail.h"

namespace {

WardrobeRecord made(qe::Color tint) {
    WardrobeRecord r;
    r.section = "Girl";
    r.type = "Frocks";
    r.number = 3;
    r.tint = tint;
    return r;
}

// A patch of 4 is expected to pick "Repair/Patches/4", while -1 stands for no patch and takes one
// layer away.
WardrobeRecord mended(int patch) {
    WardrobeRecord r;
    r.kind = WardrobeRecord::Kind::Mended;
    r.type = "Mended";
    r.number = 0;
    // Picks the button picture, "Repair/Buttons/2", and is not the count of buttons.
    r.buttons = 2;
    r.patch = patch;
    return r;
}

}  // namespace

TEST(GarmentLook, AMadeGarmentIsItsFinishedPictureInItsOwnColour) {
    GarmentLook look = garmentLook(made({1, 0, 0, 1}));
    // The finished pictures are 300x340.
    EXPECT_EQ(look.size.x, 300);
    EXPECT_EQ(look.size.y, 340);
    // Ends the test on a wrong count, because the checks below index into layers.
    ASSERT_EQ(look.layers.size(), 1u);
    EXPECT_EQ(look.layers[0].picture, "Sewing/Girl/Frocks/3");
    EXPECT_EQ(look.layers[0].tint.r, 1);
    EXPECT_EQ(look.layers[0].tint.g, 0);
}

TEST(GarmentLook, AMendedGarmentShowsItsPatchAndButtonsWhereTheRepairScreenSewsThem) {
    GarmentLook look = garmentLook(mended(4));
    ASSERT_EQ(look.layers.size(), 4u);  // the dress, its patch and its two buttons
    EXPECT_EQ(look.layers[1].name, "Patch");
    EXPECT_EQ(look.layers[1].picture, "Repair/Patches/4");
    EXPECT_EQ(look.layers[2].picture, "Repair/Buttons/2");
    EXPECT_EQ(look.layers[3].name, "Button2");
    EXPECT_NE(look.layers[2].position.y, look.layers[3].position.y) << "the two buttons one above the other";
    EXPECT_EQ(garmentLook(mended(-1)).layers.size(), 3u) << "no patch, the buttons stay";
}
