// A whole run of the game, headless: start-up, the app going to the background and back, and quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/Singleton.h"
#include "services/CaptureGalleryScreenshot.h"

namespace fs = std::filesystem;

namespace {

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        prefsDir = fs::temp_directory_path() / ("quiltora-run-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(prefsDir);
        app::registerGame(hooks);
        options.headless = true;
    }
    void TearDown() override { fs::remove_all(prefsDir); }

    fs::path prefsDir;
    app::GameHooks hooks;
    app::Options options;
};

TEST_F(RunTest, TheGameSceneStartsOnTheConsentPopupBeforeItsFirstFrame) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    ASSERT_TRUE(bool(run.probe().navigationStack));
    EXPECT_EQ(run.probe().navigationStack(), std::vector<std::string>{"GDPRConsentPopup"});
}

TEST_F(RunTest, GoingToTheBackgroundSavesPreferencesAndStopsGameTime) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    run.step(1.0 / 60, false);
    run.prefs().setInt("BACKGROUND_PROBE", 7);

    run.setBackground(true);
    ASSERT_TRUE(fs::exists(prefsDir / "prefs.json"));
    std::ifstream in(prefsDir / "prefs.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("BACKGROUND_PROBE"), std::string::npos);
    EXPECT_TRUE(run.audio().paused());

    double before = run.world().time();
    for (int i = 0; i < 60; ++i) run.step(1.0 / 60, false);
    EXPECT_DOUBLE_EQ(run.world().time(), before);

    run.setBackground(false);
    EXPECT_FALSE(run.audio().paused());
    for (int i = 0; i < 60; ++i) run.step(1.0 / 60, false);
    EXPECT_NEAR(run.world().time(), before + 1.0, 1e-6);
}

TEST_F(RunTest, QuitWritesThePreferences) {
    {
        app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        ASSERT_TRUE(run.start(error)) << error;
        run.prefs().setInt("GAME_RATED", 1);
        run.quit();
    }
    app::Run again(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    EXPECT_EQ(again.prefs().getInt("GAME_RATED"), 1);
}

TEST_F(RunTest, ABrokenSceneFailsToStartWithTheFileAndPathNamed) {
    options.demo = false;
    hooks.sceneLayout = "NoSuchScene";
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    EXPECT_FALSE(run.start(error));
    EXPECT_NE(error.find("layouts/NoSuchScene.json"), std::string::npos) << error;
}

}  // namespace

// A headless run (tests, soaks) keeps camera photos out of the user's own Pictures folder.
TEST_F(RunTest, HeadlessPhotosStayInTheRunsOwnPicturesFolder) {
    const fs::path home = prefsDir / "home";
    struct Case {
        std::string picturesDir;  // --pictures-dir
        fs::path expected;
    } cases[] = {{"", prefsDir / "Pictures" / "Quiltora"}, {(prefsDir / "chosen").string(), prefsDir / "chosen" / "Quiltora"}};
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    std::string keptPictures = oldPictures ? oldPictures : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        options.picturesDir = c.picturesDir;
        app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        ASSERT_TRUE(run.start(error)) << error;
        run.step(1.0 / 60, false);
        CaptureGalleryScreenshot* gallery = Singleton<CaptureGalleryScreenshot>::Instance();
        ASSERT_NE(gallery, nullptr);
        gallery->TakeScreenshot();
        for (int i = 0; i < 3; ++i) run.step(1.0 / 60, false);
        int photos = 0;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(c.expected, ec)) photos += e.path().extension() == ".png";
        EXPECT_EQ(photos, 1) << c.expected;
        EXPECT_FALSE(fs::exists(home / "Pictures"));
    }
    setenv("HOME", oldHome.c_str(), 1);
    if (oldPictures) setenv("XDG_PICTURES_DIR", keptPictures.c_str(), 1);
}
