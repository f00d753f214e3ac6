#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TestFolder.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "platform/Video.h"

namespace fs = std::filesystem;
using qe::Affine;
using qe::Color;
using qe::DrawPicture;
using qe::DrawText;
using qe::Vec2;
using qe::Video;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const qe::Image* rgb, int x, int y) {
    const std::uint8_t* p = rgb->row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

// The brightest red of the pixels in [x0, x1) x [y0, y1).
int brightest(const qe::Image* rgb, int x0, int y0, int x1, int y1) {
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) most = std::max(most, pixelAt(rgb, x, y).r);
    return most;
}

bool isBlack(Rgb c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}
bool isWhite(Rgb c) {
    return c.r > 247 && c.g > 247 && c.b > 247;
}

const Color kBlack{0, 0, 0, 1};

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this when its video starts, so it has to be set before open makes the Video.
        // The dummy driver lets the window tests run without a display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        open(QUILTORA_TEST_DATA "/assets");
    }

    void open(const fs::path& root, qe::VideoConfig config = {.headless = true}) {
        // The old video goes first, because it was given the asset loader that the next line
        // replaces.
        video.reset();
        assets = std::make_unique<qe::AssetLoader>(log, root);
        video = std::make_unique<Video>(log, *assets, config);
        // Inside a helper this ASSERT leaves only the helper; a test that calls open in its body
        // carries on with the failure recorded.
        ASSERT_TRUE(video->ok());
    }

    // Draws one picture alone on black and returns the frame.
    qe::Image drawAlone(DrawPicture item) {
        video->beginFrame(kBlack);
        video->draw(item);
        video->endFrame();
        return video->captureRgb();
    }

    // Placed in the middle of the 1280 by 720 canvas. Without a width and height the picture is
    // drawn at its own size, so Box covers x 590 to 690.
    DrawPicture centred(const char* path, float degrees = 0, Vec2 scale = {1, 1}) {
        DrawPicture item;
        item.picture = assets->picture(path);
        item.transform = Affine::trs({640, 360}, degrees, scale);
        return item;
    }

    // Members are destroyed in reverse order, so the video goes before the assets and the log it
    // was given.
    qe::Log log;
    std::unique_ptr<qe::AssetLoader> assets;
    std::unique_ptr<Video> video;
};

// A captured frame, or nullptr when the capture failed.
using Frame = std::unique_ptr<qe::Image>;
Frame frame(qe::Image shot) {
    return shot.empty() ? nullptr : std::make_unique<qe::Image>(std::move(shot));
}

TEST_F(VideoTest, TintAndOpacityColourThePicture) {
    struct Case {
        Color tint;
        float alpha;
        Rgb expected;
    };
    // Over black the result is 255 times the tint times both alphas: 0.2 gives 51 and 0.6 gives
    // 153, half opacity gives 128, and a tint alpha of 0.5 with an opacity of 0.5 leaves a
    // quarter, 64.
    const Case cases[] = {
        {{1, 0, 0, 1}, 1, {255, 0, 0}},
        {{0.2f, 0.6f, 1, 1}, 1, {51, 153, 255}},
        {{1, 0, 0, 1}, 0.5f, {128, 0, 0}},
        {{1, 1, 1, 0.5f}, 0.5f, {64, 64, 64}},
    };
    for (const Case& c : cases) {
        DrawPicture item = centred("Box");
        ASSERT_NE(item.picture, nullptr);
        item.tint = c.tint;
        item.alpha = c.alpha;
        auto shot = frame(drawAlone(item));
        ASSERT_NE(shot, nullptr);
        Rgb at = pixelAt(shot.get(), 640, 360);
        EXPECT_NEAR(at.r, c.expected.r, 2);
        EXPECT_NEAR(at.g, c.expected.g, 2);
        EXPECT_NEAR(at.b, c.expected.b, 2);
        EXPECT_TRUE(isBlack(pixelAt(shot.get(), 640 + 60, 360))) << "outside the box";
    }
}

