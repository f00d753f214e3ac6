/*
 * Drives the navigation controller through small worlds built from layouts written in the tests,
 * and checks the stack of states, the copies of the panels and the change events after each move.
 * NavWorld sets up the types, layouts, services and world, runs one frame so that the initial
 * panel is up, and then hands out the controller. The tests make moves on it and read the result
 * through probes, live copies and the recorded log. The controller is reached through a static
 * instance, so the core's statics are reset around every world.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/BasePanel.h"
#include "core/CoreTypes.h"
#include "core/GameNavigationController.h"
#include "engine/EngineTypes.h"
#include "engine/Layout.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/Log.h"

namespace {

// A panel that remembers the player's progress on its own copy, and can make a move while it is
// being created (as the consent popup does when consent was given earlier).
class TestPanel : public BasePanel {
public:
    // Left out of describe, so no layout sets it: a new copy starts at 0, and a value written by a
    // test proves that the same copy is still there.
    int progress = 0;
    bool pushMainMenuWhenCreated = false;

    // A layout can set only what is described here or in the base, and panelLayout writes this
    // flag into every panel.
    static void describe(qe::TypeBuilder<TestPanel>& t) {
        t.inherits<BasePanel>();
        t.field("pushMainMenuWhenCreated", &TestPanel::pushMainMenuWhenCreated);
    }
    std::string_view typeName() const override { return "TestPanel"; }
    // The flag comes from the layout, so it has to be filled in before awake runs. The push then
    // reaches the controller while it is still busy creating this very panel.
    void awake() override {
        if (pushMainMenuWhenCreated) GameNavigationController::Instance()->PushPanel(GameState::MainMenu);
    }
};

// The position and the half scale are chosen to be told apart from defaults: the start test
// expects the copy to keep x at 10 but to have its scale set to 1.
std::string panelLayout(const std::string& name, const std::string& state, bool popup, bool pushes = false) {
    return R"({"root": {"name": ")" + name + R"(", "position": [10, 20], "scale": [0.5, 0.5], "components": [
        {"type": "TestPanel", "state": ")" +
           state + R"(", "isPopup": )" + (popup ? "true" : "false") + R"(, "pushMainMenuWhenCreated": )" +
           (pushes ? "true" : "false") + "}]}}";
}

struct Options {
    bool consentPushesMainMenu = false;
    bool duplicateMainMenu = false;
    std::string extraPanels = "";  // more entries of the panel list, each written ", {...}"
};

// The scene of the game in small: a user-interface root tagged "Camera" and a navigation
// controller over six panel templates, starting at the consent popup.
class NavWorld {
public:
    explicit NavWorld(Options options = {}) {
        // Clears what an earlier test may have left in the core's statics before this world brings
        // its own controller.
        resetCoreStatics();
        log.setEchoLevel(qe::LogLevel::Error);
        qe::registerEngineTypes(registry);
        registerCoreTypes(registry);
        // The type has to be known under the name the layouts use before the scene and its panels
        // are created from them.
        registry.add<TestPanel>("TestPanel");
        layouts = std::make_unique<qe::LayoutLibrary>(registry, log, "layouts", nullptr, nullptr);
        // Each panel's layout is named after its state; the objects keep short names of their own.
        layouts->loadFromString("GDPRConsentPopup",
                                panelLayout("Consent", "GDPRConsentPopup", false, options.consentPushesMainMenu));
        layouts->loadFromString("MainMenu", panelLayout("Menu", "MainMenu", false));
        layouts->loadFromString("SelectionScene", panelLayout("Selection", "SelectionScene", false));
        layouts->loadFromString("DressSelectionPanel", panelLayout("Dress", "DressSelectionPanel", false));
        layouts->loadFromString("RateUsPanel", panelLayout("Rate", "RateUsPanel", true));
        layouts->loadFromString("GDPRConsentWithdrawalPopup",
                                panelLayout("Withdrawal", "GDPRConsentWithdrawalPopup", true));
        // The text lands right behind the sixth entry of the list, hence the leading comma.
        // Counting from 0, the first extra entry has index 6.
        std::string extra = (options.duplicateMainMenu ? R"(, {"layout": "MainMenu"})" : "") + options.extraPanels;
        layouts->loadFromString("Scene", R"({"root": {"name": "Scene", "children": [
            {"name": "UI", "tag": "Camera", "position": [640, 360]},
            {"name": "Navigation", "tag": "GameNavigationController", "components": [
                {"type": "GameNavigationController", "mode": "Prefabs", "initialState": "GDPRConsentPopup",
                 "panels": [{"layout": "GDPRConsentPopup"}, {"layout": "MainMenu"}, {"layout": "SelectionScene"},
                            {"layout": "DressSelectionPanel"}, {"layout": "RateUsPanel"},
                            {"layout": "GDPRConsentWithdrawalPopup"})" +
                                             extra + "]}]}]}}");
        // The services hold plain pointers to members of this object, so the log, the layouts and
        // the probes must outlive the world.
        qe::Services services;
        services.log = &log;
        services.layouts = layouts.get();
        services.probes = &probe;
        world = std::make_unique<qe::World>(services);
        qe::World::setCurrent(world.get());
        layouts->instantiate(layouts->load("Scene"), *world, nullptr);
        // The controller is picked up after one whole frame, by which time the initial state is on
        // the stack and its panel is created.
        frame();
        nav = GameNavigationController::Instance();
    }
    // The world goes first, while the log, layouts and probes it points to still exist; the
    // statics are cleared once its objects are gone.
    ~NavWorld() {
        world.reset();
        resetCoreStatics();
    }

    // A copy that was hidden can still be read right after the move and is gone from the world
    // after this call, so tests look at old panels before it and count objects after it.
    void frame() {
        world->frame(0.02);
        world->endFrame();
    }
    std::vector<std::string> stack() const { return *probe.ask(GameNavigationController::kStackProbe); }
    // Null when no panel is in front, as after a purge of the stack, and also when the front
    // object carries no TestPanel.
    TestPanel* front() const {
        qe::Object* o = *probe.ask(GameNavigationController::kFrontPanelProbe);
        return o ? o->get<TestPanel>() : nullptr;
    }
    // The cast passes a null on, so a state without a live copy gives null.
    TestPanel* copyOf(GameState s) const { return dynamic_cast<TestPanel*>(nav->GetLiveCopy(s)); }
    // A line counts once however often it holds the text. The count covers the whole life of the
    // world, so expecting 1 also proves that the message was not repeated.
    int errorsContaining(const std::string& text) const {
        int n = 0;
        for (auto& line : log.recorded())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    qe::Log log;
    qe::TypeRegistry registry;
    std::unique_ptr<qe::LayoutLibrary> layouts;
    qe::ScenarioProbes probe;
    std::unique_ptr<qe::World> world;
    GameNavigationController* nav = nullptr;
};

using Stack = std::vector<std::string>;

TEST(NavigationStart, PushesTheInitialStateAsAFreshCopyUnderTheCamera) {
    NavWorld w;
    ASSERT_NE(w.nav, nullptr);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup"}));
    TestPanel* front = w.front();
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front, w.nav->GetMenuForState(GameState::GDPRConsentPopup));  // a copy, not the template
    qe::Object* root = front->object();
    EXPECT_TRUE(root->activeInHierarchy());
    ASSERT_NE(root->parent(), nullptr);
    EXPECT_EQ(root->parent()->tag(), "Camera");
    // The position is relative to the parent, so it stays 10 although the camera object stands at
    // 640.
    EXPECT_FLOAT_EQ(root->localPosition().x, 10);
    EXPECT_FLOAT_EQ(root->localScale().x, 1);
    EXPECT_FLOAT_EQ(root->localScale().y, 1);
    EXPECT_FLOAT_EQ(root->localScale().z, 1);
}

// The main menu is pushed from the consent panel's awake, inside the controller's own first push.
// Both states must end up on the stack in order, with the inner move's panel in front and no
// consent copy left over.
TEST(NavigationStart, AMoveMadeByAPanelWhileItIsCreatedHidesThatPanel) {
    NavWorld w({.consentPushesMainMenu = true});
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu"}));
    EXPECT_EQ(w.nav->GetLiveCopy(GameState::GDPRConsentPopup), nullptr);
    ASSERT_NE(w.front(), nullptr);
    EXPECT_EQ(w.front()->state, GameState::MainMenu);
    int consentCopies = 0;
    w.world->forEachObject([&](qe::Object& o) { consentCopies += o.name() == "Consent"; }, true);
    EXPECT_EQ(consentCopies, 0);
}

TEST(NavigationStart, ASecondPanelForOneStateIsLeftOutWithAnError) {
    NavWorld w({.duplicateMainMenu = true});
    EXPECT_EQ(w.errorsContaining("two panels are registered for the state MainMenu"), 1);
    w.nav->PushPanel(GameState::MainMenu);
    // The state still has a working panel after the duplicate was refused.
    EXPECT_EQ(w.front()->object()->name(), "Menu");
}

// A panel's layout is read only when a move first needs it: a fault in it is met then, stops the
// game with the layout's own message and refuses the move; the screen in front stays.
TEST(NavigationLaterLayout, AFaultIsMetAtTheFirstMoveToItsPanelAndStopsTheGameWithItsMessage) {
    NavWorld w({.extraPanels = R"(, {"layout": "RepairPanel"})"});  // no such file
    EXPECT_EQ(w.world->fault(), "") << "nothing of the repair screen is read at the start";
    w.nav->PushPanel(GameState::MainMenu);
    ASSERT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu"}));
    // Checked before the faulty move, so that the quit request seen later can only come from that
    // move.
    EXPECT_FALSE(w.world->quitRequested());
    EXPECT_FALSE(w.nav->PushPanel(GameState::RepairPanel));
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu"}));
    ASSERT_NE(w.front(), nullptr);
    EXPECT_EQ(w.front()->state, GameState::MainMenu);
    EXPECT_TRUE(w.world->quitRequested());
    EXPECT_EQ(w.world->fault(), "layout error in layouts/RepairPanel.json at /: the layout file is missing");
    EXPECT_EQ(w.errorsContaining("layouts/RepairPanel.json"), 1);
}

TEST(NavigationLaterLayout, APanelThatServesAnotherStateThanItsLayoutIsNamedAfterIsAFault) {
    NavWorld w({.extraPanels = R"(, {"layout": "RepairPanel"})"});
    // Stored after the controller has started, which works because the layout is read only at the
    // push. It is filed under RepairPanel but its panel says SewingPanel.
    w.layouts->loadFromString("RepairPanel", panelLayout("Repair", "SewingPanel", false));
    w.nav->PushPanel(GameState::MainMenu);
    EXPECT_FALSE(w.nav->PushPanel(GameState::RepairPanel));
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu"}));
    EXPECT_NE(w.world->fault().find("layouts/RepairPanel.json at /root: the panel serves the state SewingPanel"),
              std::string::npos)
        << w.world->fault();
}

// Menu is the name of the main menu's object, not a state, so the entry cannot be matched. The
// other six entries stay in use, and the start goes on as usual.
TEST(NavigationStart, AnEntryOfThePanelListNamedAfterNoStateIsLeftOutWithAnError) {
    NavWorld w({.extraPanels = R"(, {"layout": "Menu"})"});
    EXPECT_EQ(w.errorsContaining("names the layout Menu at 6, which is named after no state"), 1);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup"}));
}

// The later controller has to go together with its object, while the static instance and the two
// states already on the stack stay with the first.
TEST(NavigationStart, ASecondControllerRemovesItselfAndTheFirstKeepsItsStack) {
    NavWorld w;
    w.nav->PushPanel(GameState::MainMenu);
    qe::Object* second = w.world->createObject("LaterNavigation");
    second->setTag("GameNavigationController");
    second->add<GameNavigationController>();
    w.frame();
    w.frame();
    EXPECT_EQ(w.world->findByName("LaterNavigation", true), nullptr);
    EXPECT_EQ(GameNavigationController::Instance(), w.nav);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu"}));
}

// One row: the stack's height and the flag before the key, then whether a quit is asked for and
// the height afterwards. A quit leaves the stack as it was.
struct BackKeyCase {
    int entries;
    bool mainMenuShown;
    bool quits;
    size_t entriesAfter;
};

TEST(NavigationBackKey, PopsFromThreeEntriesAndQuitsFromOneOrOnceTheMainMenuWasShown) {
    // With three or more entries the key pops, whatever the flag says: 4 becomes 3. A single entry
    // quits even without the flag. With none or two, the flag decides between quitting and doing
    // nothing.
    const BackKeyCase cases[] = {
        {0, false, false, 0}, {0, true, true, 0},   {1, false, true, 1}, {2, false, false, 2},
        {2, true, true, 2},   {3, false, false, 2}, {4, true, false, 3},
    };
    const GameState walk[] = {GameState::MainMenu, GameState::SelectionScene, GameState::DressSelectionPanel};
    for (const BackKeyCase& c : cases) {
        SCOPED_TRACE("entries " + std::to_string(c.entries) + ", main menu shown " + std::to_string(c.mainMenuShown));
        NavWorld w;
        // A new world already holds one entry, so none needs a purge, and n entries need n - 1
        // pushes: for 4 all three states of walk are pushed, which makes 4 the greatest height a
        // row can ask for.
        if (c.entries == 0) w.nav->PurgeNavigationStack();
        for (int i = 1; i < c.entries; ++i) w.nav->PushPanel(walk[i - 1]);
        // Set after the walk, so that the row's value holds whatever the pushes did to the flag;
        // the row of 3 entries passes the main menu and still wants false.
        w.nav->mainMenuShown = c.mainMenuShown;
        w.world->pressBackKey();
        w.frame();
        EXPECT_EQ(w.world->quitRequested(), c.quits);
        EXPECT_EQ(w.nav->navigationStack.size(), c.entriesAfter);
    }
}

class NavigationMoves : public ::testing::Test {
protected:
    // Every test starts from consent, main menu and selection. The subscription comes after these
    // pushes, so raised holds only the moves of the test itself.
    void SetUp() override {
        w.nav->PushPanel(GameState::MainMenu);
        w.nav->PushPanel(GameState::SelectionScene);
        w.nav->GameStateChanged.subscribe([this](GameState s) {
            raised.push_back(s);
            // Both snapshots are taken inside the event and overwritten by the next one, so they
            // tell what a listener could see at the latest move.
            stackAtRaise = w.stack();
            frontCopyAtRaise = w.copyOf(s);
        });
    }

    NavWorld w;
    std::vector<GameState> raised;
    Stack stackAtRaise;
    TestPanel* frontCopyAtRaise = nullptr;
};

TEST_F(NavigationMoves, APopupLeavesTheScreenShownAndPoppingItReturnsToTheSameLiveScreen) {
    TestPanel* screen = w.front();
    ASSERT_NE(screen, nullptr);
    screen->progress = 7;
    w.nav->PushPanel(GameState::RateUsPanel);
    EXPECT_TRUE(screen->object()->activeInHierarchy());
    TestPanel* popup = w.front();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->state, GameState::RateUsPanel);

    // Drops the event of the popup's push, so that only the pop is judged.
    raised.clear();
    w.nav->PopMenu();
    EXPECT_EQ(raised, std::vector<GameState>({GameState::SelectionScene}));
    EXPECT_EQ(w.front(), screen);
    EXPECT_EQ(screen->progress, 7);
    // The popup is switched off at once, but its object can still be read here; only after the
    // next frame is it gone from the world.
    EXPECT_FALSE(popup->object()->activeSelf());
    w.frame();
    EXPECT_EQ(w.world->findByName("Rate", true), nullptr);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu", "SelectionScene"}));
}

TEST_F(NavigationMoves, APushOverAPopupHidesOnlyThePopup) {
    TestPanel* screen = w.front();
    w.nav->PushPanel(GameState::RateUsPanel);
    TestPanel* popup = w.front();
    w.nav->PushPanel(GameState::DressSelectionPanel);
    // Raised after the push and before the new screen was shown.
    EXPECT_EQ(stackAtRaise.back(), "DressSelectionPanel");
    EXPECT_EQ(frontCopyAtRaise, nullptr);
    EXPECT_FALSE(popup->object()->activeSelf());
    // The screen under the popup is not hidden by this push: it keeps its live copy and stays
    // active below the new screen.
    EXPECT_TRUE(screen->object()->activeInHierarchy());
    EXPECT_EQ(w.copyOf(GameState::SelectionScene), screen);
    EXPECT_EQ(w.front()->state, GameState::DressSelectionPanel);
}

// The stack goes from five entries to two in one move. One event is expected for the whole move,
// not one for each of the three states removed.
TEST_F(NavigationMoves, PopToMainMenuFromUnderAPopupHidesEverythingAboveAndRaisesOnce) {
    w.nav->PushPanel(GameState::DressSelectionPanel);
    TestPanel* screen = w.front();
    w.nav->PushPanel(GameState::RateUsPanel);
    TestPanel* popup = w.front();
    raised.clear();

    w.nav->PopMenuToState(GameState::MainMenu);

    EXPECT_EQ(raised, std::vector<GameState>({GameState::MainMenu}));
    // Raised after the stack changed and before the main menu was shown.
    EXPECT_EQ(stackAtRaise, Stack({"GDPRConsentPopup", "MainMenu"}));
    EXPECT_EQ(frontCopyAtRaise, nullptr);
    EXPECT_FALSE(popup->object()->activeSelf());
    EXPECT_FALSE(screen->object()->activeSelf());
    for (GameState s : {GameState::SelectionScene, GameState::DressSelectionPanel, GameState::RateUsPanel})
        EXPECT_EQ(w.copyOf(s), nullptr);
    ASSERT_NE(w.front(), nullptr);
    EXPECT_EQ(w.front()->state, GameState::MainMenu);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu"}));
}

// Nothing lies above the target, so the stack keeps its three entries, yet the panel is replaced:
// progress falls from 3 to 0 on a new copy.
TEST_F(NavigationMoves, PopToTheFrontStateStartsTheFrontPanelOver) {
    TestPanel* old = w.front();
    old->progress = 3;
    w.nav->PopMenuToState(GameState::SelectionScene);
    TestPanel* fresh = w.front();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->progress, 0);
    // The old copy is read before the frame that removes it; after that frame a single Selection
    // object must be left.
    EXPECT_FALSE(old->object()->activeSelf());
    EXPECT_EQ(raised, std::vector<GameState>({GameState::SelectionScene}));
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu", "SelectionScene"}));
    w.frame();
    int copies = 0;
    w.world->forEachObject([&](qe::Object& o) { copies += o.name() == "Selection"; }, true);
    EXPECT_EQ(copies, 1);
}

// Unlike a pop to the front state, this push adds an entry, so going back once leads to the same
// state again.
TEST_F(NavigationMoves, PushingTheFrontStateAgainRecreatesItAndStacksItTwice) {
    TestPanel* old = w.front();
    old->progress = 5;
    w.nav->PushPanel(GameState::SelectionScene);
    EXPECT_NE(w.front(), old);
    EXPECT_EQ(w.front()->progress, 0);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu", "SelectionScene", "SelectionScene"}));
}

// The refusal must come before any effect: no event, no new entry, and the screen in front stays
// the same active copy.
TEST_F(NavigationMoves, APushOfAStateWithoutPanelChangesNothing) {
    TestPanel* screen = w.front();
    EXPECT_FALSE(w.nav->PushPanel(GameState::CarPanel)) << "the caller must learn that its handler stops here";
    EXPECT_EQ(w.errorsContaining("no panel is registered for the state CarPanel"), 1);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(w.front(), screen);
    EXPECT_TRUE(screen->object()->activeInHierarchy());
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu", "SelectionScene"}));
}

TEST_F(NavigationMoves, MovesThatWouldEmptyTheStackAreRefused) {
    TestPanel* screen = w.front();
    w.nav->PopMenuToState(GameState::RepairPanel);
    EXPECT_EQ(w.errorsContaining("the state RepairPanel is not on the navigation stack"), 1);
    EXPECT_EQ(w.front(), screen);

    // This move is allowed and leaves one state, which sets up the refused PopMenu: popping would
    // leave nothing, so it logs an error and the entry stays.
    w.nav->PopMenuToState(GameState::GDPRConsentPopup);
    w.nav->PopMenu();
    EXPECT_EQ(w.errorsContaining("PopMenu needs two states"), 1);
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup"}));
    EXPECT_NE(w.front(), nullptr);

    // The purge may empty the stack. A peek then logs an error and answers MainMenu as a fallback,
    // so that answer alone does not prove the main menu is there.
    w.nav->PurgeNavigationStack();
    EXPECT_EQ(w.nav->NavigationStackPeek(), GameState::MainMenu);
    EXPECT_EQ(w.errorsContaining("NavigationStackPeek on an empty navigation stack"), 1);
    EXPECT_EQ(w.front(), nullptr);
}

TEST_F(NavigationMoves, BackButtonOfAPanelPopsOneState) {
    w.nav->PushPanel(GameState::RateUsPanel);
    w.front()->BackBtnPressed();
    EXPECT_EQ(w.stack(), Stack({"GDPRConsentPopup", "MainMenu", "SelectionScene"}));
    // The list is not cleared after the push, so it holds the event of the popup and then that of
    // the screen returned to.
    EXPECT_EQ(raised, std::vector<GameState>({GameState::RateUsPanel, GameState::SelectionScene}));
}

// In this mode the panels are objects that already stand in the scene, listed by object name
// instead of by layout. Moves only switch them on or off, so the world is built by hand without
// NavWorld's panel layouts.
TEST(NavigationObjectsMode, PanelsAreSwitchedOnAndOffInPlace) {
    qe::Log log;
    qe::TypeRegistry registry;
    qe::registerEngineTypes(registry);
    registerCoreTypes(registry);
    registry.add<TestPanel>("TestPanel");
    qe::LayoutLibrary layouts(registry, log, "layouts", nullptr, nullptr);
    layouts.loadFromString("Scene", R"({"root": {"name": "Scene", "tag": "Camera", "children": [
        {"name": "Menu", "components": [{"type": "TestPanel", "state": "MainMenu"}]},
        {"name": "Selection", "components": [{"type": "TestPanel", "state": "SelectionScene"}]},
        {"name": "Navigation", "tag": "GameNavigationController", "components": [
            {"type": "GameNavigationController", "mode": "Objects", "initialState": "MainMenu",
             "panels": ["Menu", "Selection"]}]}]}})");
    resetCoreStatics();
    qe::Services services;
    services.log = &log;
    services.layouts = &layouts;
    qe::World world(services);
    qe::World::setCurrent(&world);
    qe::Object* scene = layouts.instantiate(layouts.load("Scene"), world, nullptr);
    world.frame(0.02);
    world.endFrame();
    auto* nav = GameNavigationController::Instance();
    qe::Object* menu = scene->find("Menu");
    qe::Object* selection = scene->find("Selection");
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(selection->activeSelf());
    // Set before the menu is hidden; finding 2 again after the pop shows that the same object came
    // back instead of a new copy.
    menu->get<TestPanel>()->progress = 2;
    nav->PushPanel(GameState::SelectionScene);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_TRUE(selection->activeSelf());
    nav->PopMenu();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_EQ(menu->get<TestPanel>()->progress, 2);
    // No copies may be recorded in this mode, even after a push and a pop.
    EXPECT_TRUE(nav->createdPanels.empty());
    resetCoreStatics();
}

}  // namespace
