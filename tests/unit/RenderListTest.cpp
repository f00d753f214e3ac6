// The scene's look: what a frame would show, split into play and decorations, and the canvas area
// where two frames differ.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/Object.h"
#include "engine/ParticleEmitter.h"
#include "engine/PictureWidget.h"
#include "engine/RenderList.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Log.h"
#include "platform/Video.h"

namespace {

// A hint bobbing for ever (with a picture on a child), a cloth that a tween moves once, a still
// label and a sparkle emitter.
const char* kScene = R"({ "root": { "name": "Screen", "children": [
    { "name": "Hint", "position": [100, 100],
      "components": [ { "type": "TweenPosition", "from": [100, 100], "to": [100, 140], "duration": 1,
                        "style": "PingPong" } ],
      "children": [ { "name": "Hand", "components": [ { "type": "PictureWidget", "size": [40, 40] } ] } ] },
    { "name": "Cloth", "position": [600, 300],
      "components": [ { "type": "PictureWidget", "size": [200, 100] },
                      { "type": "TweenPosition", "from": [600, 300], "to": [700, 300], "duration": 1,
                        "enabled": false } ] },
    { "name": "Title", "position": [640, 40], "components": [ { "type": "Label", "text": "Hi" } ] },
    { "name": "Sparkle", "position": [300, 300], "components": [ { "type": "ParticleEmitter" } ] } ] } })";

class RenderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEchoLevel(qe::LogLevel::Error);
        qe::registerEngineTypes(registry);
        library = std::make_unique<qe::LayoutLibrary>(registry, log, ".", nullptr, nullptr);
        qe::Services services;
        services.log = &log;
        world = std::make_unique<qe::World>(services);
        screen = library->instantiate(library->loadFromString("Scene", kScene), *world, nullptr);
        world->startPending();
    }
    qe::SceneLook frame(std::vector<qe::ItemLook>* looks = nullptr) {
        world->frame(1.0 / 60);
        std::vector<qe::DrawItem> items;
        world->collectDrawables(items);
        std::vector<qe::ItemLook> kept;
        qe::SceneLook look = qe::RenderList::look(items, looks ? *looks : kept);
        world->endFrame();
        return look;
    }

    // Order matters: members are destroyed from the last to the first, so the world goes before
    // the library, the registry and the log, to which it or the library were given references.
    qe::Log log;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> library;
    std::unique_ptr<qe::World> world;
    qe::Object* screen = nullptr;
};

// The hint goes back and forth for ever, so its hand counts as decoration. The cloth's tween is
// disabled and the sparkle is not emitting, which leaves play equal and moving false.
TEST_F(RenderListTest, AnEndlessTweenOnlyChangesTheDecorations) {
    const qe::SceneLook first = frame(), second = frame();
    EXPECT_EQ(second.play, first.play);
    EXPECT_NE(second.decoration, first.decoration);
    EXPECT_FALSE(second.moving);
}

TEST_F(RenderListTest, PlayChangesWithAnyChangeOutsideTheDecorations) {
    struct Case {
        const char* what;
        void (*change)(qe::Object* screen);
    } cases[] = {
        {"a tween of play moves the cloth",
         [](qe::Object* s) { s->find("Cloth")->get<qe::TweenPosition>()->PlayForward(); }},
        {"a tint",
         [](qe::Object* s) {
             s->find("Cloth")->get<qe::PictureWidget>()->tint = {1, 0, 0, 1};
         }},
        {"a fill amount", [](qe::Object* s) { s->find("Cloth")->get<qe::PictureWidget>()->fillAmount = 0.5f; }},
        {"a text", [](qe::Object* s) { s->find("Title")->get<qe::Label>()->text = "Ho"; }},
        {"a hidden object", [](qe::Object* s) { s->find("Title")->setActive(false); }},
        {"a group's opacity", [](qe::Object* s) { s->find("Cloth")->setGroupAlpha(0.5f); }},
    };
    for (const Case& c : cases) {
        SetUp();
        const qe::SceneLook before = frame();
        c.change(screen);
        const qe::SceneLook after = frame();
        EXPECT_NE(after.play, before.play) << c.what;
    }
}