TEST_F(VideoTest, FillShowsOnlyItsShare) {
    // Quarters: red top-left, green top-right, blue bottom-left, yellow bottom-right.
    const Rgb blue{0, 0, 255}, yellow{255, 255, 0};
    struct Case {
        const char* name;
        float fill;
        int direction;
        Vec2 scale;
        Vec2 shown;
        Rgb colour;
        Vec2 hidden;
    };
    // Drawn 200 wide and high, the picture covers x 540 to 740 and y 260 to 460. Half a horizontal
    // fill leaves x 540 to 640, so 590 is lit and 690 black; half a vertical one leaves y 360 to
    // 460. Mirroring acts after the fill is cut, so the blue left half shows up at 690. The point
    // at 760 lies outside the picture, since a whole one hides nothing inside it.
    const Case cases[] = {
        {"horizontal keeps the left", 0.5f, 0, {1, 1}, {590, 410}, blue, {690, 410}},
        {"vertical keeps the bottom", 0.5f, 1, {1, 1}, {690, 410}, yellow, {690, 310}},
        {"mirrored whole picture swaps its sides", 1, 0, {-1, 1}, {590, 410}, yellow, {760, 410}},
        {"mirrored keeps the local left, on screen right", 0.5f, 0, {-1, 1}, {690, 410}, blue, {590, 410}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawPicture item = centred("Quarters", 0, c.scale);
        ASSERT_NE(item.picture, nullptr);
        item.width = item.height = 200;
        item.fill = c.fill;
        item.fillDirection = c.direction;
        auto shot = frame(drawAlone(item));
        ASSERT_NE(shot, nullptr);
        Rgb shown = pixelAt(shot.get(), int(c.shown.x), int(c.shown.y));
        EXPECT_NEAR(shown.r, c.colour.r, 2);
        EXPECT_NEAR(shown.g, c.colour.g, 2);
        EXPECT_NEAR(shown.b, c.colour.b, 2);
        EXPECT_TRUE(isBlack(pixelAt(shot.get(), int(c.hidden.x), int(c.hidden.y))));
    }
}

TEST_F(VideoTest, QuarterTurnMakesAWideBarTall) {
    auto flat = frame(drawAlone(centred("Bar")));
    auto turned = frame(drawAlone(centred("Bar", 90)));
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(turned, nullptr);
    // 80 from the centre is inside the bar along its length and beyond it across, so white and
    // black swap when it turns. The last check looks at the other end.
    EXPECT_TRUE(isWhite(pixelAt(flat.get(), 720, 360)));
    EXPECT_TRUE(isBlack(pixelAt(flat.get(), 640, 440)));
    EXPECT_TRUE(isBlack(pixelAt(turned.get(), 720, 360)));
    EXPECT_TRUE(isWhite(pixelAt(turned.get(), 640, 440)));
    EXPECT_TRUE(isWhite(pixelAt(turned.get(), 640, 280)));
}

TEST_F(VideoTest, ATurnedOpaquePictureLeavesTheBackgroundInTheCornersOfItsBox) {
    // Opaque pictures are drawn without blending; a turned one must still blend the empty corners
    // of its box, or it would punch a square hole into whatever lies beneath.
    DrawPicture item = centred("Box", 45);
    ASSERT_NE(item.picture, nullptr);
    // Red and not black, so that a black hole in the corners would show.
    video->beginFrame({1, 0, 0, 1});
    video->draw(item);
    video->endFrame();
    auto shot = frame(video->captureRgb());
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 640, 360)));
    // The turned box reaches 70.7 from the centre along each axis. At (50, 50) the offsets add up
    // to 100, more than 70.7, so the point is off the box but inside its bounds.
    Rgb corner = pixelAt(shot.get(), 640 + 50, 360 + 50);  // inside the turned box's bounds, outside the box
    EXPECT_NEAR(corner.r, 255, 2);
    EXPECT_NEAR(corner.g, 0, 2);
    EXPECT_NEAR(corner.b, 0, 2);
}

TEST_F(VideoTest, AnAnimatedSizeMeetsFewRasterisationsAndStillFillsItsBox) {
    // A picture growing from 100 to 130 pixels would otherwise be rasterised 31 times.
    DrawPicture item = centred("Box");
    ASSERT_NE(item.picture, nullptr);
    item.sizeChanging = true;
    size_t before = video->cacheStats().rasterisations;
    for (int size = 100; size <= 130; ++size) {
        item.width = item.height = float(size);
        video->beginFrame(kBlack);
        video->draw(item);
        video->endFrame();
    }
    EXPECT_LE(video->cacheStats().rasterisations - before, 6u);
    item.width = item.height = 121;
    auto shot = frame(drawAlone(item));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 640 + 58, 360)));  // just inside the 121-pixel box
    EXPECT_TRUE(isBlack(pixelAt(shot.get(), 640 + 63, 360)));  // just outside it
}

