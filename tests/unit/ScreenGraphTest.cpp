// The screen graph against the real game: every live control of every screen is tapped in a whole
// headless game with the real layouts, and what comes to the front must be a declared move of that
// screen and control (or the screen itself); every control the graph names is a control of its
// screen's layout.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HeadlessWorld.h"
#include "app/GameHooks.h"
#include "app/Run.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GameState.h"
#include "core/GrownUpGate.h"
#include "core/ScreenGraph.h"
#include "core/Singleton.h"
#include "engine/Object.h"
#include "engine/TouchArea.h"
#include "engine/World.h"
#include "platform/Video.h"

namespace fs = std::filesystem;

namespace {

using S = GameState;

// The states pushed from the main menu to bring a screen to the front, found along the graph's moves.
std::vector<S> roadTo(S screen) {
    std::map<S, std::vector<S>> roads{{S::MainMenu, {}}};
    std::deque<S> open{S::MainMenu};
    while (!open.empty()) {
        const S at = open.front();
        open.pop_front();
        for (const ScreenMove& move : screengraph::movesFrom(at)) {
            if (move.kind != MoveKind::Push || roads.count(move.to)) continue;
            roads[move.to] = roads[at];
            roads[move.to].push_back(move.to);
            open.push_back(move.to);
        }
    }
    auto it = roads.find(screen);
    return it == roads.end() ? std::vector<S>{} : it->second;
}

// A control's path inside its screen: the names from below the screen's root down to it.
std::string pathInside(const qe::Object& control, const qe::Object& root) {
    std::string path;
    for (const qe::Object* o = &control; o && o != &root; o = o->parent())
        path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

// Every screen with a panel: the ones a move of the graph leads to, and the consent popup the game
// starts on.
std::vector<S> screensOfTheGraph() {
    std::vector<S> screens{S::GDPRConsentPopup};
    for (const ScreenMove& move : screengraph::moves())
        for (S s : {move.from, move.to})
            if (std::find(screens.begin(), screens.end(), s) == screens.end()) screens.push_back(s);
    screens.push_back(S::GrownUpCheck);
    return screens;
}

class ScreenGraphTest : public testkit::HeadlessRun {
protected:
    void TearDown() override {
        run.reset();
        GrownUpGate::resetStatics();
        testkit::HeadlessRun::TearDown();
    }

    // A new run, on the consent popup (the first start) or past it (consent given before).
    void startRun(bool consentGiven) {
        run.reset();
        fs::remove_all(prefsDir);
        run = std::make_unique<app::Run>(options, hooks, QUILTORA_DATA_DIR, prefsDir);
        if (consentGiven) run->prefs().setInt(GameManager::ADS_ENABLED, 1);
        std::string error;
        ASSERT_TRUE(run->start(error)) << error;
        GrownUpGate::setRequired(checkAsked);
        frames(5);
    }

    void frames(int n) { HeadlessRun::frames(*run, n); }

    GameNavigationController* nav() { return GameNavigationController::Instance(); }
    S front() { return nav()->navigationStack.back(); }

    // The screen in front as a player comes to it: a run of its own, the states before it pushed,
    // the garment chosen that its road would have chosen.
    void comeTo(S screen, int section) {
        ASSERT_NO_FATAL_FAILURE(startRun(screen != S::GDPRConsentPopup));
        if (GameManager* gm = Singleton<GameManager>::Instance()) {
            gm->sectionSelected = section;
            gm->dressType = std::string(section == 1 ? "Shirts" : "Frocks");
            gm->dressNum = std::string("3");
            gm->dressColor = 2;
        }
        if (screen == S::GrownUpCheck) {
            // The check comes over the screen that asks; here the main menu, with nothing asked.
            ASSERT_TRUE(nav()->PushPanel(screen));
        } else if (screen != S::GDPRConsentPopup && screen != S::MainMenu) {
            const std::vector<S> road = roadTo(screen);
            ASSERT_FALSE(road.empty()) << "no road to " << gameStateName(screen);
            for (S state : road) {
                ASSERT_TRUE(nav()->PushPanel(state));
                frames(2);
            }
        }
        frames(20);
        ASSERT_EQ(front(), screen);
    }

    // The live controls of the front screen a finger can tap: each the top-most area at its centre.
    std::vector<std::string> liveControls() {
        std::vector<std::string> found;
        BasePanel* panel = nav()->GetLiveCopy(front());
        if (!panel) return found;
        const qe::Object* root = panel->object();
        run->world().forEachObject([&](qe::Object& o) {
            auto* area = o.get<qe::TouchArea>();
            if (!area || !area->live()) return;
            const qe::Vec2 at = area->canvasCenter();
            if (at.x < 0 || at.y < 0 || at.x >= qe::Video::kCanvasWidth || at.y >= qe::Video::kCanvasHeight) return;
            if (run->world().hitTest(at) != area) return;
            for (const qe::Object* p = &o; p; p = p->parent())
                if (p == root) found.push_back(pathInside(o, *root));
        });
        return found;
    }

    void tap(const std::string& control) {
        qe::Object* o = nav()->GetLiveCopy(front())->object()->find(control);
        ASSERT_NE(o, nullptr) << control;
        tapOn(*run, *o);
    }

    // The taps of `first` (each followed by half a second), then `last`: the new front state is
    // the screen itself or a declared move of `last`. Answers whether the screen stayed in front.
    bool tapAndHold(S screen, int section, const std::vector<std::string>& first, const std::string& last,
                    std::set<std::pair<S, S>>& seen) {
        comeTo(screen, section);
        if (::testing::Test::HasFatalFailure()) return false;
        for (const std::string& control : first) {
            tap(control);
            frames(30);
        }
        const std::vector<S> before = nav()->navigationStack;
        if (before.back() != screen) return false;
        const S beneath = before.size() >= 2 ? before[before.size() - 2] : screen;
        tap(last);
        // The moves that wait a little (an agreement's second) are made by then.
        frames(75);
        const S now = front();
        if (now == screen) return true;
        EXPECT_TRUE(screengraph::declared(screen, last, now, beneath))
            << "tapping " << last << " on " << gameStateName(screen) << " brought " << gameStateName(now)
            << ", which the screen graph does not declare";
        seen.insert({screen, now});
        return false;
    }

    // Every live control of the screen as it opens, each tapped in a run of its own; and after a
    // tap that left the screen in front, every control that tap brought to life (the settings
    // menu's buttons once it unfolds, a confirmation's answers).
    void tapEveryControl(S screen, int section, std::set<std::pair<S, S>>& seen) {
        ASSERT_NO_FATAL_FAILURE(comeTo(screen, section));
        const std::vector<std::string> opening = liveControls();
        EXPECT_FALSE(opening.empty()) << gameStateName(screen) << " has no control to tap";
        const std::set<std::string> known(opening.begin(), opening.end());
        for (const std::string& control : opening) {
            SCOPED_TRACE(gameStateName(screen) + ", " + control);
            if (!tapAndHold(screen, section, {}, control, seen)) continue;
            frames(30);
            std::vector<std::string> brought;
            for (const std::string& next : liveControls())
                if (!known.count(next)) brought.push_back(next);
            for (const std::string& next : brought) {
                SCOPED_TRACE("then " + next);
                tapAndHold(screen, section, {control}, next, seen);
            }
        }
    }

    // Every screen of the graph walked, with the grown-ups' check standing before the checked
    // moves (a checked control brings the check) or not (a grown-ups' build: the move itself).
    std::set<std::pair<S, S>> walk(bool check) {
        checkAsked = check;
        std::set<std::pair<S, S>> seen;
        for (S screen : screensOfTheGraph()) {
            if (screen == S::GrownUpCheck && !check) continue;
            // The section chosen before the selection screen's next: a garment's, and the mending.
            for (int section : screen == S::SelectionScene ? std::vector<int>{0, 2} : std::vector<int>{0}) {
                tapEveryControl(screen, section, seen);
                if (HasFatalFailure()) return seen;
            }
        }
        return seen;
    }

    std::unique_ptr<app::Run> run;
    bool checkAsked = true;  // whether the grown-ups' check stands before the checked moves
};

TEST_F(ScreenGraphTest, WithTheCheckEveryLiveControlOfEveryScreenMakesADeclaredMoveOrNone) {
    const auto seen = walk(true);
    // The walk is no walk unless the taps made the screens' moves.
    for (auto [from, to] : {std::pair{S::MainMenu, S::SelectionScene}, std::pair{S::MainMenu, S::WardrobePanel},
                            std::pair{S::MainMenu, S::GrownUpCheck}, std::pair{S::SelectionScene, S::RepairPanel},
                            std::pair{S::SelectionScene, S::MainMenu}, std::pair{S::GrownUpCheck, S::MainMenu},
                            std::pair{S::GDPRConsentPopup, S::MainMenu}, std::pair{S::RateUsPanel, S::MainMenu}})
        EXPECT_TRUE(seen.count({from, to})) << gameStateName(from) << " to " << gameStateName(to) << " never came";
}

TEST_F(ScreenGraphTest, WithoutTheCheckEveryLiveControlOfEveryScreenMakesADeclaredMoveOrNone) {
    const auto seen = walk(false);
    for (auto [from, to] :
         {std::pair{S::MainMenu, S::GrownUpsCorner}, std::pair{S::GrownUpsCorner, S::PrivacyPolicyPanel},
          std::pair{S::GrownUpsCorner, S::GDPRConsentWithdrawalPopup},
          std::pair{S::DressCuttingPanel, S::GDPRConsentWithdrawalPopup},
          std::pair{S::GDPRConsentWithdrawalPopup, S::GDPRConsentPopup}})
        EXPECT_TRUE(seen.count({from, to})) << gameStateName(from) << " to " << gameStateName(to) << " never came";
}

// A control the graph names and its screen's layout does not hold would be a move no tap can make.
TEST_F(ScreenGraphTest, EveryControlTheGraphNamesIsATouchAreaOfItsScreen) {
    ASSERT_NO_FATAL_FAILURE(startRun(true));
    for (const ScreenMove& move : screengraph::moves()) {
        if (move.control.empty()) continue;
        BasePanel* panel = nav()->GetMenuForState(move.from);
        ASSERT_NE(panel, nullptr) << gameStateName(move.from) << " has no panel";
        bool found = false;
        std::vector<const qe::Object*> open{panel->object()};
        while (!open.empty() && !found) {
            const qe::Object* o = open.back();
            open.pop_back();
            const std::string path = pathInside(*o, *panel->object());
            const std::string end(move.control);
            found = o->get<qe::TouchArea>() && path.size() >= end.size() &&
                    path.compare(path.size() - end.size(), end.size(), end) == 0 &&
                    (path.size() == end.size() || path[path.size() - end.size() - 1] == '/');
            for (const auto& child : o->children()) open.push_back(child.get());
        }
        EXPECT_TRUE(found) << gameStateName(move.from) << " has no control " << move.control;
    }
}

// The warm-up readies what the graph says may come: from the main menu every screen its controls
// lead to, the likeliest first; over the grown-ups' check, what the check stands before.
TEST_F(ScreenGraphTest, TheNextScreensOfTheWarmUpAreTheGraphsMoves) {
    ASSERT_NO_FATAL_FAILURE(startRun(true));
    EXPECT_EQ(nav()->UpcomingStates(), (std::vector<S>{S::SelectionScene, S::GrownUpCheck, S::WardrobePanel,
                                                       S::RateUsPanel, S::PrivacyPolicyPanel}));
    ASSERT_TRUE(nav()->PushPanel(S::GrownUpCheck));
    frames(1);
    EXPECT_EQ(nav()->UpcomingStates(), (std::vector<S>{S::MainMenu, S::GrownUpsCorner}));
    nav()->PopMenu();
    ASSERT_TRUE(nav()->PushPanel(S::GrownUpsCorner));
    frames(1);
    EXPECT_EQ(nav()->UpcomingStates(),
              (std::vector<S>{S::MainMenu, S::PrivacyPolicyPanel, S::GDPRConsentWithdrawalPopup}));
    // A build without the check goes straight to what the check would stand before.
    nav()->PopMenu();
    frames(1);
    GrownUpGate::setRequired(false);
    EXPECT_EQ(nav()->UpcomingStates(), (std::vector<S>{S::SelectionScene, S::GrownUpsCorner, S::WardrobePanel,
                                                       S::RateUsPanel, S::PrivacyPolicyPanel}));
}

}  // namespace