// The hint bobs in the first frame too, yet moving is false there: it is set by live particles,
// not by an endless tween.
TEST_F(RenderListTest, AnEmittingSparkleChangesEveryFrame) {
    EXPECT_FALSE(frame().moving);
    screen->find("Sparkle")->get<qe::ParticleEmitter>()->emitting = true;
    EXPECT_TRUE(frame().moving);
}

TEST_F(RenderListTest, TheChangedAreaHoldsTheOldAndTheNewPlaceOfWhatChanged) {
    std::vector<qe::ItemLook> before, after;
    frame(&before);
    // Stopped after the first frame, the hint rests where that frame put it. Left running, it
    // would add a changed area of its own to both comparisons below.
    screen->find("Hint")->get<qe::TweenPosition>()->setEnabled(false);
    frame(&after);
    // The two results differ in meaning: an empty list says nothing has to be redrawn, while no
    // value at all says the whole canvas has to be.
    auto same = qe::RenderList::changedAreas(before, after);
    ASSERT_TRUE(same.has_value());
    EXPECT_TRUE(same->empty()) << "nothing changed: nothing to draw";

    screen->find("Cloth")->setLocalPosition({650, 300, 0});
    std::vector<qe::ItemLook> moved;
    frame(&moved);
    auto areas = qe::RenderList::changedAreas(after, moved);
    ASSERT_TRUE(areas.has_value());
    ASSERT_EQ(areas->size(), 1u);
    const qe::Box* area = &areas->front();
    // The cloth is 200 x 100: it was on 500..700 and is on 550..750.
    EXPECT_LE(area->x0, 500);
    EXPECT_GE(area->x1, 750);
    // The cloth is centred on y 300 and 100 tall, so it spans 250 to 350 in both frames.
    EXPECT_LE(area->y0, 250);
    EXPECT_GE(area->y1, 350);
    // The area may be a little larger than the cloth, by less than 20 here, but it must not
    // stretch left to the hand, which spans x 80 to 120.
    EXPECT_GT(area->x0, 480) << "the hint and the title stay out of it";
}

// The hand spans x 80 to 120 and the cloth, old and new place together, 500 to 750. One box around
// both would run from 80 to 750 and redraw the empty stretch between them; two boxes leave it
// alone, and the left one is expected first.
TEST_F(RenderListTest, ChangesFarApartAreRedrawnApart) {
    std::vector<qe::ItemLook> before, after;
    screen->find("Hint")->get<qe::TweenPosition>()->setEnabled(false);
    frame(&before);
    screen->find("Hint")->setLocalPosition({100, 120, 0});
    screen->find("Cloth")->setLocalPosition({650, 300, 0});
    frame(&after);
    auto areas = qe::RenderList::changedAreas(before, after);
    ASSERT_TRUE(areas.has_value());
    ASSERT_EQ(areas->size(), 2u) << "the hand and the cloth, not the screen between them";
    EXPECT_LT(areas->at(0).x1, areas->at(1).x0);
}

