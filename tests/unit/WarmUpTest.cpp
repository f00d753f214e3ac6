// The pictures of the screens that may come next, readied while the current screen stands still:
// the next screen's first frame finds them made, draws the same pixels as without them, and the
// warm-up keeps within the picture caches' room without pushing out what is shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HeadlessWorld.h"
#include "app/FramePacer.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "core/Singleton.h"
#include "engine/Object.h"
#include "engine/PictureWarmer.h"
#include "engine/PictureWidget.h"
#include "platform/AssetLoader.h"
#include "services/StickerPlace.h"
#include "services/WardrobeStore.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr std::size_t kMiB = 1024 * 1024;

class WarmUpTest : public testkit::HeadlessRun {
protected:
    // A run on the main menu (consent given in an earlier run).
    std::unique_ptr<app::Run> onMainMenu() {
        auto run = std::make_unique<app::Run>(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        run->prefs().setInt("ADS_ENABLED", 1);
        std::string error;
        EXPECT_TRUE(run->start(error)) << error;
        for (int i = 0; i < 5; ++i) run->step(kFrame, false);
        return run;
    }

    // The garment the player has chosen: its section, kind, number in the pattern book and colour.
    static void chooseGarment(int section, const char* type, const char* number, int colour) {
        GameManager* gm = Singleton<GameManager>::Instance();
        ASSERT_TRUE(gm);
        gm->sectionSelected = section;
        gm->dressType = std::string(type);
        gm->dressNum = std::string(number);
        gm->dressColor = colour;
    }

    // The current screen sits still in a paced window loop until the warm-up is over.
    static int sitStill(app::Run& run) {
        app::FramePacer pacer;
        double now = 0;
        int frames = 0;
        for (; frames < 1200 && !(frames > 1 && run.warmedUp()); ++frames) {
            now += kFrame;
            run.stepPaced(kFrame, pacer, false, now);
        }
        return frames;
    }

    static std::vector<unsigned char> frameOf(app::Run& run) {
        run.drawFrame();
        const qe::Image s = run.video().captureRgb();
        std::vector<unsigned char> out;
        for (int y = 0; y < s.height; ++y) out.insert(out.end(), s.row(y), s.row(y) + s.width * 3);
        return out;
    }
};

TEST_F(WarmUpTest, TheNextScreensComeFromTheFrontStateWithTheWayBackLast) {
    auto run = onMainMenu();
    GameNavigationController* nav = GameNavigationController::Instance();
    ASSERT_TRUE(nav);
    using S = GameState;
    nav->PushPanel(S::SelectionScene);
    run->step(kFrame, false);
    // The pattern book and the repair screen by next, the main menu by the settings menu's home,
    // the grown-ups' check before its withdrawal; the way back is the main menu again.
    EXPECT_EQ(nav->UpcomingStates(),
              (std::vector<S>{S::DressSelectionPanel, S::RepairPanel, S::MainMenu, S::GrownUpCheck}));
    // The trees to ready leave out what is shown already; the scene's backdrop comes last.
    std::vector<qe::WarmTree> trees;
    nav->UpcomingScreens(trees);
    ASSERT_EQ(trees.size(), 5u);
    EXPECT_EQ(trees.back().root->name(), "Background");
    for (const qe::WarmTree& t : trees) EXPECT_NE(t.root, nav->GetLiveCopy(S::SelectionScene)->object());
}

// Only the scene and the first screen are compiled at the start; the screens a move may bring next
// are compiled while the menu stands still; and every panel of the game's list compiles (the check
// that finds a broken screen before a player reaches it) and serves the state its layout names.
TEST_F(WarmUpTest, PanelLayoutsAreCompiledWhenTheyMayComeNextAndEveryOneCompiles) {
    auto run = onMainMenu();
    GameNavigationController* nav = GameNavigationController::Instance();
    ASSERT_TRUE(nav);
    auto compiled = [nav](GameState s) { return nav->panelsTable.at(s)->ready(); };
    EXPECT_TRUE(compiled(GameState::GDPRConsentPopup));
    EXPECT_TRUE(compiled(GameState::MainMenu));
    EXPECT_FALSE(compiled(GameState::SelectionScene));
    EXPECT_FALSE(compiled(GameState::SewingPanel));
    std::vector<qe::WarmTree> trees;
    nav->UpcomingScreens(trees);
    for (GameState s : nav->UpcomingStates()) EXPECT_TRUE(compiled(s)) << gameStateName(s);
    EXPECT_FALSE(compiled(GameState::SewingPanel)) << "two moves away";
    ASSERT_GE(nav->panels.size(), 15u);
    for (auto& [state, panel] : nav->panelsTable) {
        BasePanel* template_ = nullptr;
        EXPECT_NO_THROW(template_ = nav->GetMenuForState(state)) << gameStateName(state);
        ASSERT_NE(template_, nullptr) << gameStateName(state);
        EXPECT_EQ(template_->state, state);
    }
    EXPECT_EQ(run->world().fault(), "");
}

TEST_F(WarmUpTest, AfterTheMenuSatStillTheSelectionScreensFirstFrameRasterisesNothing) {
    auto run = onMainMenu();
    sitStill(*run);
    ASSERT_TRUE(run->warmedUp());
    const std::size_t before = run->video().cacheStats().rasterisations;
    GameNavigationController::Instance()->PushPanel(GameState::SelectionScene);
    run->step(kFrame, true);
    EXPECT_EQ(run->video().cacheStats().rasterisations, before);
}

// The sewing screen's cloth takes the chosen garment's pattern in the cloth's colour in its first
// frame: the pattern's pictures and their coloured textures are made while the cutting screen
// stands still, with the screen's own pictures, so that frame makes neither.
TEST_F(WarmUpTest, AfterTheCuttingScreenSatStillTheSewingScreensFirstFrameRasterisesNothing) {
    auto run = onMainMenu();
    ASSERT_NO_FATAL_FAILURE(chooseGarment(0, "Frocks", "3", 0));
    GameNavigationController* nav = GameNavigationController::Instance();
    nav->PushPanel(GameState::DressCuttingPanel);
    run->step(kFrame, false);
    sitStill(*run);
    ASSERT_TRUE(run->warmedUp());
    const qe::VideoCacheStats before = run->video().cacheStats();
    nav->PushPanel(GameState::SewingPanel);
    run->step(kFrame, true);
    const qe::VideoCacheStats after = run->video().cacheStats();
    EXPECT_EQ(after.rasterisations, before.rasterisations);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.evictions, before.evictions);
}

