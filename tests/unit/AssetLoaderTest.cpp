/*
 * Checks that asset paths resolve only to files inside a root folder, that repeated look-ups give
 * back the same picture, and that SVG and PNG data ends in the right size, the right pixels or a
 * refusal. The fixture tests build a small tree on disk, put a loader over it, and judge it by
 * what it returns and by what it writes to the fixture's log. The order of disk changes and
 * look-ups matters there, because the loader keeps what it has listed of a folder. The last tests
 * need no folder or loader: they hand bytes straight to qe::Picture::decode, which reports a
 * failure through a string passed in.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "TestFolder.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using qe::AssetLoader;
using qe::Log;

namespace {

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete on disk when the function returns. Binary mode keeps the line ends as
    // given.
    std::ofstream(file, std::ios::binary) << text;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, not the
// test or SetUp that called it.
void writePng(const fs::path& file, int w, int h) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0xFF3366CCu);
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
}

// The attributes land on the root element only. The rect has a width, height and stroke-width of
// its own that match none of the sizes the tests ask for, so a size read from the wrong element
// shows up.
std::string svg(const std::string& rootAttributes) {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes +
           "><rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" stroke-width=\"3\" fill=\"#fff\"/></svg>\n";
}

// Counts lines, not occurrences: a line holding the text twice counts once.
long countLines(const Log& log, const std::string& text) {
    return std::count_if(log.recorded().begin(), log.recorded().end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A fresh asset root in the temporary folder, with a folder beside it that is outside the root.
class AssetLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = testkit::testFolder("assets");
        root = base / "assets";
        fs::create_directories(root);
        fs::create_directories(base / "outside");
        // This file really exists, so a path that gets out of the root would find something. A
        // refusal therefore can't be mistaken for a file that is merely missing.
        writeText(base / "outside" / "Secret.svg", svg("width=\"5\" height=\"5\""));
        // The same name exists as a 40x20 SVG and an 8x8 PNG, so the size of a loaded picture
        // tells which of the two was taken.
        writeText(root / "Sewing" / "Girl" / "Frocks" / "3.svg", svg("width=\"40\" height=\"20\""));
        writePng(root / "Sewing" / "Girl" / "Frocks" / "3.png", 8, 8);
        writePng(root / "Buttons" / "Round.png", 12, 6);
    }
    void TearDown() override {
        // The error_code overload reports failure without throwing. Links are removed themselves
        // and not followed, so the ones the tests plant don't lead the clean-up elsewhere.
        std::error_code ec;
        fs::remove_all(base, ec);
    }

    fs::path base, root;
    Log log;
};

TEST_F(AssetLoaderTest, RefusesPathsThatCouldLeaveTheRoot) {
    AssetLoader loader(log, root);
    const std::string refused[] = {"../outside/Secret", "Sewing/../../outside/Secret", "..",
                                   "/etc/passwd",       "Sewing\\Girl\\Frocks\\3",     ""};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        // Each path needs an empty record: the text expected for ".." is also the beginning of the
        // line that "../outside/Secret" leaves, so an old line could satisfy the check.
        log.clearRecord();
        EXPECT_FALSE(loader.resolve(path, {".svg"}).has_value());
        EXPECT_TRUE(log.contains("asset path refused: " + path));
        // Cleared again so that the check below sees only what picture() writes. A refused path
        // must not be reported as a missing picture too.
        log.clearRecord();
        EXPECT_EQ(loader.picture(path), nullptr);
        EXPECT_FALSE(log.contains("missing picture"));
    }
}

// The text of this path has nothing suspicious in it, unlike those in the test above. Only
// following the link shows that it ends outside the root.
TEST_F(AssetLoaderTest, RefusesASymbolicLinkThatLeadsOutOfTheRoot) {
    fs::create_directory_symlink(base / "outside", root / "Escape");
    AssetLoader loader(log, root);
    EXPECT_FALSE(loader.resolve("Escape/Secret", {".svg"}).has_value());
    EXPECT_TRUE(log.contains("asset path refused: Escape/Secret"));
}

TEST_F(AssetLoaderTest, FindsFilesMadeAfterTheFirstLookUpAndLinksThatStayInside) {
    AssetLoader loader(log, root);
    ASSERT_NE(loader.picture("Buttons/Round"), nullptr);  // the folder is listed by now
    // Made after the loader has begun listing, in a folder that did not exist then. A name absent
    // from a listing must therefore still be looked for on disk.
    writeText(root / "Late" / "Star.svg", svg("width=\"5\" height=\"5\""));
    fs::create_directory_symlink(root / "Sewing", root / "Shortcut");
    // Goes into Buttons, the very folder the first look-up listed.
    fs::create_symlink(root / "Buttons" / "Round.png", root / "Buttons" / "Alias.png");
    for (const char* path : {"Late/Star", "Shortcut/Girl/Frocks/3", "Buttons/Alias"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(loader.resolve(path, {".svg", ".png"}).has_value());
    }
    EXPECT_FALSE(log.contains("refused"));
    // The same late arrival in a listed folder, but with its target outside. Looking on disk again
    // must not skip the check on where a link leads.
    fs::create_symlink(base / "outside" / "Secret.svg", root / "Buttons" / "Leak.svg");
    EXPECT_FALSE(loader.resolve("Buttons/Leak", {".svg"}).has_value());
    EXPECT_TRUE(log.contains("asset path refused: Buttons/Leak"));
}

TEST_F(AssetLoaderTest, TheListingHoldsTheFilesUnderRealFoldersHoweverThePathIsSpelt) {
    writeText(root / "A" / "B" / "C" / "D" / "E.svg", svg("width=\"5\" height=\"5\""));
    writeText(root / ".Hidden" / "Dot.svg", svg("width=\"5\" height=\"5\""));
    fs::create_directory_symlink(root / "Sewing", root / "Inside");
    fs::create_directory_symlink(base / "outside", root / "Escape");
    fs::create_symlink(base / "outside" / "Secret.svg", root / "A" / "Leak.svg");
    writeText(root / "F" / "G.svg", svg("width=\"5\" height=\"5\""));
    AssetLoader loader(log, root);
    ASSERT_TRUE(loader.resolve("Buttons/Round", {".png"}).has_value());  // lists the root and Buttons
    ASSERT_TRUE(loader.resolve("A/B/C/D/E", {".svg"}).has_value());      // and A, A/B, ... A/B/C/D
    // A listed file is found from the listing, without asking the file system again.
    fs::remove(root / "A" / "B" / "C" / "D" / "E.svg");
    // A folder is read only when a file in it is first looked for: one not read yet holds what
    // the file system holds then.
    fs::remove(root / "F" / "G.svg");
    EXPECT_FALSE(loader.resolve("F/G", {".svg"}).has_value());
    // E.svg is gone from disk by now, so each spelling of its path passes only if it is reduced to
    // the same listed entry. Dot.svg is still there and shows that a folder whose name begins with
    // a dot is served like the others.
    for (const char* path : {"A/B/C/D/E", "A//B/./C/D/E", "./A/B/C/D/E", ".Hidden/Dot"}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(loader.resolve(path, {".svg"}).has_value());
    }
    // What lies behind a link is not listed: it goes through the full rule.
    EXPECT_TRUE(loader.resolve("Inside/Girl/Frocks/3", {".svg"}).has_value());
    // Covers the look-up of F/G as well: a file that is not there is no refusal.
    EXPECT_FALSE(log.contains("refused"));
    for (const char* path : {"Escape/Secret", "A/Leak"}) {
        SCOPED_TRACE(path);
        log.clearRecord();
        EXPECT_FALSE(loader.resolve(path, {".svg"}).has_value());
        EXPECT_TRUE(log.contains(std::string("asset path refused: ") + path));
    }
    // A folder is not a file.
    EXPECT_FALSE(loader.resolve("A/B", {""}).has_value());
}

TEST_F(AssetLoaderTest, ResolvesInsideTheRootAndIsQuietWhenMissing) {
    AssetLoader loader(log, root);
    auto file = loader.resolve("Buttons/Round", {"svg", ".png"});
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->filename(), "Round.png");
    EXPECT_FALSE(loader.resolve("Buttons/Square", {".svg", ".png"}).has_value());
    // Neither the hit nor the miss above may leave a line. The warning about a missing picture
    // belongs to picture(), not to resolve().
    EXPECT_TRUE(log.recorded().empty());
}

TEST_F(AssetLoaderTest, PrefersSvgOverPng) {
    AssetLoader loader(log, root);
    qe::Picture* frock = loader.picture("Sewing/Girl/Frocks/3");
    ASSERT_NE(frock, nullptr);
    EXPECT_TRUE(frock->isVector());
    // The picture keeps the name it was asked for, without the root or the extension.
    EXPECT_EQ(frock->path(), "Sewing/Girl/Frocks/3");
    EXPECT_EQ(frock->width(), 40);
    EXPECT_EQ(frock->height(), 20);

    // Only a PNG exists under this name, so the loader has to fall back to it, and the size is
    // that of its pixels.
    qe::Picture* button = loader.picture("Buttons/Round");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVector());
    EXPECT_EQ(button->width(), 12);
    EXPECT_EQ(button->height(), 6);
}

// The second request gives null again but adds no second line, so something that asks for a
// missing picture over and over doesn't flood the log.
TEST_F(AssetLoaderTest, MissingPictureIsWarnedOnceAndGivesNull) {
    AssetLoader loader(log, root);
    EXPECT_EQ(loader.picture("Sewing/Boy/Shirts/9"), nullptr);
    EXPECT_EQ(loader.picture("Sewing/Boy/Shirts/9"), nullptr);
    EXPECT_EQ(countLines(log, "missing picture: Sewing/Boy/Shirts/9"), 1);
    EXPECT_FALSE(loader.hasPicture("Sewing/Boy/Shirts/9"));
    EXPECT_TRUE(loader.hasPicture("Buttons/Round"));
}

TEST_F(AssetLoaderTest, SecondLookUpIsTheSameObjectAndQuick) {
    AssetLoader loader(log, root);
    qe::Picture* first = loader.picture("Sewing/Girl/Frocks/3");
    ASSERT_NE(first, nullptr);
    constexpr int kLookUps = 1000;
    auto start = std::chrono::steady_clock::now();
    // An equal pointer shows that the picture was kept and not decoded anew. The first load
    // happens before the clock starts, so its cost is not counted.
    for (int i = 0; i < kLookUps; ++i) ASSERT_EQ(loader.picture("Sewing/Girl/Frocks/3"), first);
    auto perLookUp = (std::chrono::steady_clock::now() - start) / kLookUps;
    // The limit is on the average: 1000 look-ups may take just under 100 ms together, so one slow
    // look-up doesn't fail the test.
    EXPECT_LT(perLookUp, std::chrono::microseconds(100));
}

TEST_F(AssetLoaderTest, NaturalSizeOfSvgComesFromItsAttributesOrViewBox) {
    struct Case {
        const char* attributes;
        int width, height;
    };
    // In order: width and height win over the viewBox; the viewBox alone gives the size; a missing
    // height follows the viewBox's shape, 120 * 30 / 60 = 60; units count at 96 pixels to the
    // inch, so 1in and 72pt are both 96; percentages are taken of the viewBox, 50% of 200 and 100%
    // of 100.
    const Case cases[] = {
        {"width=\"64\" height=\"32\" viewBox=\"0 0 640 320\"", 64, 32},
        {"viewBox=\"0 0 30 60\"", 30, 60},
        {"width=\"120px\" viewBox=\"0,0,60,30\"", 120, 60},
        {"width=\"1in\" height=\"72pt\"", 96, 96},
        {"width=\"50%\" height=\"100%\" viewBox=\"0 0 200 100\"", 100, 100},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case gets its own file, Sizes/0, Sizes/1 and so on, and its own loader below, so no
        // case can be answered with an earlier one's picture.
        std::string name = "Sizes/" + std::to_string(n++);
        writeText(root / (name + ".svg"), svg(c.attributes));
        AssetLoader loader(log, root);
        qe::Picture* picture = loader.picture(name);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), c.height);
    }
}

TEST_F(AssetLoaderTest, VectorPictureIsRasterisedToExactlyTheAskedSize) {
    // Quarters: red top-left, green top-right, blue bottom-left, yellow bottom-right.
    AssetLoader loader(log, QUILTORA_TEST_DATA "/assets");
    qe::Picture* quarters = loader.picture("Quarters");
    ASSERT_NE(quarters, nullptr);
    struct Case {
        int w, h;
    };
    // A square, a wide and a tall size: the drawing must be stretched to fill each of them, not
    // fitted inside with empty margins, or the corner samples below would miss their colours.
    for (Case size : {Case{64, 64}, Case{80, 20}, Case{12, 90}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // The surface belongs to the caller, who frees it at the end of each round.
        SDL_Surface* s = quarters->rasterise(size.w, size.h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_EQ(s->w, size.w);
        ASSERT_EQ(s->h, size.h);
        // The pitch is the length of a row in bytes and may include padding, so rows are stepped
        // by pitch / 4 four-byte pixels and not by the width.
        auto at = [&](int x, int y) { return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; };
        // Samples lie a fifth in from each edge, clear of the border and of the middle, where
        // smoothing could mix two quarters. For 80x20 that gives l = 16, r = 63, t = 4 and b = 15.
        int l = size.w / 5, r = size.w - 1 - size.w / 5, t = size.h / 5, b = size.h - 1 - size.h / 5;
        EXPECT_EQ(at(l, t), 0xFFFF0000u);
        EXPECT_EQ(at(r, t), 0xFF00FF00u);
        EXPECT_EQ(at(l, b), 0xFF0000FFu);
        EXPECT_EQ(at(r, b), 0xFFFFFF00u);
        SDL_FreeSurface(s);
    }
}

}  // namespace

namespace {

// One refused input. The name becomes part of the test's name, so it must be unique and hold only
// letters and digits; why is a piece of the expected reason, not the whole text.
struct BadPicture {
    const char* name;
    std::string bytes;
    qe::Picture::Kind kind;
    const char* why;
};

// Builds the start of a PNG up to the end of its header fields, with no pixel data after it, so a
// refusal over size can rest only on the header. The lengths 16 and 5 are given because the
// literals contain zero bytes, at which a plain conversion to a string would stop.
std::string pngHeader(unsigned w, unsigned h) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width comes first, then height, each as four bytes with the highest first: 50000 is 0xC350
    // and becomes 00 00 C3 50.
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xff);
    return s + std::string("\x08\x06\0\0\0", 5);
}

class BadPictureTest : public ::testing::TestWithParam<BadPicture> {};

}  // namespace

// Files that could make the loader take gigabytes before a pixel is drawn are refused up front.
TEST_P(BadPictureTest, IsRefusedWithAReason) {
    const BadPicture& c = GetParam();
    std::string why;
    EXPECT_EQ(qe::Picture::decode("Bad", c.bytes, c.kind, why), nullptr);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
}

// The lambda at the end names each test after its case, so a failure shows, for example,
// PngOfAHugeSize in place of an index.
INSTANTIATE_TEST_SUITE_P(
    Files, BadPictureTest,
    ::testing::Values(BadPicture{"Empty", "", qe::Picture::Kind::Svg, "empty"},
                      BadPicture{"SvgWithoutASize", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>",
                                 qe::Picture::Kind::Svg, "width and height"},
                      BadPicture{"BitmapThatIsNotAPng", "BM6\0\0\0\0\0\0\x36\0\0\0", qe::Picture::Kind::Png,
                                 "not a PNG"},
                      BadPicture{"PngOfAHugeSize", pngHeader(50000, 50000), qe::Picture::Kind::Png, "larger than"}),
    [](const auto& info) { return std::string(info.param.name); });

// An SVG needs no pixels until it is drawn, so its huge natural size is no reason to refuse it at
// decoding. Drawing at that size would take 50000 * 50000 * 4 bytes, about 10 GB, and must give
// null. The refusal must leave the picture usable, as the 64x64 drawing shows.
TEST(PictureSizeTest, AHugeSvgLoadsButIsNotRasterisedAtItsHugeSize) {
    std::string why;
    auto picture = qe::Picture::decode("Huge", svg("width=\"50000\" height=\"50000\""), qe::Picture::Kind::Svg, why);
    ASSERT_NE(picture, nullptr) << why;
    EXPECT_EQ(picture->width(), 50000);
    EXPECT_EQ(picture->rasterise(50000, 50000), nullptr);
    SDL_Surface* small = picture->rasterise(64, 64);
    ASSERT_NE(small, nullptr);
    SDL_FreeSurface(small);
}

// A gradient of one stop paints that stop's colour, written as a child of the gradient or after
// it (where the rasteriser also gives it to the gradient), drawn again and again.
TEST(PictureGradientTest, AGradientOfOneStopPaintsItsColour) {
    // Here the stop is a child of the gradient; in the radial text below it follows the closed
    // gradient as a sibling.
    const std::string linear = "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#FF0000\"/></linearGradient>";
    const std::string radial =
        "<radialGradient id=\"g\" cx=\"5\" cy=\"5\" r=\"9\" gradientUnits=\"userSpaceOnUse\">"
        "</radialGradient><stop offset=\"0.5\" stop-color=\"#FF0000\"></stop>";
    for (const std::string& defs : {linear, radial}) {
        SCOPED_TRACE(defs);
        const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><defs>" + defs +
                                 "</defs><rect width=\"10\" height=\"10\" fill=\"url(#g)\"/></svg>";
        std::string why;
        auto picture = qe::Picture::decode("OneStop", text, qe::Picture::Kind::Svg, why);
        ASSERT_NE(picture, nullptr) << why;
        // All rounds draw from the same decoded picture, so a drawing that disturbed the stored
        // gradient would show in a later round.
        for (int round = 0; round < 50; ++round) {
            SDL_Surface* s = picture->rasterise(20, 20);
            ASSERT_NE(s, nullptr);
            // The pixel is copied out before the surface is freed, and the check comes last, so a
            // failing ASSERT doesn't leave the surface behind.
            const Uint32 centre = static_cast<const Uint32*>(s->pixels)[10 * (s->pitch / 4) + 10];
            SDL_FreeSurface(s);
            ASSERT_EQ(centre, 0xFFFF0000u) << "round " << round;
        }
    }
}
