// Benchmarks of the garment screens in a whole headless game (the real scene, services and panels):
//   - the busiest frame of the cutting and of the sewing screen, logic and physics without drawing,
//     with a tool being dragged every frame, every trigger area of the step live and the screen's
//     animations running (target: median <= 0.2 ms per 1/60 s frame);
//   - showing a panel of the garment road: its live copy made from the layout and its first frame
//     drawn, with every picture already rasterised (target: median <= 2 ms);
//   - the first show of every panel with the picture caches emptied (target: <= 8 ms);
//   - drawing one frame of each screen on the software renderer.
// Read the medians of five repetitions:
//   bench_screens --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/FramePacer.h"
#include "app/GameHooks.h"
#include "app/Options.h"
#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "engine/DragObject.h"
#include "engine/Object.h"
#include "engine/PictureWidget.h"
#include "engine/TouchArea.h"
#include "engine/TriggerArea.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// One headless game in a fresh preferences folder, past its consent popup (consent already given),
// with the player's choices made: the girl's frock number 3 in cloth colour 2. It plays the finger
// the way a scenario script does.
class Game {
public:
    Game() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quiltora-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) m_prefsDir = made;
        if (m_prefsDir.empty()) {
            m_error = "no temporary preferences folder";
            return;
        }
        app::registerGame(m_hooks);
        app::Options options;
        options.headless = true;
        m_run = std::make_unique<app::Run>(options, m_hooks, std::filesystem::path(QUILTORA_DATA_DIR), m_prefsDir);
        m_run->log().setEchoLevel(qe::LogLevel::Error);
        m_run->prefs().setInt(GameManager::ADS_ENABLED, 1);
        if (!m_run->start(m_error)) return;
        frames(5);
        GameManager* gm = Singleton<GameManager>::Instance();
        GameNavigationController* nav = GameNavigationController::Instance();
        if (!gm || !nav) {
            m_error = "no game manager or navigation controller in the scene";
            return;
        }
        if (nav->navigationStack.empty() || nav->navigationStack.back() != GameState::MainMenu) {
            m_error = "the consent popup did not pass on to the main menu";
            return;
        }
        gm->sectionSelected = 0;
        gm->dressType = std::string("Frocks");  // (a literal here trips a false g++ 12 warning)
        gm->dressNum = std::string("3");
        gm->dressColor = 2;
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
    // Stops the game's checks from here on (the caller reports the error).
    bool fail(std::string what) {
        m_error = std::move(what);
        m_ok = false;
        return false;
    }

    app::Run& run() { return *m_run; }
    qe::World& world() { return m_run->world(); }
    GameNavigationController* nav() { return GameNavigationController::Instance(); }

    void frames(int n, bool draw = false) {
        for (int i = 0; i < n; ++i) m_run->step(kFrame, draw);
    }
    void wait(double seconds) { frames(int(std::ceil(seconds / kFrame - 1e-9))); }

    // The shown object whose path ends with this one.
    qe::Object* find(const std::string& path) {
        qe::Object* o = world().findByPath(path);
        if (!o) fail("no shown object '" + path + "'");
        return o;
    }

    static qe::Vec2 pointOf(qe::Object* o) {
        if (auto* t = o->get<qe::TouchArea>()) return t->canvasCenter();
        if (auto* t = o->get<qe::TriggerArea>()) return t->canvasCenter();
        return o->worldPosition();
    }

    bool tap(const std::string& path) {
        qe::Object* o = find(path);
        if (!o) return false;
        m_finger = pointOf(o);
        world().pushPointer({qe::PointerEvent::Type::Down, m_finger});
        frames(1);
        world().pushPointer({qe::PointerEvent::Type::Up, m_finger});
        frames(1);
        return true;
    }

    bool press(const std::string& path) {
        qe::Object* o = find(path);
        if (!o) return false;
        m_finger = pointOf(o);
        world().pushPointer({qe::PointerEvent::Type::Down, m_finger});
        frames(1);
        return true;
    }

    // One finger move, without a frame.
    void moveFingerTo(qe::Vec2 to) {
        m_finger = to;
        world().pushPointer({qe::PointerEvent::Type::Move, m_finger});
    }

    // The finger moves so that the dragged tool carries part onto goal, over half a second.
    bool bring(const std::string& part, const std::string& goal) {
        qe::Object* p = find(part);
        qe::Object* g = find(goal);
        if (!p || !g) return false;
        qe::Vec3 scale{1, 1, 1};
        if (auto* pressed = world().pressedArea())
            if (auto* drag = pressed->object()->get<qe::DragObject>()) scale = drag->scale;
        qe::Vec2 d = pointOf(g) - pointOf(p);
        qe::Vec2 by{scale.x != 0 ? d.x / scale.x : 0.0f, scale.y != 0 ? d.y / scale.y : 0.0f};
        const qe::Vec2 from = m_finger;
        const int n = 30;
        for (int i = 1; i <= n; ++i) {
            moveFingerTo(from + by * (float(i) / n));
            frames(1);
        }
        return true;
    }

    void release() {
        world().pushPointer({qe::PointerEvent::Type::Up, m_finger});
        frames(1);
    }

    qe::Vec2 finger() const { return m_finger; }

    bool front(GameState state) {
        GameNavigationController* n = nav();
        if (n && !n->navigationStack.empty() && n->navigationStack.back() == state) return true;
        return fail("the front panel is not " + gameStateName(state));
    }

    // The cutting screen up to the scissors in hand: the chalk's circuit closed, the scissors
    // chosen and pressed (their blades open and close while they are held).
    bool scissorsInHand() {
        nav()->PushPanel(GameState::DressCuttingPanel);
        frames(2);
        if (!front(GameState::DressCuttingPanel) || !tap("ChalkButton") || !press("Chalk")) return false;
        for (const char* dot : {"ChalkDots/1", "ChalkDots/2", "ChalkDots/3", "ChalkDots/4", "ChalkDots/5"})
            if (!bring("Chalk/Tip", dot)) return false;
        release();
        wait(1.1);
        return tap("ScissorsButton") && press("Scissors") && find("CuttingDots/3");
    }

    // The sewing screen with the cloth held: the needle strokes and its sound plays.
    bool clothHeld() {
        nav()->PushPanel(GameState::SewingPanel);
        frames(2);
        if (!front(GameState::SewingPanel)) return false;
        wait(0.6);
        return press("Cloth");
    }

