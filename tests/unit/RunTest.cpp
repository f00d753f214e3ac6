// A whole run of the game, headless: start-up, the app going to the background and back, and quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/Singleton.h"
#include "engine/Layout.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "screens/making/DressCuttingPanel.h"
#include "services/CaptureGalleryScreenshot.h"

namespace fs = std::filesystem;

namespace {

// Takes options, hooks and prefsDir from the headless fixture. Each test builds its own app::Run
// from them, after any change to the options it needs.
class RunTest : public testkit::HeadlessRun {};

TEST_F(RunTest, TheGameSceneStartsOnTheConsentPopupBeforeItsFirstFrame) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    // Checked first because the next line dereferences the answer.
    ASSERT_TRUE(run.probes().answered(GameNavigationController::kStackProbe.name));
    EXPECT_EQ(*run.probes().ask(GameNavigationController::kStackProbe), std::vector<std::string>{"GDPRConsentPopup"});
}

TEST_F(RunTest, GoingToTheBackgroundSavesPreferencesAndStopsGameTime) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    run.step(1.0 / 60, false);
    // Set after the last step and with no explicit save, so the key can be in the file only if
    // going to the background wrote it.
    run.prefs().setInt("BACKGROUND_PROBE", 7);

    run.setBackground(true);
    ASSERT_TRUE(fs::exists(prefsDir / "prefs.json"));
    std::ifstream in(prefsDir / "prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("BACKGROUND_PROBE"), std::string::npos);
    EXPECT_TRUE(run.audio().paused());

    double before = run.world().time();
    // A second's worth of steps in the background must add nothing to the world's clock, so the
    // value is compared without a tolerance.
    for (int i = 0; i < 60; ++i) run.step(1.0 / 60, false);
    EXPECT_DOUBLE_EQ(run.world().time(), before);

    run.setBackground(false);
    EXPECT_FALSE(run.audio().paused());
    for (int i = 0; i < 60; ++i) run.step(1.0 / 60, false);
    // 60 steps of 1/60 s add 1.0, with a small tolerance for rounding in the sum. Had the 60
    // background steps been caught up, the gain would be 2.0.
    EXPECT_NEAR(run.world().time(), before + 1.0, 1e-6);
}

TEST_F(RunTest, GoingToTheBackgroundOrLosingTheFingerEndsThePressWithoutATap) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    qe::World& world = run.world();
    for (int i = 0; i < 90; ++i) run.step(1.0 / 60, false);  // the consent popup has grown in
    qe::Object* agree = world.findByName("AgreeButton");
    ASSERT_NE(agree, nullptr);
    ASSERT_NE(agree->get<qe::TouchArea>(), nullptr);
    const qe::Vec2 at = agree->get<qe::TouchArea>()->canvasCenter();
    qe::TouchArea* area = world.hitTest(at);  // the button, or the part of it a finger meets
    ASSERT_NE(area, nullptr);
    int clicks = 0, cancelled = 0;
    area->onClick.listen([&](const qe::EventArgs&) { ++clicks; });
    // The flag adds 0 or 1, so this counts cancelled releases only.
    area->onRelease.listen([&](const qe::EventArgs& a) { cancelled += a.cancelled; });

    // The first round ends the press by a trip to the background and back, the second by
    // cancelPress. Both use the same area and counters.
    for (bool background : {true, false}) {
        world.pushPointer({qe::PointerEvent::Type::Down, at});
        // A pushed pointer event is handled in a step, so the press is checked only after one.
        run.step(1.0 / 60, false);
        ASSERT_EQ(world.pressedArea(), area);
        if (background) {
            run.setBackground(true);
            run.setBackground(false);
        } else {
            run.cancelPress();
        }
        run.step(1.0 / 60, false);
        EXPECT_EQ(world.pressedArea(), nullptr) << background;
        world.pushPointer({qe::PointerEvent::Type::Up, at});  // the lift that comes late goes nowhere
        run.step(1.0 / 60, false);
    }
    EXPECT_EQ(clicks, 0);
    // One cancelled release for each of the two rounds. The late Up events add no click, as no
    // area is pressed when they arrive.
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(run.prefs().hasKey("ADS_ENABLED")) << "the consent was not given";
}

