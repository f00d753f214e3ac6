// Benchmarks of the wardrobe with a full rail (100 garments) in a whole headless game (the real
// scene, services and panels):
//   - opening the wardrobe from the main menu up to its first frame drawn, cold (a new run: no
//     picture loaded or rasterised yet; target <= 50 ms) and warm (opened before in the same run;
//     target <= 5 ms);
//   - one frame of the wardrobe while the rail is dragged back and forth, logic without drawing:
//     scrolling, the glide and swing of every hanger (target <= 0.2 ms);
//   - the rail scrolled from end to end and back with every frame drawn: every garment's pictures
//     are rasterised once in the run and never again (counter rasterisedAgain must be 0);
//   - the wardrobe's first show the way a child meets it, every garment wearing 12 stickers: the
//     main menu stood still until the pictures of the next screens were readied (the caches
//     emptied first), then the wardrobe pushed and its first frame drawn (target <= 8 ms, half a
//     frame; counter missed: pictures the warm-up left to the first frame);
//   - the wardrobe sitting still (the same stickers), paced as in a window: the cost of a frame
//     and the share of frames drawn (presented), next to the main menu sitting still.
// Read the medians of five repetitions:
//   bench_wardrobe --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/FramePacer.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Video.h"
#include "screens/wardrobe/WardrobeRail.h"
#include "services/StickerPlace.h"
#include "services/WardrobeKeeper.h"
#include "services/WardrobeStore.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Up to `count` spots where a sticker lies wholly on the garment of this key, spread over it.
std::string stickersOn(const std::string& key, int count) {
    const GarmentOutline* outline = outlineOf(key);
    if (!outline || count <= 0) return "";
    std::vector<qe::Vec2> spots;
    for (float y = -300; y <= 300; y += 18)
        for (float x = -200; x <= 200; x += 18)
            if (stickerInside(*outline, {x, y}, Sticker::kRadius)) spots.push_back({x, y});
    if (spots.empty()) return "";
    std::string s = ", \"stickers\": [";
    for (int i = 0; i < count; ++i) {
        qe::Vec2 at = spots[std::size_t(i) * spots.size() / std::size_t(count)];
        s += std::string(i ? "," : "") + "[" + std::to_string(1 + i % Sticker::kKinds) + ", " + std::to_string(at.x) +
             ", " + std::to_string(at.y) + "]";
    }
    return s + "]";
}

// 100 garments of every kind (made ones of both sections in all colours, mended ones), each
// wearing this many stickers.
std::string fullWardrobe(int stickersEach) {
    const char* girl[] = {"Frocks", "Shirts", "Shorts", "Pants"};
    const char* boy[] = {"Tops", "Shirts", "Shorts", "Pants"};
    std::string s = "{\"nextId\": 101, \"garments\": [";
    for (int i = 1; i <= 100; ++i) {
        if (i > 1) s += ",";
        if (i % 7 == 0) {
            s += "{\"id\": " + std::to_string(i) + ", \"type\": \"Mended\", \"number\": " + std::to_string(i % 5) +
                 ", \"buttons\": " + std::to_string(i % 6) + ", \"patch\": " + std::to_string(i % 7) +
                 stickersOn("Mended" + std::to_string(i % 5), stickersEach) + "}";
        } else {
            bool g = i % 2 == 1;
            const std::string section = g ? "Girl" : "Boy", type = (g ? girl : boy)[i % 4];
            const std::string number = std::to_string(1 + i % 5);
            s += "{\"id\": " + std::to_string(i) + ", \"section\": \"" + section + "\", \"type\": \"" + type +
                 "\", \"number\": " + number + ", \"color\": 1, \"tint\": [1, 0.87, 0.42, 1]" +
                 stickersOn(section + type + number, stickersEach) + "}";
        }
    }
    return s + "]}";
}

