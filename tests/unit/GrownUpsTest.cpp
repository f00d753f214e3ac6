// The grown-ups' side: the gate's rules, the odds of a hand that cannot read at the check, and the
// corner's sound switches kept across runs under the child's mute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "EngineTestKit.h"
#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/SoundManager.h"
#include "core/WardrobeHook.h"
#include "engine/Object.h"
#include "engine/Strings.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/AtomicFile.h"
#include "platform/Audio.h"
#include "platform/Prefs.h"
#include "screens/menu/GrownUpCheck.h"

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
class GrownUpCheckRun : public testkit::HeadlessRun {
protected:
    void SetUp() override {
        testkit::HeadlessRun::SetUp();
        fs::create_directories(prefsDir);
        std::ofstream(prefsDir / "prefs.json") << prefsText;
    }

    using testkit::HeadlessRun::tapOn;
    // A finger's tap on the middle of a named control.
    static void tapOn(app::Run& run, const char* name) {
        qe::Object* o = run.world().findByName(name);
        ASSERT_NE(o, nullptr) << name;
        tapOn(run, *o);
    }

    std::string prefsText = R"({"ADS_ENABLED": 1})";
};

// A hand that cannot read: taps, holds of 0.2 to 5 s and drags at random points, with short
// pauses between them. Time runs in frames of at most a quarter second, which is all the check
// needs: what a key does depends on the finger's way, not on the frame rate.
struct RandomHand {
    app::Run& run;
    std::mt19937_64 random;
    qe::Vec2 lo{0, 0}, hi{1280, 720};  // where the touches land

    void frames(double seconds) {
        const int n = std::max(1, int(std::ceil(seconds / 0.25)));
        for (int i = 0; i < n; ++i) run.step(seconds / n, false);
    }
    qe::Vec2 point() {
        std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y);
        return {x(random), y(random)};
    }
    // One touch; returns the seconds it took.
    double touch() {
        std::uniform_real_distribution<double> unit(0, 1);
        qe::World& world = run.world();
        qe::Vec2 p = point();
        const double kind = unit(random), pause = 0.05 + 0.45 * unit(random);
        double took = pause;
        world.pushPointer({qe::PointerEvent::Type::Down, p});
        if (kind < 0.5) {  // a tap
            run.step(0.1, false);
            took += 0.1;
        } else if (kind < 0.8) {  // a hold
            const double hold = 0.2 + 4.8 * unit(random);
            frames(hold);
            took += hold;
        } else {  // a drag along a few random steps
            const double each = 0.05 + 0.2 * unit(random);
            for (int i = 0; i < 5; ++i) {
                p = p + qe::Vec2{float(unit(random) * 160 - 80), float(unit(random) * 160 - 80)};
                world.pushPointer({qe::PointerEvent::Type::Move, p});
                run.step(each, false);
                took += each;
            }
        }
        world.pushPointer({qe::PointerEvent::Type::Up, p});
        frames(pause);
        return took;
    }
};