TEST_F(RunTest, QuitWritesThePreferences) {
    {
        app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        ASSERT_TRUE(run.start(error)) << error;
        run.prefs().setInt("GAME_RATED", 1);
        run.quit();
    }
    // The first run has left its scope by now, and this one is not started, so the value has to
    // come from what the constructor reads in the same prefsDir.
    app::Run again(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    EXPECT_EQ(again.prefs().getInt("GAME_RATED"), 1);
}

TEST_F(RunTest, ABrokenSceneFailsToStartWithTheFileAndPathNamed) {
    options.demo = false;
    hooks.sceneLayout = "NoSuchScene";
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    EXPECT_FALSE(run.start(error));
    // The hook holds the bare layout name; the error must give the file's path, with its folder
    // and extension.
    EXPECT_NE(error.find("layouts/NoSuchScene.json"), std::string::npos) << error;
}

// Each of the forty garments comes into the cutting screen whole when it is chosen: its template,
// read only then, has the chalk dots, the cutting dots with their pieces of cloth and the garment.
TEST_F(RunTest, EveryGarmentsTemplateComesIntoTheCuttingScreenOnlyWhenChosen) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    qe::LayoutLibrary& layouts = *run.world().services().layouts;
    // The cutting screen is put into the running game's world directly, with no parent, instead of
    // being reached through the menus.
    qe::Object* screen = layouts.instantiate(layouts.load("DressCuttingPanel"), run.world(), nullptr);
    run.step(1.0 / 60, false);
    auto* panel = screen->get<DressCuttingPanel>();
    GameManager* gm = Singleton<GameManager>::Instance();
    ASSERT_TRUE(panel && gm);
    // Ties a choice to the panel list that should serve it. Shirts, Shorts and Pants occur in both
    // sections, so the section number decides between, say, shirts and boyShirts.
    struct Kind {
        int section;
        const char* type;
        std::vector<qe::Object*>* templates;
    } kinds[] = {{0, "Frocks", &panel->frocks},    {0, "Shirts", &panel->shirts}, {0, "Shorts", &panel->shorts},
                 {0, "Pants", &panel->pants},      {1, "Tops", &panel->tops},     {1, "Shirts", &panel->boyShirts},
                 {1, "Shorts", &panel->boyShorts}, {1, "Pants", &panel->boyPants}};
    for (const Kind& k : kinds) {
        ASSERT_EQ(k.templates->size(), 5u) << k.type;
        for (int n = 1; n <= 5; ++n) {
            // Garments are numbered from 1 and the list from 0, so garment 5 is at index 4.
            qe::Object* chosen = (*k.templates)[size_t(n - 1)];
            ASSERT_NE(chosen, nullptr);
            // Checked just before each choice, so it also shows that choosing the earlier garments
            // did not fill this one.
            EXPECT_EQ(chosen->childCount(), 0u) << chosen->name() << " was made before it was chosen";
            // The panel's call takes no arguments: the choice reaches it through these three game
            // manager fields, which must be set before OnChalkSelected. The number is passed as
            // text.
            gm->sectionSelected = k.section;
            gm->dressType = k.type;
            gm->dressNum = std::to_string(n);
            panel->OnChalkSelected();
            EXPECT_EQ(panel->loadedTemplate(), chosen) << k.section << " " << k.type << " " << n;
            // Hides the finished template before the next one is chosen, so the garments do not
            // pile up on the screen.
            chosen->setActive(false);
        }
    }
    // Checked once after the loop, this covers all 8 lists of 5 garments.
    EXPECT_FALSE(run.log().contains("stays empty"));
    run.world().destroy(screen);
    run.step(1.0 / 60, false);
}

}  // namespace

// A headless run (tests, soaks) keeps camera photos out of the user's own Pictures folder.
TEST_F(RunTest, HeadlessPhotosStayInTheRunsOwnPicturesFolder) {
    // A home folder inside the test's own directory, so a photo that strayed into the home
    // Pictures folder would be found there and not in the real one.
    const fs::path home = prefsDir / "home";
    struct Case {
        std::string picturesDir;  // --pictures-dir
        fs::path expected;
    } cases[] = {{"", prefsDir / "Pictures" / "Quiltora"},
                 {(prefsDir / "chosen").string(), prefsDir / "chosen" / "Quiltora"}};
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    // Copied now because the environment calls below may invalidate the pointer from getenv;
    // afterwards oldPictures is used only to tell whether the variable was set.
    std::string keptPictures = oldPictures ? oldPictures : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        options.picturesDir = c.picturesDir;
        // A new run for each case, because the pictures folder is passed in with the options at
        // construction.
        app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        ASSERT_TRUE(run.start(error)) << error;
        run.step(1.0 / 60, false);
        CaptureGalleryScreenshot* gallery = Singleton<CaptureGalleryScreenshot>::Instance();
        ASSERT_NE(gallery, nullptr);
        gallery->TakeScreenshot();
        // The photo is not expected at once; a few steps let the capture finish before the files
        // are counted.
        for (int i = 0; i < 3; ++i) run.step(1.0 / 60, false);
        int photos = 0;
        std::error_code ec;
        // With the error code, a missing folder gives an empty range instead of an exception, so
        // the count stays 0 and the check below reports it. The two cases use different folders,
        // so each expects exactly one photo.
        for (auto& e : fs::directory_iterator(c.expected, ec)) photos += e.path().extension() == ".png";
        EXPECT_EQ(photos, 1) << c.expected;
        EXPECT_FALSE(fs::exists(home / "Pictures"));
    }
    setenv("HOME", oldHome.c_str(), 1);
    // Put back only if it was set before; otherwise it stays unset.
    if (oldPictures) setenv("XDG_PICTURES_DIR", keptPictures.c_str(), 1);
}