// The chosen garment's cutting template comes with the cutting screen's pictures (its sewing
// pattern, in the cloth's colour, with the sewing screen's: the test above).
TEST_F(WarmUpTest, TheChosenGarmentsPicturesAreReadiedWithTheScreensThatShowThem) {
    auto run = onMainMenu();
    ASSERT_NO_FATAL_FAILURE(chooseGarment(1, "Pants", "4", 2));
    GameNavigationController* nav = GameNavigationController::Instance();
    std::vector<qe::WarmTree> trees;
    auto treeNamed = [&](const std::string& name) -> const qe::WarmTree* {
        nav->UpcomingScreens(trees);
        for (const qe::WarmTree& t : trees)
            if (t.root->name() == name) return &t;
        return nullptr;
    };
    nav->PushPanel(GameState::ColorSelectionPanel);
    run->step(kFrame, false);
    const qe::WarmTree* cutting = treeNamed("BoyPants4");
    ASSERT_NE(cutting, nullptr);
    EXPECT_NE(cutting->root->find("ChalkDots"), nullptr);
    EXPECT_EQ(cutting->root->world(), nullptr);
}

// A screen that sets its own pictures as it opens (the pattern book opening on its first frame,
// then riffling its pages) has those readied too, not only the pictures of its layout.
TEST_F(WarmUpTest, AScreensOwnOpeningPicturesAreReadiedBeforeItShows) {
    struct Road {
        GameState before, panel;
        int frames;  // frames of the panel's opening that must find every picture made
    };
    using S = GameState;
    const Road roads[] = {
        {S::SelectionScene, S::DressSelectionPanel, 100},   // the book, its riffle and its pointing hand
        {S::ColorSelectionPanel, S::DressCuttingPanel, 1},  // the cloth in the chosen colour
        {S::DressCuttingPanel, S::SewingPanel, 1},          // the chosen garment's cloth, coloured, and seams
        {S::MainMenu, S::RateUsPanel, 60},                  // over the menu's pulsing play button
        {S::MainMenu, S::PrivacyPolicyPanel, 60},           // its texts
        {S::MainMenu, S::WardrobePanel, 60},                // the stage, the rail and the empty one's hangers
        {S::MainMenu, S::GrownUpCheck, 60},                 // its keys and the digits asked in words
        {S::GrownUpCheck, S::GrownUpsCorner, 60},           // over the check a grown-up answered
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(gameStateName(road.panel));
        fs::remove_all(prefsDir);
        auto run = onMainMenu();
        // No banner: it belongs to the scene, not to the screen.
        run->prefs().setInt("ADS_ENABLED", 0);
        ASSERT_NO_FATAL_FAILURE(chooseGarment(0, "Frocks", "3", 2));
        GameNavigationController* nav = GameNavigationController::Instance();
        if (road.before != GameState::MainMenu) nav->PushPanel(road.before);
        run->step(kFrame, false);
        sitStill(*run);
        ASSERT_TRUE(run->warmedUp());
        const std::size_t before = run->video().cacheStats().rasterisations;
        nav->PushPanel(road.panel);
        for (int i = 0; i < road.frames; ++i) run->step(kFrame, true);
        EXPECT_EQ(run->video().cacheStats().rasterisations, before);
    }
}

