#include "core/GameNavigationController.h"

#include <algorithm>
#include <string>

#include "core/GrownUpGate.h"
#include "core/ScreenGraph.h"
#include "engine/LaterRef.h"
#include "engine/Layout.h"
#include "engine/PictureWidget.h"
#include "engine/Reflect.h"
#include "engine/ScenarioProbes.h"
#include "engine/World.h"
#include "platform/Log.h"

namespace {
constexpr const char* kControllerTag = "GameNavigationController";
constexpr const char* kCameraTag = "Camera";
}  // namespace

// ------------------------------------------------------------------ event

GameNavigationController::~GameNavigationController() = default;

GameNavigationController::GameStateChangedEvent::Subscription
GameNavigationController::GameStateChangedEvent::subscribe(OnGameStateChange callback) {
    // Ids count up from 1 and a removed id is not handed out again, so an old id can't remove a
    // newer callback.
    Subscription id = m_next++;
    m_callbacks.emplace_back(id, std::move(callback));
    return id;
}

void GameNavigationController::GameStateChangedEvent::unsubscribe(Subscription subscription) {
    std::erase_if(m_callbacks, [subscription](const auto& entry) { return entry.first == subscription; });
}

void GameNavigationController::GameStateChangedEvent::raise(GameState state) const {
    // The loop walks a copy because a callback that subscribes or unsubscribes would invalidate
    // iterators into m_callbacks. A callback removed during the raise is therefore still called
    // this time.
    auto callbacks = m_callbacks;
    for (auto& [id, callback] : callbacks)
        if (callback) callback(state);
}

// ------------------------------------------------------------------ component

GameNavigationController* GameNavigationController::Instance() {
    // The token is tested before destroyed(), since calling through the raw pointer is valid only
    // while the component exists. A controller already marked as destroyed is not handed out
    // either.
    if (instance && !s_instanceAlive.expired() && !instance->destroyed()) return instance;
    instance = nullptr;
    s_instanceAlive.reset();
    qe::World* w = qe::World::current();
    if (!w) return nullptr;
    // When the search finds nothing, null is recorded, and the next call searches again.
    setInstance(w->findComponent<GameNavigationController>());
    return instance;
}

void GameNavigationController::setInstance(GameNavigationController* controller) {
    instance = controller;
    // An empty weak_ptr counts as expired, so Instance() treats a null controller as not recorded.
    s_instanceAlive = controller ? controller->lifeToken() : std::weak_ptr<void>{};
}

void GameNavigationController::resetStatics() {
    instance = nullptr;
    s_instanceAlive.reset();
}

void GameNavigationController::awake() {
    GameStateChanged.subscribe([this](GameState s) { HandleGameStateChanged(s); });
    qe::World* w = world();
    if (w->countWithTag(kControllerTag) >= 2) {
        // A later scene brought a second controller: the first one keeps the game going.
        w->destroy(object());
        return;
    }
    object()->setSurvivesLoads(true);
    if (qe::ScenarioProbes* probes = w->services().probes) {
        m_stackProbe = probes->answer(kStackProbe, [this] {
            std::vector<std::string> names;
            for (GameState s : navigationStack) names.push_back(gameStateName(s));
            return names;
        });
        m_frontPanelProbe = probes->answer(kFrontPanelProbe, [this] { return frontObject(); });
    }
}

void GameNavigationController::start() {
    PopulatePanelsHashTable();
    InitializeNavigationStack();
    HideAllPanels();
    // The first screen's layout is compiled here: a fault in it stops the start with its message.
    GetMenuForState(initialState);
    PushPanel(initialState);
}

void GameNavigationController::update(float) {
    qe::World* w = world();
    if (!w->backKeyDown()) return;
    // With three or more states the key pops one, whatever mainMenuShown says. With exactly two it
    // does nothing unless mainMenuShown is set, in which case it quits; with one it quits either
    // way.
    size_t count = navigationStack.size();
    if (count >= 3) {
        PopMenu();
    } else if (count == 1 || mainMenuShown) {
        w->log().info("GameNavigationController: the back key quits the game");
        w->requestQuit();
    }
}

void GameNavigationController::onDestroy() {
    m_stackProbe.reset();
    m_frontPanelProbe.reset();
    if (instance == this) resetStatics();
}

// ------------------------------------------------------------------ moves

bool GameNavigationController::PushPanel(GameState state) {
    BasePanel* panel = panelForMove(state);
    if (!panel) {
        logError("no panel is registered for the state " + gameStateName(state) + "; the push is refused");
        return false;
    }
    if (!panel->isPopup && !navigationStack.empty()) HideMenu(GetMenuForState(navigationStack.back()));
    navigationStack.push_back(state);
    GameStateChanged.raise(state);
    ShowPanel(panel);
    return true;
}