private:
    std::filesystem::path m_prefsDir;
    app::GameHooks m_hooks;
    std::unique_ptr<app::Run> m_run;
    std::string m_error;
    bool m_ok = false;
    qe::Vec2 m_finger;
};

bool tinted(qe::Object* o, const qe::Color& c) {
    auto* w = o ? o->get<qe::PictureWidget>() : nullptr;
    return w && std::fabs(w->tint.r - c.r) < 1e-3f && std::fabs(w->tint.g - c.g) < 1e-3f &&
           std::fabs(w->tint.b - c.b) < 1e-3f;
}

// The cutting screen while the scissors are dragged: the tip circles around cutting dot 3 (out of
// turn, so the cut does not advance), in and out of its trigger area four times a turn; the dots
// and pieces stay live, the blades' animation runs, the scissors' sound follows the finger.
void BM_CuttingScreenFrame(benchmark::State& state) {
    Game game;
    if (!game.ok() || !game.scissorsInHand() || !game.bring("Scissors/Tip", "CuttingDots/3")) {
        state.SkipWithError(game.error());
        return;
    }
    auto* blades = game.find("Scissors/Blade") ? game.find("Scissors/Blade")->get<qe::TweenRotation>() : nullptr;
    if (!blades || !blades->enabled()) {
        state.SkipWithError("the scissors' blades are not moving");
        return;
    }
    // Tip 20 wide, dot 40: they overlap within 30 on both axes; a circle of 40 goes in and out.
    const qe::Vec2 centre = game.finger();
    const float radius = 40;
    int frame = 0;
    auto step = [&] {
        const float a = float(frame++) * (2 * 3.14159265f / 60);
        game.moveFingerTo(centre + qe::Vec2{radius * std::cos(a), radius * std::sin(a)});
        game.run().step(kFrame, false);
    };
    for (int i = 0; i < 120; ++i) step();
    size_t contactFrames = 0;
    for (auto _ : state) {
        step();
        contactFrames += game.world().contactCount() > 0;
    }
    // The cut must not have moved on: dot 1 untouched, the scissors still held.
    if (!tinted(game.world().findByPath("CuttingDots/1"), {1, 1, 1, 1}) || !game.world().pressedArea())
        state.SkipWithError("the scissors' circuit changed during the frames");
    state.counters["contactShare"] = double(contactFrames) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["sequences"] = double(game.world().sequenceCount());
}
BENCHMARK(BM_CuttingScreenFrame)->Unit(benchmark::kMicrosecond);