// Items that each moved a little (their boxes before and after), as a row of garments scrolling.
TEST(ChangedAreas, NearChangesAreOneAreaAndOnlyTheCanvasIsRedrawn) {
    struct Case {
        const char* what;
        std::vector<qe::Box> moved;  // each item's box (before and after alike: its look changed)
        std::vector<qe::Box> areas;
    } cases[] = {
        {"a row with narrow gaps", {{0, 90, 150, 310}, {180, 90, 330, 310}, {360, 90, 510, 310}}, {{0, 90, 510, 310}}},
        {"far apart", {{0, 90, 150, 310}, {700, 500, 850, 700}}, {{0, 90, 150, 310}, {700, 500, 850, 700}}},
        {"reaching beyond the canvas", {{1200, 90, 1350, 310}}, {{1200, 90, 1280, 310}}},
        {"wholly beyond the canvas", {{1300, 90, 1450, 310}, {-200, -50, -10, 300}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<qe::ItemLook> before, after;
        for (const qe::Box& b : c.moved) {
            qe::ItemLook look;
            look.box = b;
            look.boxKnown = true;
            before.push_back(look);
            look.hash = 1;
            after.push_back(look);
        }
        auto areas = qe::RenderList::changedAreas(before, after);
        ASSERT_TRUE(areas.has_value()) << c.what;
        ASSERT_EQ(areas->size(), c.areas.size()) << c.what;
        for (size_t i = 0; i < c.areas.size(); ++i) EXPECT_EQ(areas->at(i), c.areas[i]) << c.what;
    }
}

TEST_F(RenderListTest, TheWholeCanvasWhenTheChangeCannotBeBoxed) {
    std::vector<qe::ItemLook> before, after;
    frame(&before);
    screen->find("Title")->setActive(false);
    frame(&after);
    EXPECT_FALSE(qe::RenderList::changedAreas(before, after).has_value()) << "a widget went away";

    // The title is already hidden in both of the next frames, so its absence cannot be the reason
    // here. The hint still bobs between them, but one change without a box is enough to give up
    // the areas.
    auto* sparkle = screen->find("Sparkle")->get<qe::ParticleEmitter>();
    std::vector<qe::ItemLook> a, b;
    frame(&a);
    sparkle->emitting = true;
    frame(&b);
    EXPECT_FALSE(qe::RenderList::changedAreas(a, b).has_value()) << "particles have no box";
}

}  // namespace

namespace {

// The test data's pictures drawn on the headless renderer.
class HeadlessVideoTest : public ::testing::Test {
protected:
    // The driver is chosen through the environment before Video is made, because SDL reads it when
    // its video part starts; the dummy driver needs no display. A failed ASSERT leaves only this
    // function, so an overriding SetUp() has to check for it.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        log.setEchoLevel(qe::LogLevel::Error);
        assets = std::make_unique<qe::AssetLoader>(log, QUILTORA_TEST_DATA "/assets");
        video = std::make_unique<qe::Video>(log, *assets, qe::VideoConfig{.headless = true});
        ASSERT_TRUE(video->ok());
    }

    // Video is given references to the log and the loader, so it is declared last and destroyed
    // first.
    qe::Log log;
    std::unique_ptr<qe::AssetLoader> assets;
    std::unique_ptr<qe::Video> video;
};

// Drawing with occlusion on the headless renderer: a picture wholly under an opaque one is not
// drawn (nor rasterised), and the frame comes out as it would without that.
class OcclusionTest : public HeadlessVideoTest {
protected:
    // A picture of the given size centred on (x, y).
    qe::PictureWidget& picture(const char* path, float x, float y, float w, float h, float opacity = 1) {
        auto widget = std::make_unique<qe::PictureWidget>();
        widget->picture = assets->picture(path);
        widget->size = {w, h};
        widget->opacity = opacity;
        items.push_back({widget.get(), qe::Affine{1, 0, 0, 1, x, y}, 1.0f, items.size()});
        widgets.push_back(std::move(widget));
        return *widgets.back();
    }
    // The frame's red channel at a few points, and the rasterisations it took.
    std::vector<int> drawn(size_t& rasterisations) {
        const size_t before = video->cacheStats().rasterisations;
        video->beginFrame({0, 0, 1, 1});
        qe::RenderList::draw(*video, items);
        const qe::Image shot = video->captureRgb();
        video->endFrame();
        rasterisations = video->cacheStats().rasterisations - before;
        std::vector<int> reds;
        for (auto [x, y] : {std::pair{10, 10}, {640, 360}, {1270, 710}, {100, 360}}) reds.push_back(shot.row(y)[x * 3]);
        return reds;
    }

    // Owns the widgets that items points to, so the two are cleared together.
    std::vector<std::unique_ptr<qe::PictureWidget>> widgets;
    std::vector<qe::DrawItem> items;
};

TEST_F(OcclusionTest, APictureWhollyUnderAnOpaqueOneIsNotDrawn) {
    picture("Quarters", 640, 360, 1280, 720);  // a backdrop, hidden by the screen's own
    picture("Box", 640, 360, 1280, 720);       // opaque white over the whole canvas
    picture("Quarters", 640, 360, 200, 200);   // on top: drawn
    size_t rasterisations = 0;
    std::vector<int> reds = drawn(rasterisations);
    // One raster for the box at 1280 x 720 and one for the picture on top at 200 x 200. Drawing
    // the backdrop would add a third, for the same picture at 1280 x 720.
    EXPECT_EQ(rasterisations, 2u) << "the hidden backdrop is not even rasterised";
    // The picture on top spans 540 to 740 by 260 to 460, so the two corner points lie outside it
    // and must show the white box.
    EXPECT_EQ(reds[0], 255);
    EXPECT_EQ(reds[2], 255);
}

TEST_F(OcclusionTest, WhatShowsThroughOrBesideIsStillDrawn) {
    struct Case {
        const char* what;
        float coverX, coverW, coverOpacity;
    } cases[] = {
        {"a translucent cover", 640, 1280, 0.5f},
        {"a cover that leaves a strip of the canvas", 690, 1180, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        widgets.clear();
        items.clear();
        picture("Box", 640, 360, 1280, 720);
        qe::PictureWidget& under = picture("Quarters", 640, 360, 1280, 720);
        picture("Box", c.coverX, 360, c.coverW, 720, c.coverOpacity);
        size_t withCover = 0;
        std::vector<int> reds = drawn(withCover);
        // The same frame drawn by hand, without leaving anything out.
        video->beginFrame({0, 0, 1, 1});
        for (auto& it : items) it.widget->draw(*video, it.transform, it.alpha);
        const qe::Image shot = video->captureRgb();
        video->endFrame();
        std::vector<int> expected;
        for (auto [x, y] : {std::pair{10, 10}, {640, 360}, {1270, 710}, {100, 360}})
            expected.push_back(shot.row(y)[x * 3]);
        EXPECT_EQ(reds, expected) << c.what;
        EXPECT_EQ(withCover, 2u) << c.what << ": the picture under it was drawn";
        (void)under;
    }
}

// A picture whose size a scale tween animates is drawn from one raster at the largest size the
// tween gives it, scaled down, instead of a raster for each size it passes through.
class AnimatedSizeTest : public HeadlessVideoTest {
protected:
    void SetUp() override {
        HeadlessVideoTest::SetUp();
        if (HasFatalFailure()) return;
        qe::Services services;
        services.log = &log;
        services.assets = assets.get();
        services.video = video.get();
        world = std::make_unique<qe::World>(services);
        qe::Object* pulse = world->createObject("Pulse");
        pulse->setLocalPosition({640, 360, 0});
        tween = pulse->add<qe::TweenScale>();
        tween->from = {1, 1, 1};
        tween->to = {1.5f, 1.5f, 1};
        tween->duration = 0.5f;
        tween->style = qe::TweenStyle::PingPong;
        tween->curve = qe::easing::Curve::EaseInOut;
        widget = world->createObject("Picture")->add<qe::PictureWidget>();
        widget->object()->setParent(pulse);
        widget->picture = assets->picture("Box");
        widget->size = {100, 100};
        world->startPending();
    }
    // Plays and draws frames; the rasterisations they took.
    size_t play(int frames, double step = 1.0 / 60) {
        const size_t before = video->cacheStats().rasterisations;
        for (int i = 0; i < frames; ++i) {
            world->frame(step);
            video->beginFrame({0, 0, 0, 1});
            world->draw(*video);
            video->endFrame();
            world->endFrame();
        }
        return video->cacheStats().rasterisations - before;
    }
    // The width of the white box across the middle row of the last frame.
    int drawnWidth() {
        video->beginFrame({0, 0, 0, 1});
        world->draw(*video);
        const qe::Image shot = video->captureRgb();
        video->endFrame();
        int white = 0;
        for (int x = 0; x < shot.width; ++x)
            if (shot.row(360)[x * 3] > 127) ++white;
        return white;
    }

    // Declared here rather than in the base, the world is destroyed before the video, assets and
    // log it uses. It owns the objects behind the two pointers below.
    std::unique_ptr<qe::World> world;
    qe::TweenScale* tween = nullptr;
    qe::PictureWidget* widget = nullptr;
};

TEST_F(AnimatedSizeTest, AScaleTweenIsDrawnFromOneRasterAtItsLargestSize) {
    // Two whole swings, at every frame and at the paced rate of an idle screen.
    EXPECT_EQ(play(60), 1u);
    EXPECT_EQ(play(20, 0.1), 0u);
    // 100 x 1.5 = 150 pixels a side at 4 bytes each, 90,000 bytes. Summing both figures shows the
    // picture is held once, be it as raster or as texture.
    EXPECT_EQ(video->cacheStats().rasterBytes + video->cacheStats().textureBytes, 150u * 150u * 4u);
    // Scaled down, it still fills its own box.
    world->frame(0);
    const float scale = widget->object()->parent()->localScale().x;
    EXPECT_NEAR(drawnWidth(), 100 * scale, 2);
}

TEST_F(AnimatedSizeTest, OnceTheTweenStopsThePictureIsDrawnAtItsOwnSize) {
    // Ten frames are a third of the half-second swing, so the scale comes to rest between 1 and
    // 1.5, away from the size of the animated raster.
    play(10);
    tween->setEnabled(false);
    // Still as it came to rest, then at its own size, pixel for pixel.
    EXPECT_LE(play(30), 2u);
    EXPECT_EQ(play(30), 0u);
    const float scale = widget->object()->parent()->localScale().x;
    // Exact, unlike the tolerance of 2 for the scaled-down raster: the resting picture is drawn at
    // whole-pixel size.
    EXPECT_EQ(drawnWidth(), int(std::lround(100 * scale)));
}

TEST(TweenScaleLargest, TheLargestSizeIncludesTheCurvesOvershoot) {
    struct Case {
        qe::easing::Curve curve;
        float from, to, largest;
    } cases[] = {
        {qe::easing::Curve::EaseInOut, 1, 1.07f, 1.07f},
        {qe::easing::Curve::Linear, 1.5f, 0.5f, 1.5f},  // shrinking: its start
        {qe::easing::Curve::Back, 0.2f, 1, 1.0799f},    // overshoots its end by about 10 %
        {qe::easing::Curve::BounceOut, 0.7f, 1.35f, 1.35f},
    };
    for (const Case& c : cases) {
        qe::TweenScale t;
        t.curve = c.curve;
        t.from = {c.from, c.from, 1};
        t.to = {c.to, c.to, 1};
        EXPECT_NEAR(t.largest().x, c.largest, 1e-3f) << int(c.curve);
    }
}

}  // namespace

namespace {

// What no change of its own can show: a hint bobbing for ever under a panel drawn over it, and a
// menu's decorations beneath a modal panel's dim (a translucent picture over the whole canvas
// whose object catches every touch).
const char* kCovered = R"({ "root": { "name": "Screen", "children": [
    { "name": "Hint", "position": [640, 360],
      "components": [ { "type": "PictureWidget", "picture": "Quarters", "size": [100, 100] },
                      { "type": "TweenPosition", "from": [620, 360], "to": [660, 360], "duration": 1,
                        "style": "PingPong" } ] },
    { "name": "Panel", "position": [640, 360],
      "components": [ { "type": "PictureWidget", "picture": "Box", "size": [400, 400], "depth": 5 } ] },
    { "name": "Dim", "active": false, "position": [640, 360],
      "components": [ { "type": "PictureWidget", "picture": "Box", "size": [1280, 720], "opacity": 0.5,
                        "depth": 10 },
                      { "type": "TouchArea", "size": [1280, 720] } ] },
    { "name": "Card", "position": [200, 200],
      "components": [ { "type": "PictureWidget", "picture": "Quarters", "size": [100, 100], "depth": 11 } ] } ] } })";

