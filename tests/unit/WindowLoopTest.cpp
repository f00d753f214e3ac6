// The window's input: a finger or a mouse button the system takes away (the window loses its
// focus, is hidden or minimised, the app goes to the background) ends its press as a cancelled
// release, so the lift that never comes, or comes late, taps nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "app/WindowLoop.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/Prefs.h"
#include "platform/Video.h"

namespace fs = std::filesystem;

namespace {

struct TakenAway {
    const char* name;
    bool mouse;  // the mouse's left button, else a finger
    SDL_Event away;
};

void PrintTo(const TakenAway& c, std::ostream* os) {
    *os << c.name;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = Uint8(id);
    return e;
}

SDL_Event appEvent(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

class FingerTakenAway : public testkit::HeadlessRun, public ::testing::WithParamInterface<TakenAway> {};

SDL_Event pointer(bool mouse, bool down, qe::Vec2 canvas) {
    SDL_Event e{};
    if (mouse) {
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(canvas.x);
        e.button.y = int(canvas.y);
    } else {
        e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
        e.tfinger.fingerId = 1;
        e.tfinger.x = canvas.x / float(qe::Video::kCanvasWidth);
        e.tfinger.y = canvas.y / float(qe::Video::kCanvasHeight);
    }
    return e;
}

TEST_P(FingerTakenAway, ThePressEndsCancelledAndTheLateLiftTapsNothing) {
    const TakenAway& c = GetParam();
    app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
    std::string error;
    ASSERT_TRUE(run.start(error)) << error;
    app::WindowLoop loop(run, 0, 0);
    qe::World& world = run.world();
    for (int i = 0; i < 90; ++i) run.step(1.0 / 60, false);  // the consent popup has grown in
    qe::Object* agree = world.findByName("AgreeButton");
    ASSERT_TRUE(agree && agree->get<qe::TouchArea>());
    const qe::Vec2 at = agree->get<qe::TouchArea>()->canvasCenter();
    qe::TouchArea* area = world.hitTest(at);
    ASSERT_NE(area, nullptr);
    int clicks = 0, cancelled = 0;
    area->onClick.listen([&](const qe::EventArgs&) { ++clicks; });
    area->onRelease.listen([&](const qe::EventArgs& a) { cancelled += a.cancelled; });

    SDL_Event down = pointer(c.mouse, true, at);
    SDL_PushEvent(&down);
    loop.frame();
    ASSERT_EQ(world.pressedArea(), area) << "the press reached the button";

    SDL_Event away = c.away;
    SDL_PushEvent(&away);
    SDL_Event up = pointer(c.mouse, false, at);  // comes late, if at all
    SDL_PushEvent(&up);
    SDL_Event back = appEvent(SDL_APP_DIDENTERFOREGROUND);
    SDL_PushEvent(&back);
    SDL_Event shown = windowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_PushEvent(&shown);
    for (int i = 0; i < 3; ++i) loop.frame();

    EXPECT_EQ(world.pressedArea(), nullptr);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(run.prefs().hasKey("ADS_ENABLED")) << "the consent was not given";
}

INSTANTIATE_TEST_SUITE_P(WindowLoop, FingerTakenAway,
                         ::testing::Values(TakenAway{"FocusLost", false, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
                                           TakenAway{"Hidden", false, windowEvent(SDL_WINDOWEVENT_HIDDEN)},
                                           TakenAway{"Minimized", false, windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
                                           TakenAway{"Background", false, appEvent(SDL_APP_WILLENTERBACKGROUND)},
                                           TakenAway{"MouseFocusLost", true, windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
                                           TakenAway{"MouseHidden", true, windowEvent(SDL_WINDOWEVENT_HIDDEN)}),
                         [](const ::testing::TestParamInfo<TakenAway>& info) { return std::string(info.param.name); });

// The picture a window shows lasts as long as the run: a later loop over the same run (a
// benchmark's next stretch) presents nothing while the screen stays still.
class WindowLoopRun : public testkit::HeadlessRun {};

TEST_F(WindowLoopRun, ALaterLoopOnAStillScreenPresentsNothing) {
    {
        app::Run run(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        run.prefs().setInt(GameManager::ADS_ENABLED, 1);  // the consent given: the menu comes first
        std::string error;
        ASSERT_TRUE(run.start(error)) << error;
        auto play = [&](double seconds) {
            app::WindowLoop loop(run, 0, seconds);
            while (loop.frame()) {
            }
        };
        play(0.2);
        ASSERT_NE(GameNavigationController::Instance(), nullptr);
        GameNavigationController::Instance()->PushPanel(GameState::SelectionScene);
        play(1.5);  // the sections have come in and stand still
        const std::size_t presents = run.video().drawStats().presents;
        play(0.3);
        EXPECT_EQ(run.video().drawStats().presents, presents);
    }
}

}  // namespace
