#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "services/WardrobeThumbnail.h"

namespace {

// The thumbnail decoded again, or nullptr.
SDL_Surface* decode(const std::string& png) {
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
    SDL_Surface* s = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

SDL_Color pixel(SDL_Surface* s, int x, int y) {
    Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

WardrobeRecord made(qe::Color tint) {
    WardrobeRecord r;
    r.section = "Girl";
    r.type = "Frocks";
    r.number = 3;
    r.tint = tint;
    return r;
}

WardrobeRecord mended(int patch) {
    WardrobeRecord r;
    r.kind = WardrobeRecord::Kind::Mended;
    r.type = "Mended";
    r.number = 0;
    r.buttons = 2;
    r.patch = patch;
    return r;
}

}  // namespace

TEST(WardrobeThumbnail, AMadeGarmentIsDrawnInItsOwnColourAndKeepsItsShape) {
    qe::Log log;
    qe::AssetLoader assets(log, std::filesystem::path(QUILTORA_DATA_DIR) / "assets");
    SDL_Surface* red = decode(renderThumbnailPng(assets, made({1, 0, 0, 1}), 200, 220));
    SDL_Surface* green = decode(renderThumbnailPng(assets, made({0, 1, 0, 1}), 200, 220));
    ASSERT_TRUE(red && green);
    // The finished pictures are 300x340: the thumbnail keeps that shape inside 200x220.
    EXPECT_EQ(red->h, 220);
    EXPECT_EQ(red->w, 194);
    // The skirt a little below the middle is body cloth, in the garment's colour.
    SDL_Color r = pixel(red, red->w / 2 - 30, red->h * 2 / 3), g = pixel(green, green->w / 2 - 30, green->h * 2 / 3);
    EXPECT_EQ(r.a, 255);
    EXPECT_GT(r.r, 200);
    EXPECT_LT(r.g, 40);
    EXPECT_GT(g.g, 200);
    EXPECT_LT(g.r, 40);
    // Around the garment the thumbnail is clear.
    EXPECT_EQ(pixel(red, 1, 1).a, 0);
    SDL_FreeSurface(red);
    SDL_FreeSurface(green);
}

TEST(WardrobeThumbnail, AMendedGarmentShowsItsPatchAndButtonsWhereTheRepairScreenSewsThem) {
    qe::Log log;
    qe::AssetLoader assets(log, std::filesystem::path(QUILTORA_DATA_DIR) / "assets");
    GarmentLook look = garmentLook(mended(4));
    ASSERT_EQ(look.layers.size(), 4u);  // the dress, its patch and its two buttons
    EXPECT_EQ(look.layers[1].name, "Patch");
    EXPECT_EQ(look.layers[1].picture, "Repair/Patches/4");
    EXPECT_EQ(look.layers[2].picture, "Repair/Buttons/2");
    EXPECT_EQ(look.layers[3].name, "Button2");

    SDL_Surface* with = decode(renderThumbnailPng(assets, mended(4), 200, 220));
    SDL_Surface* without = decode(renderThumbnailPng(assets, mended(-1), 200, 220));
    ASSERT_TRUE(with && without);
    // Where the patch goes the two pictures differ, far from it they are the same.
    float s = float(with->w) / look.size.x;
    int px = int(with->w / 2 + look.layers[1].position.x * s), py = int(with->h / 2 + look.layers[1].position.y * s);
    SDL_Color a = pixel(with, px, py), b = pixel(without, px, py);
    EXPECT_NE(std::make_tuple(a.r, a.g, a.b), std::make_tuple(b.r, b.g, b.b));
    SDL_Color c = pixel(with, 3, 3), d = pixel(without, 3, 3);
    EXPECT_EQ(std::make_tuple(c.r, c.g, c.b, c.a), std::make_tuple(d.r, d.g, d.b, d.a));
    SDL_FreeSurface(with);
    SDL_FreeSurface(without);
}