TEST_F(VideoTest, TintAndOpacityChangesReuseOneRasterisation) {
    DrawPicture item = centred("Box");
    video->beginFrame(kBlack);
    for (float alpha : {1.0f, 0.7f, 0.3f}) {
        item.alpha = alpha;
        item.tint = {alpha, 1 - alpha, 0.5f, 1};
        video->draw(item);
    }
    EXPECT_EQ(video->cacheStats().rasterisations, 1u);
    item.width = 150;  // a new drawn size is rasterised afresh, not stretched
    video->draw(item);
    EXPECT_EQ(video->cacheStats().rasterisations, 2u);
    video->endFrame();
}

TEST_F(VideoTest, AnUntintedPictureKeepsOneCopyOfItsPixels) {
    DrawPicture item = centred("Box");
    video->beginFrame(kBlack);
    video->draw(item);
    EXPECT_EQ(video->cacheStats().rasterBytes, 0u) << "the texture holds the only copy";
    EXPECT_EQ(video->cacheStats().textureBytes, 100u * 100u * 4u);
    // Tinted, it is drawn from that texture's pixels: no raster is kept, none is made again.
    const size_t rasterised = video->cacheStats().rasterisations;
    for (Color tint : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}}) {
        item.tint = tint;
        video->draw(item);
        EXPECT_EQ(video->cacheStats().rasterBytes, 0u);
        EXPECT_EQ(video->cacheStats().rasterisations, rasterised);
    }
    video->endFrame();
}