// One headless game past its consent popup, its preference folder holding a full wardrobe.
class Game {
public:
    explicit Game(int stickersEach = 0) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quiltora-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) m_prefsDir = made;
        if (m_prefsDir.empty()) {
            m_error = "no temporary preferences folder";
            return;
        }
        std::ofstream(m_prefsDir / WardrobeStore::kFileName) << fullWardrobe(stickersEach);
        app::registerGame(m_hooks);
        app::Options options;
        options.headless = true;
        m_run = std::make_unique<app::Run>(options, m_hooks, std::filesystem::path(QUILTORA_DATA_DIR), m_prefsDir);
        m_run->log().setEchoLevel(qe::LogLevel::Error);
        m_run->prefs().setInt(GameManager::ADS_ENABLED, 1);
        if (!m_run->start(m_error)) return;
        frames(5, true);  // the main menu has been on screen before its wardrobe button is tapped
        GameNavigationController* nav = GameNavigationController::Instance();
        if (!nav || nav->navigationStack.empty() || nav->navigationStack.back() != GameState::MainMenu) {
            m_error = "the game did not reach the main menu";
            return;
        }
        m_ok = true;
    }
    ~Game() {
        m_run.reset();
        std::error_code ec;
        if (!m_prefsDir.empty()) std::filesystem::remove_all(m_prefsDir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool ok() const { return m_ok; }
    const char* error() const { return m_error.c_str(); }
    app::Run& run() { return *m_run; }
    qe::World& world() { return m_run->world(); }
    void frames(int n, bool draw = false) {
        for (int i = 0; i < n; ++i) m_run->step(kFrame, draw);
    }

    // Push and first frame drawn; seconds taken.
    double open() {
        auto t0 = std::chrono::steady_clock::now();
        GameNavigationController::Instance()->PushPanel(GameState::WardrobePanel);
        m_run->step(kFrame, true);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    void close() {
        GameNavigationController::Instance()->PopMenuToState(GameState::MainMenu);
        frames(2);
    }
    // Every garment came in with all its stickers (none was left off as not fitting).
    bool allStickers(int each) {
        auto* keeper = Singleton<WardrobeKeeper>::Instance();
        WardrobeStore* store = keeper ? keeper->store() : nullptr;
        if (!store || store->records().size() != 100) {
            m_error = "the wardrobe file did not come in with 100 garments";
            return false;
        }
        for (const WardrobeRecord& r : store->records())
            if (r.stickers.size() != std::size_t(each)) {
                m_error = "garment " + r.key() + " came in with " + std::to_string(r.stickers.size()) + " stickers";
                return false;
            }
        return true;
    }
    WardrobeRail* rail() {
        auto* r = world().findComponent<WardrobeRail>();
        if (!r || r->count() != 100) {
            m_error = "the wardrobe does not hang 100 garments";
            return nullptr;
        }
        return r;
    }
    // The finger on the rail's pole, dragged by dx over a number of frames.
    void drag(float dx, int steps, bool draw) {
        qe::Vec2 at{640, 98};
        world().pushPointer({qe::PointerEvent::Type::Down, at});
        frames(1, draw);
        for (int i = 0; i < steps; ++i) {
            at = at + qe::Vec2{dx / float(steps), 0};
            world().pushPointer({qe::PointerEvent::Type::Move, at});
            frames(1, draw);
        }
        world().pushPointer({qe::PointerEvent::Type::Up, at});
        frames(1, draw);
    }

private:
    std::filesystem::path m_prefsDir;
    app::GameHooks m_hooks;
    std::unique_ptr<app::Run> m_run;
    std::string m_error;
    bool m_ok = false;
};

void BM_WardrobeOpenCold(benchmark::State& state) {
    size_t rasterisations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>();
        if (!game->ok()) {
            state.SkipWithError(game->error());
            return;
        }
        size_t before = game->run().video().cacheStats().rasterisations;
        state.ResumeTiming();
        double seconds = game->open();
        state.SetIterationTime(seconds);
        state.PauseTiming();
        if (!game->run().drawnThisFrame() || !game->rail()) {
            state.SkipWithError("the wardrobe's first frame was not drawn with its 100 garments");
            return;
        }
        rasterisations = game->run().video().cacheStats().rasterisations - before;
        game.reset();
        state.ResumeTiming();
    }
    state.counters["rasterisations"] = double(rasterisations);
}
BENCHMARK(BM_WardrobeOpenCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WardrobeOpenWarm(benchmark::State& state) {
    Game game(int(state.range(0)));
    if (!game.ok()) {
        state.SkipWithError(game.error());
        return;
    }
    game.open();
    game.close();
    for (auto _ : state) {
        state.SetIterationTime(game.open());
        if (!game.run().drawnThisFrame() || !game.rail()) {
            state.SkipWithError(game.error());
            return;
        }
        game.close();
    }
}
BENCHMARK(BM_WardrobeOpenWarm)->Arg(0)->Arg(12)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WardrobeScrollFrame(benchmark::State& state) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError(game.error());
        return;
    }
    game.open();
    WardrobeRail* rail = game.rail();
    if (!rail) {
        state.SkipWithError(game.error());
        return;
    }
    qe::Vec2 at{640, 98};
    game.world().pushPointer({qe::PointerEvent::Type::Down, at});
    game.frames(1);
    int frame = 0;
    for (auto _ : state) {
        // back and forth across 600 px every two seconds: the rail moves and every hanger swings
        float x = 640 + 300 * std::sin(float(frame++) * 3.14159265f / 60);
        game.world().pushPointer({qe::PointerEvent::Type::Move, {x, 98}});
        game.run().step(kFrame, false);
    }
    if (std::fabs(rail->scrollVelocity()) < 1 && frame > 10) state.SkipWithError("the rail did not scroll");
    game.world().pushPointer({qe::PointerEvent::Type::Up, {640, 98}});
}
BENCHMARK(BM_WardrobeScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_WardrobeScrollDrawn(benchmark::State& state) {
    size_t first = 0, again = 0;
    for (auto _ : state) {
        Game game;
        if (!game.ok()) {
            state.SkipWithError(game.error());
            return;
        }
        game.open();
        if (!game.rail()) {
            state.SkipWithError(game.error());
            return;
        }
        auto rasterised = [&] { return game.run().video().cacheStats().rasterisations; };
        size_t start = rasterised();
        for (int i = 0; i < 10; ++i) game.drag(-1800, 20, true);  // to the far end
        for (int i = 0; i < 10; ++i) game.drag(1800, 20, true);   // and back
        first = rasterised() - start;
        size_t mid = rasterised();
        for (int i = 0; i < 10; ++i) game.drag(-1800, 20, true);
        again = rasterised() - mid;
    }
    state.counters["rasterisedFirstPass"] = double(first);
    state.counters["rasterisedAgain"] = double(again);
}
BENCHMARK(BM_WardrobeScrollDrawn)->Unit(benchmark::kMillisecond)->Iterations(1);

// The budgets the game runs with (Video's own).
constexpr std::size_t kMiB = 1024 * 1024;
void emptyPictureCaches(app::Run& run) {
    run.video().setCacheBudgets(0, 0, 0);
    run.video().setCacheBudgets(64 * kMiB, 64 * kMiB, 16 * kMiB);
}

void BM_WardrobeOpenAfterIdle(benchmark::State& state) {
    const int stickers = int(state.range(0));
    Game game(stickers);
    if (!game.ok() || !game.allStickers(stickers)) {
        state.SkipWithError(game.error());
        return;
    }
    double now = 0;
    size_t missed = 0;
    for (auto _ : state) {
        emptyPictureCaches(game.run());
        app::FramePacer pacer;
        // The main menu sits still: its frames are paced, the idle ones ready pictures.
        for (int i = 0; i < 1200 && !(i > 1 && game.run().warmedUp()); ++i) {
            now += kFrame;
            game.run().stepPaced(kFrame, pacer, false, now);
        }
        if (!game.run().warmedUp()) {
            state.SkipWithError("the pictures of the next screens were not readied in 20 s");
            return;
        }
        const size_t before = game.run().video().cacheStats().rasterisations;
        state.SetIterationTime(game.open());
        missed += game.run().video().cacheStats().rasterisations - before;
        if (!game.run().drawnThisFrame() || !game.rail()) {
            state.SkipWithError("the wardrobe's first frame was not drawn with its 100 garments");
            return;
        }
        game.close();
    }
    state.counters["missed"] = double(missed) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_WardrobeOpenAfterIdle)->Arg(0)->Arg(12)->UseManualTime()->Iterations(8)->Unit(benchmark::kMicrosecond);

// A screen sitting still, paced as in a window: one frame each iteration (its logic, and its
// drawing when the pacer asks for it); the share of frames presented.
void BM_SittingStill(benchmark::State& state, bool wardrobe) {
    Game game(12);
    if (!game.ok()) {
        state.SkipWithError(game.error());
        return;
    }
    if (wardrobe) {
        game.open();
        if (!game.rail()) {
            state.SkipWithError(game.error());
            return;
        }
    }
    app::FramePacer pacer;
    double now = 0;
    auto frame = [&] {
        now += kFrame;
        return game.run().stepPaced(kFrame, pacer, false, now);
    };
    for (int i = 0; i < 600; ++i) frame();  // the opening's movements and the warm-up are over
    size_t presented = 0;
    for (auto _ : state)
        if (frame()) ++presented;
    state.counters["presented"] = double(presented) / double(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK_CAPTURE(BM_SittingStill, MainMenu, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SittingStill, Wardrobe, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
