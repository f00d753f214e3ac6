/*
 * Holds a single waiting action in static state: Ask stores it and brings up the check, TakePassed
 * hands it out, and Dismissed forgets it.
 */
#include "core/GrownUpGate.h"

#include "BuildSettings.h"
#include "core/GameNavigationController.h"
#include "engine/Component.h"
#include "engine/World.h"
#include "platform/Log.h"

bool GrownUpGate::required() {
    return s_required < 0 ? buildsettings::kGrownUpCheck : s_required == 1;
}

void GrownUpGate::Ask(const qe::Component& asker, WayOut way, std::function<void()> action) {
    if (!action) return;
    if (!required()) {
        action();
        return;
    }
    GameNavigationController* nav = GameNavigationController::Instance();
    if (!nav) {
        // Without the check nothing may leave the game.
        if (qe::World* w = asker.world() ? asker.world() : qe::World::current())
            w->log().error("GrownUpGate: no navigation controller to show the grown-ups' check; nothing is opened");
        return;
    }
    s_action = std::move(action);
    s_askerAlive = asker.lifeToken();
    s_way = way;
    bool shown = !nav->navigationStack.empty() && nav->navigationStack.back() == GameState::GrownUpCheck;
    // If the check is already in front, only the stored action is replaced. If the push is
    // refused, the action is dropped so that a later pass can't run it.
    if (!shown && !nav->PushPanel(GameState::GrownUpCheck)) Dismissed();
}

std::function<void()> GrownUpGate::TakePassed() {
    // The action is moved out and the asker's token read first, because Dismissed clears both.
    std::function<void()> action = std::move(s_action);
    bool alive = !s_askerAlive.expired();
    Dismissed();
    return alive ? action : std::function<void()>();
}

void GrownUpGate::Dismissed() {
    s_action = nullptr;
    s_askerAlive.reset();
}

void GrownUpGate::resetStatics() {
    Dismissed();
    s_way = WayOut::Rate;
    s_required = -1;
}