// A fade and a tint change from frame to frame, two copies of a picture and a text at different
// opacities in each frame (as particles are drawn): after the first frame nothing new is made,
// whether the renderer modulates (a window's) or bakes (the software one, headless), and every
// copy still shows its own shade.
class FadeTest : public VideoTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // The test's plain box and the game's font.
        root = testkit::testFolder("fade");
        fs::create_directories(root / "Fonts");
        fs::copy_file(QUILTORA_TEST_DATA "/assets/Box.svg", root / "Box.svg", fs::copy_options::overwrite_existing);
        fs::copy_file(QUILTORA_DATA_DIR "/assets/Fonts/DejaVuSans-Bold.ttf", root / "Fonts/DejaVuSans-Bold.ttf",
                      fs::copy_options::overwrite_existing);
        setenv("SDL_VIDEODRIVER", GetParam(), 1);
        if (std::string(GetParam()) == "dummy") {
            open(root);
            return;
        }
        // SDL's off-screen driver draws a window through OpenGL, without a display. Its driver keeps
        // allocations until exit, so CTest plays this case alone, without the leak check.
        if (!std::getenv("QUILTORA_TEST_OPENGL")) GTEST_SKIP() << "played by the test video_modulates_on_opengl";
        assets = std::make_unique<qe::AssetLoader>(log, root);
        video = std::make_unique<Video>(log, *assets, qe::VideoConfig{.headless = false});
        if (!video->ok() || !video->startRenderer()) GTEST_SKIP() << "no OpenGL renderer off screen here";
    }
    void TearDown() override {
        video.reset();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_P(FadeTest, AFadeMakesNoTexturesAfterItsFirstFrame) {
    DrawPicture left = centred("Box"), right = centred("Box");
    left.transform = Affine::trs({400, 360}, 0, {1, 1});
    right.transform = Affine::trs({880, 360}, 0, {1, 1});
    DrawText label;
    label.text = "Fade";
    label.transform = Affine::trs({640, 600}, 0, {1, 1});
    label.color = {1, 1, 1, 1};
    std::size_t afterFirst = 0;
    for (int step = 0; step < 40; ++step) {
        const float a = 0.9f - float(step) / 50.0f;
        left.alpha = a;
        right.alpha = a * 0.5f;
        right.tint = {1, a, 0, 1};
        label.color.a = a;
        video->beginFrame(kBlack);
        video->draw(left);
        video->draw(right);
        video->drawText(label);
        auto shot = frame(video->captureRgb());
        video->endFrame();
        if (step == 0) afterFirst = video->cacheStats().texturesMade;
        ASSERT_NE(shot, nullptr);
        const int shade = int(std::lround(255 * a)), half = int(std::lround(255 * a * 0.5f));
        const Rgb l = pixelAt(shot.get(), 400, 360), r = pixelAt(shot.get(), 880, 360);
        EXPECT_NEAR(l.r, shade, 2) << "step " << step;
        EXPECT_NEAR(l.b, shade, 2) << "step " << step;
        EXPECT_NEAR(r.r, half, 2) << "step " << step;
        EXPECT_NEAR(r.g, int(std::lround(255 * a * a * 0.5f)), 2) << "step " << step;
        EXPECT_NEAR(r.b, 0, 2) << "step " << step;
        EXPECT_NEAR(brightest(shot.get(), 560, 560, 720, 640), shade, 2) << "the text, step " << step;
    }
    EXPECT_GT(afterFirst, 0u);
    EXPECT_EQ(video->cacheStats().texturesMade, afterFirst);
}

INSTANTIATE_TEST_SUITE_P(Renderers, FadeTest, ::testing::Values("dummy", "offscreen"),
                         [](const auto& info) { return std::string(info.param) == "dummy" ? "Software" : "OpenGl"; });

TEST_F(VideoTest, FadingStaysWithinTheTextureBudget) {
    constexpr std::size_t kBudget = 1024 * 1024;
    video->setCacheBudgets(kBudget, kBudget, kBudget);
    DrawPicture item = centred("Box");
    // Each opacity can take a texture of its own, 40000 bytes. All 255 would need about 10 MB,
    // while 1 MiB holds 26, so old ones have to be dropped on the way.
    for (int step = 1; step <= 255; ++step) {
        video->beginFrame(kBlack);
        item.alpha = step / 255.0f;
        video->draw(item);
        video->endFrame();
    }
    EXPECT_LE(video->cacheStats().textureBytes, kBudget);
    // Holding only the newest texture would also meet the limit, so the test wants more than one
    // to remain.
    EXPECT_GT(video->cacheStats().textures, 1u);
}

TEST_F(VideoTest, CaptureIsA24BitRgbPngOfTheOutput) {
    fs::path dir = testkit::testFolder("capture");
    video->beginFrame({0.2f, 0.4f, 0.6f, 1});
    video->endFrame();
    ASSERT_TRUE(video->capturePng(dir / "shot.png"));

    std::ifstream in(dir / "shot.png", std::ios::binary);
    unsigned char header[26] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    auto be32 = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(be32(16), 1280);
    EXPECT_EQ(be32(20), 720);
    EXPECT_EQ(header[24], 8);  // bits per channel
    EXPECT_EQ(header[25], 2);  // colour type: RGB without alpha

    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> back(IMG_Load((dir / "shot.png").string().c_str()),
                                                                  &SDL_FreeSurface);
    ASSERT_NE(back, nullptr);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_RGB24, 0);
    const std::uint8_t* p = static_cast<const std::uint8_t*>(rgb->pixels) + 10 * rgb->pitch + 10 * 3;
    Rgb c{p[0], p[1], p[2]};
    SDL_FreeSurface(rgb);
    EXPECT_NEAR(c.r, 51, 1);
    EXPECT_NEAR(c.g, 102, 1);
    EXPECT_NEAR(c.b, 153, 1);

    std::ofstream(dir / "a-file") << "where a folder should be";
    EXPECT_FALSE(video->capturePng(dir / "a-file" / "shot.png"));
    EXPECT_TRUE(log.contains("cannot write the capture"));
    fs::remove_all(dir);
}

TEST_F(VideoTest, ACaptureReplacesALinkInsteadOfWritingThroughIt) {
    fs::path dir = testkit::testFolder("capture-link");
    std::ofstream(dir / "target.txt") << "keep me";
    fs::create_symlink(dir / "target.txt", dir / "shot.png");
    video->beginFrame({0.2f, 0.4f, 0.6f, 1});
    video->endFrame();
    ASSERT_TRUE(video->capturePng(dir / "shot.png"));
    EXPECT_FALSE(fs::is_symlink(dir / "shot.png"));
    std::ifstream in(dir / "target.txt");
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
    // Nothing is left behind but the picture and the untouched file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    fs::remove_all(dir);
}