// The sewing screen while the cloth is held and dragged up and down under the needle (short of the
// first stitch dot): the needle's stroke and the direction hint animate, the seven dots' trigger
// areas and the needle's are tested at every physics step.
void BM_SewingScreenFrame(benchmark::State& state) {
    Game game;
    if (!game.ok() || !game.clothHeld()) {
        state.SkipWithError(game.error());
        return;
    }
    qe::Object* bar = game.find("Machine/Needle/Bar");
    if (!bar || !bar->get<qe::TweenPosition>() || !bar->get<qe::TweenPosition>()->enabled()) {
        state.SkipWithError("the needle is not stroking");
        return;
    }
    // The cloth follows half the finger's way, up-down only: 100 of the finger is 50 of cloth,
    // the first dot is about 160 below the needle.
    const qe::Vec2 centre = game.finger() + qe::Vec2{0, -40};
    int frame = 0;
    auto step = [&] {
        const float a = float(frame++) * (2 * 3.14159265f / 90);
        game.moveFingerTo(centre + qe::Vec2{0, 100 * std::sin(a)});
        game.run().step(kFrame, false);
    };
    for (int i = 0; i < 120; ++i) step();
    for (auto _ : state) step();
    qe::Object* dot1 = game.world().findByPath("Cloth/Dots/1");
    if (!tinted(dot1, {1, 1, 1, 1}) || !game.world().pressedArea())
        state.SkipWithError("the sewing moved on during the frames");
    state.counters["sequences"] = double(game.world().sequenceCount());
}
BENCHMARK(BM_SewingScreenFrame)->Unit(benchmark::kMicrosecond);

size_t treeSize(const qe::Object& o) {
    size_t n = 1;
    for (auto& c : o.children()) n += treeSize(*c);
    return n;
}

// A benchmarked panel and the one that comes before it on the garment road.
struct Road {
    GameState panel;
    GameState before;
    // Every cache of pictures emptied before each show: the panel's first show in a run.
    bool cold = false;
    // The screen beneath the one before, when that is not the main menu (a popup over a screen).
    GameState under = GameState::MainMenu;
};

// The budgets the game runs with (Video's own).
constexpr std::size_t kMiB = 1024 * 1024;
void emptyPictureCaches(app::Run& run) {
    run.video().setCacheBudgets(0, 0, 0);
    run.video().setCacheBudgets(64 * kMiB, 64 * kMiB, 16 * kMiB);
}