class GrownUpCheckOdds : public GrownUpCheckRun {
protected:
    void SetUp() override {
        GrownUpCheckRun::SetUp();
        run = std::make_unique<app::Run>(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        ASSERT_TRUE(run->start(error)) << error;
        run->step(1.0 / 60, false);
        ASSERT_EQ(front(), "MainMenu");
    }
    void TearDown() override {
        run.reset();
        GrownUpCheckRun::TearDown();
    }
    std::string front() { return (*run->probes().ask(GameNavigationController::kStackProbe)).back(); }
    GrownUpCheck* check() {
        qe::Object* o = run->world().findByName("GrownUpCheck");
        return o ? o->get<GrownUpCheck>() : nullptr;
    }
    // Back at the main menu (the check's cross or the back key): it opens again from "more games".
    GrownUpCheck* reopen() {
        if (front() != "GrownUpCheck") {
            if (front() != "MainMenu") return nullptr;
            qe::Object* button = run->world().findByName("MoreGamesButton");
            qe::Vec2 p = button->get<qe::TouchArea>()->canvasCenter();
            run->world().pushPointer({qe::PointerEvent::Type::Down, p});
            run->step(0.05, false);
            run->world().pushPointer({qe::PointerEvent::Type::Up, p});
            run->step(0.05, false);
        }
        return front() == "GrownUpCheck" ? check() : nullptr;
    }
    size_t passes() const { return run->links().history().size(); }

    std::unique_ptr<app::Run> run;
};

// Every answer a random hand types on the keys (every touch aimed at the keys, the slots and the
// delete key, the hardest case: touches elsewhere only make answers slower). The keys do not rest
// here, so that only the guessing is measured.
TEST_F(GrownUpCheckOdds, RandomTouchesOnTheKeysPassAtMostOnceInTenThousandAnswers) {
    RandomHand hand{*run, std::mt19937_64(20270102), {300, 220}, {980, 580}};
    int answers = 0, openings = 0;
    const size_t before = passes();
    while (answers < 10000) {
        GrownUpCheck* c = reopen();
        ASSERT_NE(c, nullptr) << "the check did not open again";
        ++openings;
        c->restSeconds = 0;
        int seen = 0;
        while (front() == "GrownUpCheck" && answers < 10000) {
            hand.touch();
            if (front() == "GrownUpCheck" && check() == c) {
                answers += c->answers() - seen;
                seen = c->answers();
            } else {
                answers += 1;  // the answer that closed it: passed (a wrong one keeps it open)
            }
        }
    }
    const size_t passed = passes() - before;
    std::printf("grown-ups' check: %zu passes in %d random answers (%d openings)\n", passed, answers, openings);
    RecordProperty("passes", int(passed));
    EXPECT_LE(passed, 1u);
}

// A child left alone with the check for ten minutes, a hundred times: random touches anywhere on
// the screen, the keys resting as they do after wrong answers.
TEST_F(GrownUpCheckOdds, HundredSpellsOfTenMinutesOfRandomTouchingGetThroughAtMostOnce) {
    int through = 0, answers = 0;
    for (int spell = 0; spell < 100; ++spell) {
        GrownUpCheck::resetStatics();  // each spell starts with a check that has not rested
        RandomHand hand{*run, std::mt19937_64(1000 + spell)};
        const size_t before = passes();
        GrownUpCheck* c = nullptr;
        int seen = 0;
        for (double t = 0; t < 600 && passes() == before;) {
            if (front() != "GrownUpCheck" || check() != c) {
                c = reopen();
                ASSERT_NE(c, nullptr) << "the check did not open again";
                seen = 0;
            }
            t += hand.touch();
            if (front() == "GrownUpCheck" && check() == c) {
                answers += c->answers() - seen;
                seen = c->answers();
            }
        }
        if (passes() != before) ++through;
    }
    std::printf("grown-ups' check: %d of 100 ten-minute spells got through (%d answers typed)\n", through, answers);
    RecordProperty("through", through);
    EXPECT_LE(through, 1);
}

// What a child could learn by watching: nothing. Every opening asks other digits, a fresh install
// starts a sequence of its own, and only a run whose seed is fixed (a test) repeats one.
TEST_F(GrownUpCheckOdds, EveryOpeningAndEveryInstallAsksOtherDigits) {
    auto firstCodes = [&](bool seedFixed, int openings) {
        run.reset();
        fs::remove_all(prefsDir);
        fs::create_directories(prefsDir);
        std::ofstream(prefsDir / "prefs.json") << prefsText;
        run = std::make_unique<app::Run>(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        std::string error;
        EXPECT_TRUE(run->start(error)) << error;
        run->world().services().seedFixed = seedFixed;
        run->step(1.0 / 60, false);
        std::vector<std::string> codes;
        for (int i = 0; i < openings; ++i) {
            GrownUpCheck* c = reopen();
            if (!c) break;
            codes.push_back(c->code());
            EXPECT_EQ(c->code().size(), 5u);
            for (size_t k = 1; k < c->code().size(); ++k) EXPECT_NE(c->code()[k], c->code()[k - 1]) << c->code();
            run->world().pressBackKey();
            run->step(0.05, false);
        }
        return codes;
    };
    std::vector<std::string> one = firstCodes(false, 20);
    ASSERT_EQ(one.size(), 20u);
    std::sort(one.begin(), one.end());
    EXPECT_EQ(std::unique(one.begin(), one.end()), one.end()) << "an opening asked the digits of an earlier one";
    EXPECT_NE(firstCodes(false, 1), firstCodes(false, 1)) << "two installs asked the same digits";
    EXPECT_EQ(firstCodes(true, 3), firstCodes(true, 3)) << "a fixed seed must repeat its questions";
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
    run.prefs().waitForWrites();
    std::ifstream in(prefsDir / "prefs.json");
    nlohmann::json saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved.value("MUSIC_ON", -1), 1);
    EXPECT_EQ(saved.value("EFFECTS_ON", -1), 0);
}

// A disk sync takes milliseconds: the corner's switches and its language button leave every write
// of their change to the preference store's worker, and the frame that made it syncs nothing.
TEST_F(GrownUpsSwitchesRun, TheCornersChangesAreWrittenOnceEachOffTheFrameThread) {
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    GrownUpGate::setRequired(false);  // the check has its own tests; here the corner opens at once
    frames(run, 2);
    tapOn(run, "GrownUpsButton");
    ASSERT_EQ((*run.probes().ask(GameNavigationController::kStackProbe)).back(), "GrownUpsCorner");
    run.prefs().waitForWrites();

    std::mutex mutex;
    std::vector<std::thread::id> syncs;  // the thread of every file sync of the preferences
    qe::FileCalls calls = qe::FileCalls::system();
    calls.fsync = [&, sync = calls.fsync](int fd) {
        std::lock_guard<std::mutex> lock(mutex);
        syncs.push_back(std::this_thread::get_id());
        return sync(fd);
    };
    run.prefs().setFileCalls(calls);
    const std::string language = run.prefs().getString(qe::Strings::kPreference);
    for (const char* control : {"MusicSwitch", "EffectsSwitch", "LanguageButton"}) {
        SCOPED_TRACE(control);
        tapOn(run, control);
        std::lock_guard<std::mutex> lock(mutex);
        for (std::thread::id id : syncs) EXPECT_NE(id, std::this_thread::get_id()) << "a sync on the frame thread";
    }

    run.prefs().waitForWrites();
    EXPECT_FALSE(run.prefs().dirty());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_FALSE(syncs.empty()) << "the worker wrote nothing";
    }
    std::ifstream in(prefsDir / "prefs.json");
    nlohmann::json saved = nlohmann::json::parse(in);
    EXPECT_EQ(saved.value("MUSIC_ON", -1), 1);
    EXPECT_EQ(saved.value("EFFECTS_ON", -1), 0);
    EXPECT_NE(saved.value(qe::Strings::kPreference, language), language);
    GrownUpGate::resetStatics();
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
    auto shown = [&](const char* name) { return run.world().findByName(name) != nullptr; };
    frames(run, 2);
    tapOn(run, "GrownUpsButton");
    ASSERT_EQ((*run.probes().ask(GameNavigationController::kStackProbe)).back(), "GrownUpsCorner");
    EXPECT_TRUE(shown("WardrobeRow"));
    EXPECT_FALSE(shown("WardrobeConfirm"));
    tapOn(run, "EmptyWardrobeButton");
    EXPECT_TRUE(shown("WardrobeConfirm"));
    tapOn(run, "WardrobeNoButton");
    EXPECT_EQ(emptied, 0);
    EXPECT_TRUE(shown("WardrobeRow"));
    tapOn(run, "EmptyWardrobeButton");
    tapOn(run, "WardrobeYesButton");
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(shown("WardrobeRow"));  // nothing left to take out
    EXPECT_FALSE(shown("WardrobeConfirm"));
    WardrobeHook::resetStatics();
    GrownUpGate::resetStatics();
}

}  // namespace