TEST_F(VideoTest, WindowIsLetterboxedAndRasterisesAtOutputSize) {
    // The dummy driver gives a real window with a software framebuffer.
    open(QUILTORA_TEST_DATA "/assets", {.headless = false, .windowWidth = 1000, .windowHeight = 1000});
    ASSERT_NE(video->window(), nullptr);
    EXPECT_EQ(video->outputWidth(), 1000);
    EXPECT_FLOAT_EQ(video->canvasScale(), 1000.0f / 1280.0f);

    Vec2 centre = video->windowToCanvas({500, 500});
    EXPECT_NEAR(centre.x, 640, 1);
    EXPECT_NEAR(centre.y, 360, 1);
    EXPECT_NEAR(video->windowToCanvas({0, 219}).y, 0, 1.5);
    EXPECT_NEAR(video->normalizedToCanvas({1, 0.5f}).x, 1280, 1);

    video->beginFrame({1, 1, 1, 1});
    video->draw(centred("Box"));
    auto shot = frame(video->captureRgb());
    video->endFrame();
    ASSERT_NE(shot, nullptr);
    // The picture is the canvas alone, 1000x563 of the square window: the bars above and below
    // are no part of a photo.
    EXPECT_EQ(shot->width, 1000);
    EXPECT_EQ(shot->height, 563);
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 500, 0))) << "the canvas's top row";
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 500, 562))) << "the canvas's bottom row";
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 0, 100))) << "the canvas's left edge";
    // 100 canvas units at 0.78125 output pixels each.
    EXPECT_EQ(video->cacheStats().textureBytes, 78u * 78u * 4u);
}

TEST_F(VideoTest, AWindowFrameMayRedrawOnlyAnAreaAndKeepsTheRest) {
    open(QUILTORA_TEST_DATA "/assets", {.headless = false, .windowWidth = 1280, .windowHeight = 720});
    ASSERT_NE(video->window(), nullptr);
    DrawPicture left = centred("Box"), right = centred("Box");
    left.transform = Affine::trs({300, 360}, 0, {1, 1});
    right.transform = Affine::trs({900, 360}, 0, {1, 1});
    video->beginFrame(kBlack);
    video->draw(left);
    video->draw(right);
    video->endFrame();
    // The right box goes away: only its area is drawn again.
    const qe::Box redrawn = video->beginFrame(kBlack, qe::Box{840, 300, 960, 420});
    // The returned box may be larger than the one asked for. What lies in it has been cleared, so
    // the caller has to draw all of that again.
    EXPECT_LE(redrawn.x0, 840);
    EXPECT_GE(redrawn.x1, 960);
    auto shot = frame(video->captureRgb());
    video->endFrame();
    ASSERT_NE(shot, nullptr);
    // Nothing was drawn in this frame, so white here can only come from the frame before.
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 300, 360))) << "kept from the last frame";
    EXPECT_TRUE(isBlack(pixelAt(shot.get(), 900, 360))) << "cleared and not drawn again";
}

TEST_F(VideoTest, AWindowThatKeepsItsFrameMakesNoCanvasOfItsOwn) {
    open(QUILTORA_TEST_DATA "/assets", {.headless = false, .windowWidth = 1280, .windowHeight = 720});
    ASSERT_NE(video->window(), nullptr);
    DrawPicture box = centred("Box");
    box.transform = Affine::trs({640, 360}, 0, {1, 1});
    video->beginFrame(kBlack);
    video->draw(box);
    video->endFrame();
    for (int i = 0; i < 3; ++i) {
        video->beginFrame(kBlack, qe::Box{600, 320, 680, 400});
        video->draw(box);
        video->endFrame();
    }
    // The box's texture, and no canvas-sized one beside the window's own buffer.
    EXPECT_EQ(video->drawStats().texturesMade, 1u);
    const qe::Box redrawn = video->beginFrame(kBlack, qe::Box{600, 320, 680, 400});
    EXPECT_LT(redrawn.x1 - redrawn.x0, 200) << "frames still redraw only what changed";
    video->endFrame();
}

TEST_F(VideoTest, AWindowThatKeepsNoFramesDrawsEachFrameWhole) {
    open(QUILTORA_TEST_DATA "/assets",
         {.headless = false, .windowWidth = 1280, .windowHeight = 720, .keepFrames = false});
    ASSERT_NE(video->window(), nullptr);
    DrawPicture left = centred("Box");
    left.transform = Affine::trs({300, 360}, 0, {1, 1});
    video->beginFrame(kBlack);
    video->draw(left);
    video->endFrame();
    // An area asked for is the whole canvas: nothing of the last frame is kept to draw over.
    const qe::Box redrawn = video->beginFrame(kBlack, qe::Box{840, 300, 960, 420});
    EXPECT_EQ(redrawn, (qe::Box{0, 0, float(Video::kCanvasWidth), float(Video::kCanvasHeight)}));
    auto shot = frame(video->captureRgb());
    video->endFrame();
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(isBlack(pixelAt(shot.get(), 300, 360))) << "the whole frame was cleared";
}