// Showing a panel: PushPanel makes its live copy from the layout, then its first frame is played and
// drawn. The panel in front before it has been taken away beforehand, so only the new panel's cost
// is timed; hiding it again and bringing back the one before are outside the timing. A first
// untimed show rasterises every picture at its size.
void BM_ShowPanel(benchmark::State& state, Road road) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError(game.error());
        return;
    }
    GameNavigationController* nav = game.nav();
    if (road.before != GameState::MainMenu) {
        nav->PushPanel(road.before);
        game.frames(2);
    }
    // The panel before is taken away (its state stays on the stack), so the push hides nothing.
    auto clearFront = [&]() -> bool {
        BasePanel* front = nav->GetLiveCopy(road.before);
        if (!front) return game.fail("no live copy of " + gameStateName(road.before));
        game.world().destroy(front->object());
        game.world().endFrame();
        return true;
    };
    auto show = [&] {
        nav->PushPanel(road.panel);
        game.run().step(kFrame, true);
    };
    auto hide = [&]() -> bool {
        if (!game.front(road.panel)) return false;
        nav->PopMenu();
        game.frames(1);
        return clearFront();
    };
    if (!clearFront()) {
        state.SkipWithError(game.error());
        return;
    }
    size_t objects = 0;
    for (int i = 0; i < 2; ++i) {
        show();
        if (BasePanel* copy = nav->GetLiveCopy(road.panel)) objects = treeSize(*copy->object());
        if (!hide()) {
            state.SkipWithError(game.error());
            return;
        }
    }
    for (auto _ : state) {
        if (road.cold) emptyPictureCaches(game.run());
        auto t0 = std::chrono::steady_clock::now();
        show();
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (!game.run().drawnThisFrame()) {
            state.SkipWithError("the first frame was not drawn");
            return;
        }
        if (!hide()) {
            state.SkipWithError(game.error());
            return;
        }
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK_CAPTURE(BM_ShowPanel, DressSelectionPanel, Road{GameState::DressSelectionPanel, GameState::SelectionScene})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowPanel, ColorSelectionPanel,
                  Road{GameState::ColorSelectionPanel, GameState::DressSelectionPanel})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowPanel, DressCuttingPanel, Road{GameState::DressCuttingPanel, GameState::ColorSelectionPanel})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowPanel, SewingPanel, Road{GameState::SewingPanel, GameState::DressCuttingPanel})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The first show of each panel in a run: nothing of it rasterised yet (target: <= 8 ms, half a
// frame). The garment road's panels, the repair screen, and the popups over the main menu.
#define COLD_SHOW(name, panel, before)                                                     \
    BENCHMARK_CAPTURE(BM_ShowPanel, name, Road{GameState::panel, GameState::before, true}) \
        ->UseManualTime()                                                                  \
        ->Unit(benchmark::kMicrosecond)
COLD_SHOW(Cold / SelectionScene, SelectionScene, MainMenu);
COLD_SHOW(Cold / DressSelectionPanel, DressSelectionPanel, SelectionScene);
COLD_SHOW(Cold / ColorSelectionPanel, ColorSelectionPanel, DressSelectionPanel);
COLD_SHOW(Cold / DressCuttingPanel, DressCuttingPanel, ColorSelectionPanel);
COLD_SHOW(Cold / SewingPanel, SewingPanel, DressCuttingPanel);
COLD_SHOW(Cold / RepairPanel, RepairPanel, SelectionScene);
COLD_SHOW(Cold / RateUsPanel, RateUsPanel, SelectionScene);
COLD_SHOW(Cold / GDPRConsentWithdrawalPopup, GDPRConsentWithdrawalPopup, SelectionScene);
COLD_SHOW(Cold / PrivacyPolicyPanel, PrivacyPolicyPanel, SelectionScene);

// The first show of a panel the way a player meets it: the screen before it stood still long
// enough for the pictures of the screens that may come next to be readied (the caches were
// emptied first, as at the start of a run), then the push and the new panel's first frame, the
// screen before it hidden by the push (target: <= 8 ms, half a frame).
void BM_ShowPanelAfterIdle(benchmark::State& state, Road road) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError(game.error());
        return;
    }
    GameNavigationController* nav = game.nav();
    auto comeTo = [&](GameState s) {
        if (s != GameState::MainMenu) nav->PushPanel(s);
        game.frames(2);
    };
    comeTo(road.under);
    comeTo(road.before);
    double now = 0;
    size_t idleFrames = 0, missed = 0;
    for (auto _ : state) {
        emptyPictureCaches(game.run());
        app::FramePacer pacer;
        // The screen before sits still: its frames are paced, the idle ones ready pictures.
        for (int i = 0; i < 1200 && !(i > 1 && game.run().warmedUp()); ++i) {
            now += kFrame;
            if (!game.run().stepPaced(kFrame, pacer, false, now)) ++idleFrames;
        }
        if (!game.run().warmedUp()) {
            state.SkipWithError("the pictures of the next screens were not readied in 20 s");
            return;
        }
        const qe::VideoCacheStats before = game.run().video().cacheStats();
        auto t0 = std::chrono::steady_clock::now();
        nav->PushPanel(road.panel);
        game.run().step(kFrame, true);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        const qe::VideoCacheStats after = game.run().video().cacheStats();
        // Pictures the first frame still had to rasterise itself (the warm-up missed them).
        missed += after.rasterisations - before.rasterisations;
        if (!game.front(road.panel)) {
            state.SkipWithError(game.error());
            return;
        }
        nav->PopMenu();
        game.frames(2);
    }
    state.counters["idleFrames"] = double(idleFrames) / double(std::max<int64_t>(1, state.iterations()));
    state.counters["missed"] = double(missed) / double(std::max<int64_t>(1, state.iterations()));
}
#define SHOW_AFTER_IDLE(name, panel, before)                                                        \
    BENCHMARK_CAPTURE(BM_ShowPanelAfterIdle, name, Road{GameState::panel, GameState::before, true}) \
        ->UseManualTime()                                                                           \
        ->Iterations(8)                                                                             \
        ->Unit(benchmark::kMicrosecond)