class CoveredLookTest : public HeadlessVideoTest {
protected:
    void SetUp() override {
        HeadlessVideoTest::SetUp();
        qe::registerEngineTypes(registry);
        library = std::make_unique<qe::LayoutLibrary>(registry, log, ".", assets.get(), nullptr);
        qe::Services services;
        services.log = &log;
        world = std::make_unique<qe::World>(services);
        screen = library->instantiate(library->loadFromString("Covered", kCovered), *world, nullptr);
        world->startPending();
    }
    // Two frames apart: whether the decorations' look changed, and the areas to draw again.
    std::pair<bool, std::optional<std::vector<qe::Box>>> twoFrames() {
        std::vector<qe::ItemLook> before, after;
        const qe::SceneLook a = frame(before), b = frame(after);
        return {a.decoration != b.decoration, qe::RenderList::changedAreas(before, after)};
    }
    qe::SceneLook frame(std::vector<qe::ItemLook>& looks) {
        world->frame(0.1);
        std::vector<qe::DrawItem> items;
        world->collectDrawables(items);
        qe::SceneLook look = qe::RenderList::look(items, looks, video.get());
        world->endFrame();
        return look;
    }

    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> library;
    std::unique_ptr<qe::World> world;
    qe::Object* screen = nullptr;
};