TEST_F(VideoTest, AVideoCanBeMadeAgainAfterTheFirstIsGone) {
    video.reset();
    open(QUILTORA_TEST_DATA "/assets");
    auto shot = frame(drawAlone(centred("Box")));
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(isWhite(pixelAt(shot.get(), 640, 360)));
}

TEST_F(VideoTest, TextSitsOnItsOriginByAlignment) {
    // The text needs a font, which the assets opened by SetUp do not have.
    open(QUILTORA_DATA_DIR "/assets");
    struct Case {
        int align;
        bool left, right;  // ink expected left / right of the origin
    };
    // -1 starts the text at the origin, so its ink lies to the right; 1 ends it there; 0 centres
    // it.
    for (Case c : {Case{-1, false, true}, Case{0, true, true}, Case{1, true, false}}) {
        SCOPED_TRACE(c.align);
        DrawText text{"WMWM", Affine::trs({640, 360}, 0, {1, 1}), 40, {0, 1, 0, 1}, c.align};
        video->beginFrame(kBlack);
        video->drawText(text);
        video->endFrame();
        auto shot = frame(video->captureRgb());
        ASSERT_NE(shot, nullptr);
        int left = 0, right = 0;
        for (int y = 345; y <= 375; ++y)
            for (int x = 440; x <= 840; ++x) {
                Rgb p = pixelAt(shot.get(), x, y);
                if (p.g < 128 || p.r > 64) continue;
                // The strip from 637 to 643 counts for neither side, so a stroke that touches the
                // origin does not upset the one-sided cases. The checks below also want more than
                // 20 pixels before a side counts as inked.
                if (x < 637)
                    ++left;
                else if (x > 643)
                    ++right;
            }
        EXPECT_EQ(left > 20, c.left);
        EXPECT_EQ(right > 20, c.right);
    }
}

// A text of any length (a broken table, a pasted page) is drawn at once into one texture of a
// bounded size, from its first line: what fits on no screen is left out.
TEST_F(VideoTest, AHugeTextTakesBoundedTimeAndMemory) {
    open(QUILTORA_DATA_DIR "/assets");
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "line\n";
    struct Case {
        const char* what;
        std::string text;
        bool inked;  // something of it is on the first screenful
    } cases[] = {{"100,000 lines", manyLines, true},
                 {"100,000 empty lines and a word", std::string(100000, '\n') + "end", false},
                 {"a line of 10 MB", std::string(10 << 20, 'W'), true},
                 {"10 MB of two-byte letters",
                  [] {
                      std::string s;
                      for (int i = 0; i < (5 << 20); ++i) s += "\xc3\xa9";
                      return s;
                  }(),
                  true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawText text{c.text, Affine::trs({640, 360}, 0, {1, 1}), 40, {0, 1, 0, 1}, -1};
        const auto started = std::chrono::steady_clock::now();
        video->beginFrame(kBlack);
        video->drawText(text);
        video->endFrame();
        qe::Box box;
        ASSERT_EQ(video->textBox(text, box), c.inked);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 2.0);
        EXPECT_LE(box.x1 - box.x0, 4096.0f);
        EXPECT_LE(box.y1 - box.y0, 4096.0f);
        EXPECT_LE(video->cacheStats().textBytes, std::size_t(4096) * 4096 * 4);
    }
}

