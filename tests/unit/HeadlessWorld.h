#pragma once
// The small headless game the services' tests play in, set up once for all of them.
//
// HeadlessWorld gives each test an empty folder of its own, a log, preferences in the folder's
// "prefs", the test data's assets, a headless Video, a clipboard, the scenario probes, a system
// viewer built with the run's mode whose opener only counts, and a World made current. Between tests
// every service's statics and the sound manager are reset, so nothing carries over.
//
// HeadlessRun gives the same folder to tests that start whole runs of the game: the game's hooks
// registered and headless options, with the run's preferences in the folder's "prefs"; and the
// two things those tests do to a run over and over: play frames, and tap a control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "TestFolder.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/Run.h"
#include "core/SoundManager.h"
#include "engine/ScenarioProbes.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/AssetLoader.h"
#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/SystemViewer.h"
#include "platform/Video.h"
#include "services/ServiceTypes.h"

namespace testkit {

// 14:05:09 on 3 July 2024, a local time to name pictures after.
inline std::tm aSummerAfternoon() {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 6;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

class HeadlessWorld : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        resetServiceStatics();
        Singleton<SoundManager>::resetStatics();
        folder = testFolder("world");
        prefsDir = folder / "prefs";
        prefs = std::make_unique<qe::Prefs>(log, prefsDir);
        assets = std::make_unique<qe::AssetLoader>(log, QUILTORA_TEST_DATA "/assets");
        video = std::make_unique<qe::Video>(log, *assets, qe::VideoConfig{.headless = true});
        ASSERT_TRUE(video->ok());
        makeWorld(true);
    }
    void TearDown() override {
        world.reset();
        qe::World::setCurrent(nullptr);
        resetServiceStatics();
        Singleton<SoundManager>::resetStatics();
        video.reset();
        std::filesystem::remove_all(folder);
    }

    // A new world, with a viewer built for a headless or a windowed run as the app builds it.
    void makeWorld(bool headless) {
        world.reset();
        qe::Services s;
        s.log = &log;
        s.prefs = prefs.get();
        s.assets = assets.get();
        s.video = video.get();
        s.clipboard = &clipboard;
        s.probes = &probe;
        viewer = std::make_unique<qe::SystemViewer>(log, headless, [this](const std::string&, std::string&) {
            ++opened;
            return true;
        });
        s.viewer = viewer.get();
        world = std::make_unique<qe::World>(s);
        qe::World::setCurrent(world.get());
    }

public:
    // One frame as the app runs it: drawn (in `clear`) when something waits for the end of the frame.
    void frame(double seconds = 1.0 / 60, qe::Color clear = {0, 0, 0, 1}) {
        world->frame(seconds);
        if (world->hasEndOfFrameWaiters()) {
            video->beginFrame(clear);
            world->draw(*video);
        }
        world->endFrame();
        video->endFrame();
    }

    qe::Log log;
    std::filesystem::path folder;
    std::filesystem::path prefsDir;
    std::unique_ptr<qe::Prefs> prefs;
    std::unique_ptr<qe::AssetLoader> assets;
    std::unique_ptr<qe::Video> video;
    qe::Clipboard clipboard{true};
    qe::ScenarioProbes probe;
    std::unique_ptr<qe::SystemViewer> viewer;
    int opened = 0;  // files the system was asked to open
    std::unique_ptr<qe::World> world;
};

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        folder = testFolder("run");
        prefsDir = folder / "prefs";
        app::registerGame(hooks);
        options.headless = true;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

public:
    // `n` frames of a sixtieth of a second, as a headless run plays them (nothing drawn).
    static void frames(app::Run& run, int n) {
        for (int i = 0; i < n; ++i) run.step(1.0 / 60, false);
    }
    // A finger's tap on the middle of the control's touch area: down, a frame, up, a frame.
    static void tapOn(app::Run& run, const qe::Object& control) {
        const qe::TouchArea* area = control.get<qe::TouchArea>();
        ASSERT_NE(area, nullptr) << control.path() << " cannot be touched";
        const qe::Vec2 p = area->canvasCenter();
        run.world().pushPointer({qe::PointerEvent::Type::Down, p});
        frames(run, 1);
        run.world().pushPointer({qe::PointerEvent::Type::Up, p});
        frames(run, 1);
    }

protected:
    std::filesystem::path folder;
    std::filesystem::path prefsDir;
    app::GameHooks hooks;
    app::Options options;
};

}  // namespace testkit