// The wardrobe makes its rail's garments, their stickers and its characters' looks as it opens:
// a full rail of garments wearing stickers, and a kept look with a headscarf, come up with every
// picture made while the menu stood still.
TEST_F(WarmUpTest, TheWardrobesGarmentsStickersAndLooksAreReadiedBeforeItShows) {
    const char* keys[][3] = {{"Girl", "Frocks", "3"}, {"Boy", "Shirts", "2"},  {"Girl", "Pants", "1"},
                             {"Boy", "Shorts", "4"},  {"Girl", "Shirts", "5"}, {"Boy", "Tops", "1"}};
    std::string file = "{\"nextId\": 13, \"garments\": [";
    for (int i = 1; i <= 12; ++i) {
        const auto& k = keys[i % 6];
        const GarmentOutline* outline = outlineOf(std::string(k[0]) + k[1] + k[2]);
        ASSERT_NE(outline, nullptr) << k[0] << k[1] << k[2];
        std::string stickers;
        const qe::Vec2 spots[] = {{0, 0}, {-40, 60}, {40, -60}};
        for (int n = 0; n < 3; ++n)
            if (auto at = placeSticker(*outline, spots[n], Sticker::kRadius))
                stickers += std::string(stickers.empty() ? "" : ",") + "[" + std::to_string(1 + (i + 4 * n) % 12) +
                            ", " + std::to_string(at->x) + ", " + std::to_string(at->y) + "]";
        file += std::string(i > 1 ? "," : "") + "{\"id\": " + std::to_string(i) + ", \"section\": \"" + k[0] +
                "\", \"type\": \"" + k[1] + "\", \"number\": " + k[2] + ", \"color\": " + std::to_string(i % 5) +
                ", \"tint\": [1, 0.6, 0.4, 1], \"stickers\": [" + stickers + "]}";
    }
    fs::create_directories(prefsDir);
    std::ofstream(prefsDir / WardrobeStore::kFileName) << file << "]}";
    auto run = onMainMenu();
    run->prefs().setInt("ADS_ENABLED", 0);
    run->prefs().setInt("LOOK_Girl_SKIN", 4);
    run->prefs().setInt("LOOK_Girl_HAIR", 5);  // the headscarf, the one with a layer over the neck
    run->prefs().setInt("LOOK_Girl_HAIR_COLOUR", 3);
    run->step(kFrame, false);
    sitStill(*run);
    ASSERT_TRUE(run->warmedUp());
    const std::size_t before = run->video().cacheStats().rasterisations;
    GameNavigationController* nav = GameNavigationController::Instance();
    nav->PushPanel(GameState::WardrobePanel);
    for (int i = 0; i < 60; ++i) run->step(kFrame, true);
    EXPECT_EQ(run->video().cacheStats().rasterisations, before);
    // What was looked at is on the screen: stickers on the rail's first garment, the headscarf.
    const qe::Object* wardrobe = nav->GetLiveCopy(GameState::WardrobePanel)->object();
    const qe::Object* first = wardrobe->find("Rail/1/Garment/Sticker1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeInHierarchy());
    const qe::Object* scarf = wardrobe->find("Stage/Girl/HairMid");
    ASSERT_NE(scarf, nullptr);
    EXPECT_NE(scarf->get<qe::PictureWidget>()->picture, nullptr);
}

TEST_F(WarmUpTest, AWarmedScreenDrawsTheSamePixelsAsACold) {
    std::vector<unsigned char> cold, warm;
    {
        auto run = onMainMenu();
        GameNavigationController::Instance()->PushPanel(GameState::SelectionScene);
        run->step(kFrame, false);
        cold = frameOf(*run);
    }
    fs::remove_all(prefsDir);
    {
        auto run = onMainMenu();
        sitStill(*run);
        GameNavigationController::Instance()->PushPanel(GameState::SelectionScene);
        run->step(kFrame, false);
        warm = frameOf(*run);
    }
    ASSERT_FALSE(cold.empty());
    EXPECT_TRUE(cold == warm);
}

TEST_F(WarmUpTest, TheWarmUpOnlyFillsFreeRoomAndPushesOutNothing) {
    auto run = onMainMenu();
    run->video().setCacheBudgets(6 * kMiB, 6 * kMiB, 16 * kMiB);
    run->drawFrame();
    run->video().endFrame();
    const qe::VideoCacheStats shown = run->video().cacheStats();
    // Idle time without drawing: only the warm-up works on the caches.
    for (int i = 0; i < 200 && !run->warmedUp(); ++i) run->warmUp(app::Run::kWarmUpSliceMs);
    ASSERT_TRUE(run->warmedUp());
    const qe::VideoCacheStats after = run->video().cacheStats();
    EXPECT_EQ(after.evictions, shown.evictions);
    EXPECT_GT(after.textureBytes, shown.textureBytes);
    EXPECT_LE(after.textureBytes, 6 * kMiB);
    EXPECT_LE(after.rasterBytes, 6 * kMiB);
}

}  // namespace