// The canvas boxes the video measures for a text and for a picture hold every pixel that drawing
// them colours, and an upright vector picture's box is no larger than its visible pixels: laying
// texts out beside icons rests on both.
TEST_F(VideoTest, TheMeasuredBoxesOfATextAndAPictureHoldWhatDrawingThemColours) {
    open(QUILTORA_DATA_DIR "/assets");
    // The canvas box of the pixels that are not black (the headless canvas is the output).
    auto inkOf = [&](auto draw) {
        video->beginFrame(kBlack);
        draw();
        video->endFrame();
        auto shot = frame(video->captureRgb());
        qe::Box ink{1e9f, 1e9f, -1e9f, -1e9f};
        for (int y = 0; shot && y < shot->height; ++y)
            for (int x = 0; x < shot->width; ++x)
                if (!isBlack(pixelAt(shot.get(), x, y)))
                    ink = {std::min(ink.x0, float(x)), std::min(ink.y0, float(y)), std::max(ink.x1, x + 1.0f),
                           std::max(ink.y1, y + 1.0f)};
        return ink;
    };
    auto holds = [](const qe::Box& outer, const qe::Box& inner) {
        return inner.x0 >= outer.x0 - 1 && inner.y0 >= outer.y0 - 1 && inner.x1 <= outer.x1 + 1 &&
               inner.y1 <= outer.y1 + 1;
    };
    for (auto [align, degrees] : {std::pair{-1, 0.0f}, {0, 0.0f}, {1, 0.0f}, {0, 30.0f}}) {
        SCOPED_TRACE(std::to_string(align) + " " + std::to_string(degrees));
        DrawText text{"Wjg, ÄÉ", Affine::trs({640, 360}, degrees, {1, 1}), 40, {1, 1, 1, 1}, align};
        qe::Box box;
        ASSERT_TRUE(video->textBox(text, box));
        const qe::Box ink = inkOf([&] { video->drawText(text); });
        ASSERT_FALSE(ink.empty());
        EXPECT_TRUE(holds(box, ink)) << box.x0 << ".." << box.x1 << " " << box.y0 << ".." << box.y1 << " holds not "
                                     << ink.x0 << ".." << ink.x1 << " " << ink.y0 << ".." << ink.y1;
    }
    for (auto [degrees, scale] : {std::pair{0.0f, 1.0f}, {0.0f, 1.5f}, {30.0f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(degrees) + " " + std::to_string(scale));
        DrawPicture tick = centred("UI/Tick", degrees, {scale, scale});
        qe::Box box;
        ASSERT_TRUE(video->visibleBox(tick, box));
        const qe::Box ink = inkOf([&] { video->draw(tick); });
        ASSERT_FALSE(ink.empty());
        EXPECT_TRUE(holds(box, ink));
        if (degrees == 0) {
            EXPECT_TRUE(holds(ink, {box.x0 + 1, box.y0 + 1, box.x1 - 1, box.y1 - 1})) << "no larger than its pixels";
        }
    }
    DrawPicture gone = centred("UI/Tick");
    gone.alpha = 0;
    qe::Box box;
    EXPECT_FALSE(video->visibleBox(gone, box)) << "a picture that draws nothing covers nothing";
}

TEST_F(VideoTest, MissingFontIsWarnedOnceAndDrawsNothing) {
    DrawText text{"Hello", Affine::trs({640, 360}, 0, {1, 1}), 40, {1, 1, 1, 1}};
    video->beginFrame(kBlack);
    video->drawText(text);
    video->drawText(text);
    video->endFrame();
    auto shot = frame(video->captureRgb());
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(isBlack(pixelAt(shot.get(), 640, 360)));
    EXPECT_EQ(std::count_if(log.recorded().begin(), log.recorded().end(),
                            [](const std::string& l) { return l.find("missing font") != std::string::npos; }),
              1);
}

}  // namespace

namespace {

// The cover of a section that was not chosen only veils it: no padlock or other symbol that would
// read as locked, paid content. Drawn over black, its inside is one even colour.
TEST_F(VideoTest, ASectionCoverIsAnEvenVeilWithNoSymbol) {
    open(QUILTORA_DATA_DIR "/assets");
    Frame shot = frame(drawAlone(centred("Selection/Cover")));
    ASSERT_TRUE(shot);
    const Rgb middle = pixelAt(shot.get(), 640, 360);
    EXPECT_FALSE(isBlack(middle)) << "the veil is drawn";
    // Samples 31 rows of 23 points, 10 pixels apart, and the ASSERT stops at the first one that
    // differs.
    for (int dy = -150; dy <= 150; dy += 10)
        for (int dx = -110; dx <= 110; dx += 10) {
            Rgb c = pixelAt(shot.get(), 640 + dx, 360 + dy);
            ASSERT_TRUE(std::abs(c.r - middle.r) <= 2 && std::abs(c.g - middle.g) <= 2 && std::abs(c.b - middle.b) <= 2)
                << "a mark on the cover at " << dx << ", " << dy;
        }
}

}  // namespace