// A pop from fewer than two states would leave nothing in front: refused, nothing changes.
void GameNavigationController::PopMenu() {
    if (navigationStack.size() < 2) {
        logError("PopMenu needs two states on the navigation stack, it holds " +
                 std::to_string(navigationStack.size()) + "; nothing changes");
        return;
    }
    HideMenu(GetMenuForState(navigationStack.back()));
    navigationStack.pop_back();
    GameState front = navigationStack.back();
    GameStateChanged.raise(front);
    ShowPanel(GetMenuForState(front));
}

// A state that is not on the stack would empty the whole stack: refused, nothing changes.
void GameNavigationController::PopMenuToState(GameState state) {
    if (std::find(navigationStack.begin(), navigationStack.end(), state) == navigationStack.end()) {
        logError("PopMenuToState: the state " + gameStateName(state) +
                 " is not on the navigation stack; nothing changes");
        return;
    }
    HideMenu(GetMenuForState(navigationStack.back()));
    while (navigationStack.back() != state) {
        navigationStack.pop_back();
        HideMenu(GetMenuForState(navigationStack.back()));
    }
    GameStateChanged.raise(state);
    ShowPanel(GetMenuForState(state));
}

// An empty stack has no front: the error is logged and the main menu answered.
GameState GameNavigationController::NavigationStackPeek() const {
    if (navigationStack.empty()) {
        logError("NavigationStackPeek on an empty navigation stack; answering MainMenu");
        return GameState::MainMenu;
    }
    return navigationStack.back();
}

void GameNavigationController::ChangeGameStateTo(GameState state) {
    // Only notifies: the stack and the panels stay as they are, so the announced state need not be
    // the front one.
    GameStateChanged.raise(state);
}

void GameNavigationController::PurgeNavigationStack() {
    // Forgets the path without hiding a panel or raising the event. The next push finds no front
    // to hide.
    navigationStack.clear();
}

// ------------------------------------------------------------------ panels

BasePanel* GameNavigationController::GetMenuForState(GameState state) const {
    auto it = panelsTable.find(state);
    if (it == panelsTable.end()) return nullptr;
    const bool compiled = it->second->ready();
    BasePanel* panel = it->second->get();
    if (!compiled && panel && panel->state != state)
        throw qe::LayoutError("layouts/" + it->second->layout() + ".json", "/root",
                              "the panel serves the state " + gameStateName(panel->state) +
                                  ", but a panel's layout is named after its state");
    return panel;
}

std::optional<GameState> GameNavigationController::stateOfLayout(const std::string& layout) {
    for (auto& [name, number] : qe::EnumNames<GameState>::values)
        if (layout == name) return static_cast<GameState>(number);
    return std::nullopt;
}

BasePanel* GameNavigationController::panelForMove(GameState state) {
    try {
        return GetMenuForState(state);
    } catch (const qe::LayoutError& e) {
        logError(e.what());
        world()->stopForFault(e.what());
        return nullptr;
    }
}

BasePanel* GameNavigationController::GetLiveCopy(GameState state) const {
    auto it = createdPanels.find(state);
    if (it == createdPanels.end()) return nullptr;
    // The pointer in createdPanels can outlast its copy, for instance when the world destroys the
    // object above it, so the token decides whether the pointer may be used.
    auto alive = m_createdAlive.find(state);
    if (alive == m_createdAlive.end() || alive->second.expired()) return nullptr;
    return it->second;
}

