// The grown-ups' side: the gate's rules, a whole game run in which random taps on the check never
// open the way, and the corner's sound switches kept across runs under the child's mute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/GrownUpGate.h"
#include "core/SoundManager.h"
#include "core/WardrobeHook.h"
#include "platform/Audio.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "EngineTestKit.h"

namespace fs = std::filesystem;

namespace {

struct Asker : qe::Component {};

class GrownUpGateTest : public ::testing::Test {
protected:
    void TearDown() override { GrownUpGate::resetStatics(); }
};

TEST_F(GrownUpGateTest, WithTheCheckSwitchedOffTheActionRunsAtOnce) {
    enginetest::Stepper s;
    Asker* asker = s.world.createObject("A")->add<Asker>();
    GrownUpGate::setRequired(false);
    int ran = 0;
    GrownUpGate::Ask(*asker, WayOut::Rate, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(GrownUpGate::pending());
}

TEST_F(GrownUpGateTest, WithoutAWayToShowTheCheckNothingLeavesTheGame) {
    enginetest::Stepper s;
    Asker* asker = s.world.createObject("A")->add<Asker>();
    GrownUpGate::setRequired(true);
    int ran = 0;
    GrownUpGate::Ask(*asker, WayOut::Share, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(GrownUpGate::pending());
    EXPECT_FALSE(bool(GrownUpGate::TakePassed()));
}

// A child at the check: taps anywhere on the screen, quick or a little longer, now and then a
// drag; the cross closes the check and the next tap on "more games" brings it back.
class GrownUpCheckRun : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        prefsDir = fs::temp_directory_path() / ("quiltora-check-" + std::to_string(::getpid()));
        fs::remove_all(prefsDir);
        fs::create_directories(prefsDir);
        std::ofstream(prefsDir / "prefs.json") << prefsText;
        app::registerGame(hooks);
        options.headless = true;
    }
    void TearDown() override { fs::remove_all(prefsDir); }

    fs::path prefsDir;
    app::GameHooks hooks;
    app::Options options;
    std::string prefsText = R"({"ADS_ENABLED": 1})";
};

TEST_F(GrownUpCheckRun, ThirtySecondsOfRandomTapsNeverPassTheCheck) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    const double dt = 1.0 / 60;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) run.step(dt, false);
    };
    auto front = [&] { return run.probe().navigationStack().back(); };
    auto tapOn = [&](const char* name) {
        qe::Object* o = run.world().findByName(name);
        ASSERT_NE(o, nullptr) << name;
        qe::Vec2 p = o->get<qe::TouchArea>()->canvasCenter();
        run.world().pushPointer({qe::PointerEvent::Type::Down, p});
        frames(1);
        run.world().pushPointer({qe::PointerEvent::Type::Up, p});
        frames(1);
    };
    frames(2);
    ASSERT_EQ(front(), "MainMenu");

    std::mt19937 random(20260101);
    std::uniform_real_distribution<float> x(0, 1280), y(0, 720);
    std::uniform_int_distribution<int> holdFrames(1, 90);  // up to 1.5 s
    std::uniform_int_distribution<int> dice(0, 5);
    int opened = 0, answerPresses = 0;
    const int total = 30 * 60;
    for (int frame = 0; frame < total;) {
        if (front() != "GrownUpCheck") {
            ASSERT_EQ(front(), "MainMenu");
            tapOn("MoreGamesButton");
            frame += 2;
            ++opened;
            continue;
        }
        // Children go for the big bright numbers: every other tap lands near one of them.
        qe::Vec2 p{x(random), y(random)};
        if (dice(random) % 2 == 0) {
            static const char* kAnswers[] = {"RightAnswer", "WrongAnswer1", "WrongAnswer2"};
            qe::Object* answer = run.world().findByName(kAnswers[dice(random) % 3]);
            ASSERT_NE(answer, nullptr);
            p = answer->get<qe::TouchArea>()->canvasCenter() + qe::Vec2{x(random) / 1280 * 200 - 100, y(random) / 720 * 200 - 100};
        }
        run.world().pushPointer({qe::PointerEvent::Type::Down, p});
        frames(1);
        if (auto* pressed = run.world().pressedArea())
            if (pressed->object()->name().find("Answer") != std::string::npos) ++answerPresses;
        int hold = holdFrames(random);
        if (dice(random) == 0) {
            p = p + qe::Vec2{x(random) * 0.1f - 64, y(random) * 0.1f - 36};
            run.world().pushPointer({qe::PointerEvent::Type::Move, p});
        }
        frames(hold);
        run.world().pushPointer({qe::PointerEvent::Type::Up, p});
        frames(1);
        frame += hold + 2;
        EXPECT_TRUE(run.links().history().empty()) << "a link went out after " << frame << " frames";
        if (!run.links().history().empty()) break;
    }
    EXPECT_GE(opened, 1);
    EXPECT_GT(answerPresses, 10) << "the taps should have reached the answers often";
    EXPECT_TRUE(run.links().history().empty());
}