namespace {

// Pictures rasterised side by side on the worker threads: the same pixels as one by one, each
// made once, and the warm-up's share only in the room that is free.
class PreparedPicturesTest : public VideoTest {
protected:
    std::vector<DrawPicture> scene() {
        std::vector<DrawPicture> items;
        const char* paths[] = {"Quarters", "Box", "Bar", "Quarters", "Box"};
        for (int i = 0; i < 5; ++i) {
            DrawPicture d = centred(paths[i], float(i * 20), {1.0f + 0.3f * float(i), 1.2f});
            d.transform.tx = 150.0f + 220.0f * float(i);
            d.tint = {1, 1 - 0.1f * float(i), 1, 1};
            if (i == 2) d.largestScale = {2.2f, 1.5f};  // drawn scaled down from a larger raster
            items.push_back(d);
        }
        return items;
    }
    std::vector<unsigned char> drawn(const std::vector<DrawPicture>& items, bool prepared) {
        if (prepared) video->prepare(items);
        video->beginFrame(kBlack);
        for (const DrawPicture& d : items) video->draw(d);
        const qe::Image shot = video->captureRgb();
        video->endFrame();
        std::vector<unsigned char> out;
        for (int y = 0; y < shot.height; ++y) out.insert(out.end(), shot.row(y), shot.row(y) + shot.width * 3);
        return out;
    }
};

TEST_F(PreparedPicturesTest, PicturesMadeSideBySideDrawTheSamePixelsAndAreMadeOnce) {
    const std::vector<DrawPicture> items = scene();
    const std::vector<unsigned char> oneByOne = drawn(items, false);
    const std::size_t made = video->cacheStats().rasterisations;
    // A new video starts with an empty cache and its counts at zero, so its total can be compared
    // with made.
    open(QUILTORA_TEST_DATA "/assets");
    // Built again so that the pictures come from the new asset loader.
    const std::vector<DrawPicture> again = scene();
    for (const DrawPicture& d : again) EXPECT_TRUE(video->lacks(d));
    video->prepare(again);
    for (const DrawPicture& d : again) EXPECT_FALSE(video->lacks(d));
    EXPECT_EQ(video->cacheStats().rasterisations, made);
    EXPECT_TRUE(drawn(again, false) == oneByOne);
    EXPECT_EQ(video->cacheStats().rasterisations, made) << "drawing found every picture made";
}

TEST_F(PreparedPicturesTest, PicturesBegunWhileTheWindowsRendererStartsDrawTheSamePixelsAndAreMadeOnce) {
    const qe::VideoConfig window{.headless = false, .windowWidth = 1000, .windowHeight = 1000};
    open(QUILTORA_TEST_DATA "/assets", window);
    const std::vector<DrawPicture> items = scene();
    const std::vector<unsigned char> oneByOne = drawn(items, false);
    const std::size_t made = video->cacheStats().rasterisations;

    open(QUILTORA_TEST_DATA "/assets", window);
    // Before its renderer starts, the window already knows the size its pictures are drawn at.
    EXPECT_FLOAT_EQ(video->canvasScale(), 1000.0f / 1280.0f);
    const std::vector<DrawPicture> again = scene();
    // The order matters: the pictures are begun before there is a renderer, so only work that
    // needs none can be done by now. Once startRenderer has returned, none of them may be lacking.
    video->prepareInBackground(again);
    ASSERT_TRUE(video->startRenderer());
    for (const DrawPicture& d : again) EXPECT_FALSE(video->lacks(d));
    EXPECT_TRUE(drawn(again, false) == oneByOne);
    EXPECT_EQ(video->cacheStats().rasterisations, made) << "drawing found every picture made";

    // Pictures still being made when the video goes are waited for, not drawn into freed memory.
    open(QUILTORA_TEST_DATA "/assets", window);
    video->prepareInBackground(scene());
    video.reset();
}

TEST_F(PreparedPicturesTest, OnlyTheFreeRoomIsFilledWhenAsked) {
    const std::vector<DrawPicture> items = scene();
    video->setCacheBudgets(150 * 1024, 150 * 1024, 1024 * 1024);
    // The second argument limits the work to the free room: nothing already held is thrown out to
    // make space, hence no evictions.
    video->prepare(items, true);
    EXPECT_LE(video->cacheStats().rasterBytes, 150u * 1024u);
    EXPECT_EQ(video->cacheStats().evictions, 0u);
}

}  // namespace