TEST_F(CoveredLookTest, ADecorationWhollyUnderAnOpaquePanelOrBeneathADimIsNoChange) {
    struct Case {
        const char* what;
        float panelSize;  // of the opaque panel over the bobbing hint
        bool dim;
        bool changes;
    } cases[] = {
        {"under the panel", 400, false, false},
        {"reaching out beside a smaller panel", 110, false, true},
        {"beside the panel, beneath the dim", 110, true, false},
    };
    for (const Case& c : cases) {
        screen->find("Panel")->get<qe::PictureWidget>()->size = {c.panelSize, c.panelSize};
        screen->find("Dim")->setActive(c.dim);
        twoFrames();  // the cover's own change settles
        auto [changed, areas] = twoFrames();
        EXPECT_EQ(changed, c.changes) << c.what;
        ASSERT_TRUE(areas.has_value()) << c.what;
        EXPECT_EQ(areas->empty(), !c.changes) << c.what;
    }
}

TEST_F(CoveredLookTest, WhatComesOutFromUnderItsCoverIsDrawnWhereItShows) {
    std::vector<qe::ItemLook> before, after;
    frame(before);
    screen->find("Panel")->setLocalPosition({1000, 360, 0});  // the panel moves off the hint
    screen->find("Hint")->get<qe::TweenPosition>()->setEnabled(false);
    frame(after);
    auto areas = qe::RenderList::changedAreas(before, after);
    ASSERT_TRUE(areas.has_value());
    bool hintDrawn = false;
    for (const qe::Box& a : *areas) hintDrawn = hintDrawn || (a.x0 <= 600 && a.x1 >= 680 && a.y0 <= 320 && a.y1 >= 400);
    EXPECT_TRUE(hintDrawn) << "the hint that shows again is drawn";
}

}  // namespace