SHOW_AFTER_IDLE(SelectionScene, SelectionScene, MainMenu);
SHOW_AFTER_IDLE(DressSelectionPanel, DressSelectionPanel, SelectionScene);
SHOW_AFTER_IDLE(ColorSelectionPanel, ColorSelectionPanel, DressSelectionPanel);
SHOW_AFTER_IDLE(DressCuttingPanel, DressCuttingPanel, ColorSelectionPanel);
SHOW_AFTER_IDLE(SewingPanel, SewingPanel, DressCuttingPanel);
SHOW_AFTER_IDLE(RepairPanel, RepairPanel, SelectionScene);
SHOW_AFTER_IDLE(RateUsPanel, RateUsPanel, MainMenu);
SHOW_AFTER_IDLE(PrivacyPolicyPanel, PrivacyPolicyPanel, MainMenu);
SHOW_AFTER_IDLE(WardrobePanel, WardrobePanel, MainMenu);
SHOW_AFTER_IDLE(GrownUpCheck, GrownUpCheck, MainMenu);
SHOW_AFTER_IDLE(GrownUpCheckOverAPlayScreen, GrownUpCheck, SelectionScene);
// The settings menu's withdrawal, past the grown-ups' check over a play screen.
BENCHMARK_CAPTURE(BM_ShowPanelAfterIdle, GDPRConsentWithdrawalPopup,
                  Road{GameState::GDPRConsentWithdrawalPopup, GameState::GrownUpCheck, true, GameState::SelectionScene})
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMicrosecond);
// Over the check a grown-up has answered (here the check itself stays beneath).
SHOW_AFTER_IDLE(GrownUpsCorner, GrownUpsCorner, GrownUpCheck);
SHOW_AFTER_IDLE(CornersPrivacyPolicyPanel, PrivacyPolicyPanel, GrownUpsCorner);
SHOW_AFTER_IDLE(CornersGDPRConsentWithdrawalPopup, GDPRConsentWithdrawalPopup, GrownUpsCorner);
SHOW_AFTER_IDLE(SelectionSceneFromTheWardrobe, SelectionScene, WardrobePanel);

// Drawing one frame of a screen on the software renderer, every picture rasterised already: the
// screen as it stands once shown, and the sewing screen with the cloth held (the needle strokes).
void BM_DrawScreen(benchmark::State& state, GameState panel, bool clothHeld) {
    Game game;
    if (!game.ok()) {
        state.SkipWithError(game.error());
        return;
    }
    if (panel == GameState::RepairPanel) Singleton<GameManager>::Instance()->sectionSelected = 2;
    if (clothHeld) {
        if (!game.clothHeld()) {
            state.SkipWithError(game.error());
            return;
        }
    } else {
        game.nav()->PushPanel(panel);
        game.wait(1.5);
        if (!game.front(panel)) {
            state.SkipWithError(game.error());
            return;
        }
    }
    game.run().drawFrame();
    game.run().video().endFrame();
    for (auto _ : state) {
        game.run().drawFrame();
        game.run().video().endFrame();
    }
}
BENCHMARK_CAPTURE(BM_DrawScreen, SelectionScene, GameState::SelectionScene, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawScreen, DressSelectionPanel, GameState::DressSelectionPanel, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawScreen, ColorSelectionPanel, GameState::ColorSelectionPanel, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawScreen, DressCuttingPanel, GameState::DressCuttingPanel, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawScreen, SewingPanelClothHeld, GameState::SewingPanel, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DrawScreen, RepairPanel, GameState::RepairPanel, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