std::vector<GameState> GameNavigationController::UpcomingStates() const {
    if (navigationStack.empty()) return {initialState};
    const size_t depth = navigationStack.size();
    const GameState front = navigationStack.back();
    const GameState beneath = depth >= 2 ? navigationStack[depth - 2] : front;
    // The front screen's moves, the likeliest first; a checked one brings the grown-ups' check
    // first (where the build asks it), and over the check come the moves it stands before.
    std::vector<std::pair<GameState, int>> weighed;
    auto add = [&weighed](GameState state, int weight) {
        auto it = std::find_if(weighed.begin(), weighed.end(), [state](const auto& w) { return w.first == state; });
        if (it == weighed.end())
            weighed.emplace_back(state, weight);
        else
            it->second += weight;
    };
    const bool checks = GrownUpGate::required();
    for (const ScreenMove& move : screengraph::movesFrom(front))
        add(move.checked && checks ? GameState::GrownUpCheck : screengraph::landing(move, beneath), move.weight);
    if (front == GameState::GrownUpCheck && depth >= 2)
        for (GameState state : screengraph::pastTheCheck(beneath, depth >= 3 ? navigationStack[depth - 3] : beneath))
            add(state, 1);
    std::stable_sort(weighed.begin(), weighed.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<GameState> next;
    for (const auto& [state, weight] : weighed) next.push_back(state);
    // Back one state (the back key pops from three states up): a screen under a popup is still
    // shown, one under a screen comes afresh.
    if (depth >= 3) next.push_back(beneath);
    std::vector<GameState> unique;
    for (GameState s : next)
        if (s != front && std::find(unique.begin(), unique.end(), s) == unique.end()) unique.push_back(s);
    return unique;
}

void GameNavigationController::UpcomingScreens(std::vector<qe::WarmTree>& out) const {
    out.clear();
    qe::World* w = world();
    if (mode != Mode::Prefabs || !w) return;
    const qe::Object* cameraRoot = w->findWithTag(kCameraTag);
    if (!cameraRoot) return;
    const qe::Affine parent = cameraRoot->worldMatrix();
    for (GameState s : UpcomingStates()) {
        if (GetLiveCopy(s)) continue;
        BasePanel* panel = nullptr;
        try {
            panel = GetMenuForState(s);  // compiled now, while the screen in front stands still
        } catch (const qe::LayoutError&) {
            // Reported, and the game stopped, if a move ever brings it.
        }
        if (!panel) continue;
        out.push_back({panel->object(), parent});
        panel->extraPictures(parent, out);
    }
    // The scene's own pictures beneath every screen (the backdrop): hidden under a screen that
    // covers them, drawn in the first frame of one that does not (the wardrobe).
    for (const auto& child : cameraRoot->children())
        if (child->activeSelf() && !child->get<BasePanel>() && child->get<qe::PictureWidget>())
            out.push_back({child.get(), parent});
}

void GameNavigationController::ShowPanel(BasePanel* panel) {
    if (!panel) return;
    if (mode == Mode::Objects) {
        panel->object()->setActive(true);
        return;
    }
    GameState state = panel->state;
    if (BasePanel* copy = GetLiveCopy(state)) {
        copy->object()->setActive(true);
        return;
    }
    qe::World* w = world();
    const qe::CompiledLayout* layout = panel->object()->sourceLayout();
    qe::LayoutLibrary* layouts = w->services().layouts;
    if (!layout || !layouts) {
        logError("the panel of " + gameStateName(state) + " is not a layout template; it cannot be shown");
        return;
    }
    qe::Object* cameraRoot = w->findWithTag(kCameraTag);
    if (!cameraRoot) {
        logError("no object tagged \"Camera\" to show the panel of " + gameStateName(state) + " under");
        return;
    }
    // The copy is recorded before it goes live, so that a move made by its own creation-time code
    // (the consent popup pushes the main menu at once) finds it and hides it like any other.
    std::unique_ptr<qe::Object> tree = layouts->instantiate(*layout);
    qe::Object* copyRoot = tree.get();
    BasePanel* copy = copyRoot->get<BasePanel>();
    copyRoot->setLocalScale({1, 1, 1});
    copyRoot->setActive(true);
    if (copy) {
        createdPanels[state] = copy;
        m_createdAlive[state] = copy->lifeToken();
    }
    w->adopt(std::move(tree), cameraRoot);
}

void GameNavigationController::HideMenu(BasePanel* panel) {
    if (!panel) return;
    if (mode == Mode::Objects) {
        panel->object()->setActive(false);
        return;
    }
    GameState state = panel->state;
    // The copy is fetched before its records are erased, as they are the only way to it. They are
    // erased even though the object lives until the end of the frame: a show of the same state
    // within that frame must build a new copy, not switch on one about to be destroyed.
    BasePanel* copy = GetLiveCopy(state);
    createdPanels.erase(state);
    m_createdAlive.erase(state);
    if (!copy) return;
    copy->object()->setActive(false);
    world()->destroy(copy->object());
}

void GameNavigationController::HideAllPanels() {
    // A panel whose layout waits has never been shown.
    for (auto& [state, panel] : panelsTable)
        if (panel->ready()) HideMenu(panel->get());
}

void GameNavigationController::PopulatePanelsHashTable() {
    panelsTable.clear();
    createdPanels.clear();
    m_createdAlive.clear();
    for (size_t i = 0; i < panels.size(); ++i) {
        const qe::LaterRef<BasePanel>& panel = panels[i];
        // A live panel says its state; a layout's name says the state of the panel it holds.
        std::optional<GameState> state;
        if (panel.ready()) {
            if (panel.get()) state = panel.get()->state;
        } else {
            state = stateOfLayout(panel.layout());
            if (!state) {
                logError("the panel list names the layout " + panel.layout() + " at " + std::to_string(i) +
                         ", which is named after no state; it is left out");
                continue;
            }
        }
        if (!state) {
            logError("the panel list has an empty entry at " + std::to_string(i));
            continue;
        }
        // One panel a state: a second one for the same state is left out.
        if (!panelsTable.emplace(*state, &panel).second)
            logError("two panels are registered for the state " + gameStateName(*state) + "; the first one is kept");
    }
}

void GameNavigationController::InitializeNavigationStack() {
    navigationStack.clear();
}

void GameNavigationController::HandleGameStateChanged(GameState) {}

// In mode Prefabs this answers the live copy, not the template, and null while the front state has
// none.
qe::Object* GameNavigationController::frontObject() const {
    if (navigationStack.empty()) return nullptr;
    GameState front = navigationStack.back();
    if (mode == Mode::Objects) {
        BasePanel* panel = GetMenuForState(front);
        return panel ? panel->object() : nullptr;
    }
    BasePanel* copy = GetLiveCopy(front);
    return copy ? copy->object() : nullptr;
}