class GrownUpsSwitchesRun : public GrownUpCheckRun {
protected:
    void SetUp() override {
        prefsText = R"({"ADS_ENABLED": 1, "MUSIC_ON": 0})";
        GrownUpCheckRun::SetUp();
    }
};

TEST_F(GrownUpsSwitchesRun, TheSwitchesComeBackFromThePreferencesAndAreWrittenAtOnce) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    run.step(1.0 / 60, false);
    // Music off from the last run, effects on by default; the child's volume is its own.
    EXPECT_EQ(run.audio().busVolume(qe::AudioBus::Music), 0.0f);
    EXPECT_EQ(run.audio().busVolume(qe::AudioBus::Effects), 1.0f);
    EXPECT_EQ(run.audio().masterVolume(), 1.0f);

    SoundManager* sound = Singleton<SoundManager>::Instance();
    ASSERT_NE(sound, nullptr);
    sound->setGlobalVolume(0);  // the child's mute button
    sound->setEffectsOn(false);
    sound->setMusicOn(true);
    EXPECT_EQ(run.audio().masterVolume(), 0.0f);
    EXPECT_EQ(run.audio().busVolume(qe::AudioBus::Music), 1.0f);
    EXPECT_EQ(run.audio().busVolume(qe::AudioBus::Effects), 0.0f);

    // On the disk before any quit: a killed game keeps the grown-up's choice.
    std::ifstream in(prefsDir / "prefs.json");
    nlohmann::json saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved.value("MUSIC_ON", -1), 1);
    EXPECT_EQ(saved.value("EFFECTS_ON", -1), 0);
}

// The wardrobe's hook: the corner offers emptying it only while one is bound and has garments,
// and empties it only after the confirmation.
TEST_F(GrownUpCheckRun, TheCornerEmptiesABoundWardrobeOnlyAfterTheConfirmation) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    int garments = 3, emptied = 0;
    WardrobeHook::instance().hasGarments = [&] { return garments > 0; };
    WardrobeHook::instance().empty = [&] {
        ++emptied;
        garments = 0;
    };
    GrownUpGate::setRequired(false);  // the check has its own tests; here the corner opens at once
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) run.step(1.0 / 60, false);
    };
    auto shown = [&](const char* name) { return run.world().findByName(name) != nullptr; };
    auto tapOn = [&](const char* name) {
        qe::Object* o = run.world().findByName(name);
        ASSERT_NE(o, nullptr) << name;
        qe::Vec2 p = o->get<qe::TouchArea>()->canvasCenter();
        run.world().pushPointer({qe::PointerEvent::Type::Down, p});
        frames(1);
        run.world().pushPointer({qe::PointerEvent::Type::Up, p});
        frames(1);
    };
    frames(2);
    tapOn("GrownUpsButton");
    ASSERT_EQ(run.probe().navigationStack().back(), "GrownUpsCorner");
    EXPECT_TRUE(shown("WardrobeRow"));
    EXPECT_FALSE(shown("WardrobeConfirm"));
    tapOn("EmptyWardrobeButton");
    EXPECT_TRUE(shown("WardrobeConfirm"));
    tapOn("WardrobeNoButton");
    EXPECT_EQ(emptied, 0);
    EXPECT_TRUE(shown("WardrobeRow"));
    tapOn("EmptyWardrobeButton");
    tapOn("WardrobeYesButton");
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(shown("WardrobeRow"));  // nothing left to take out
    EXPECT_FALSE(shown("WardrobeConfirm"));
    WardrobeHook::resetStatics();
    GrownUpGate::resetStatics();
}

}  // namespace
