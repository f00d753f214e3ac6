#pragma once
// The one place that decides which panels are shown. It knows one panel for each GameState, keeps
// the navigation stack of the states the player walked through, and offers the screens three
// moves: push a state, pop one, pop back to a given state. It also answers the back key.
//
// In mode Prefabs the registered panels are layout prototypes ({"layout": "MainMenu"} in the scene
// layout): every show makes a fresh live copy under the object tagged "Camera", every hide switches
// the copy off and destroys it at the end of the frame. In mode Objects they are live scene objects
// that are switched on and off.
//
// A panel's layout is named after the state it serves ("MainMenu" serves GameState::MainMenu), so
// the panel of a state is known without reading its file: each layout is compiled (and its pictures
// read) when its panel is first needed, by a move or by the warm-up of the screens that may come
// next. A layout with a fault stops the game with its message when it is met (the layout checks
// compile every one before a release); one that serves another state than its name says is a fault.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/BasePanel.h"
#include "core/GameState.h"
#include "engine/Component.h"
#include "engine/PictureWarmer.h"
#include "engine/ReflectFwd.h"
#include "engine/ScenarioProbesFwd.h"

namespace qe {
// The panels' references (engine/LaterRef.h), needed only where the list is read.
template <class T>
class LaterRef;
}  // namespace qe

using OnGameStateChange = std::function<void(GameState)>;

class GameNavigationController : public qe::Component {
public:
    ~GameNavigationController() override;  // where the panels' references are complete
    // What a scenario may ask: the navigation stack by state names, bottom first, and the live
    // copy of the front panel (nullptr when there is none).
    static constexpr qe::ProbeKey<std::vector<std::string>()> kStackProbe{"navigation stack"};
    static constexpr qe::ProbeKey<qe::Object*()> kFrontPanelProbe{"front panel"};

    enum class Mode : int32_t { Prefabs = 0, Objects = 1 };

    // Callbacks raised with the new front state, in the order they subscribed.
    class GameStateChangedEvent {
    public:
        using Subscription = int;
        Subscription subscribe(OnGameStateChange callback);
        void unsubscribe(Subscription subscription);
        // Callbacks that (un)subscribe while it runs take effect from the next raise.
        void raise(GameState state) const;

    private:
        std::vector<std::pair<Subscription, OnGameStateChange>> m_callbacks;
        Subscription m_next = 1;
    };

    std::vector<qe::LaterRef<BasePanel>> panels;
    Mode mode = Mode::Prefabs;
    std::map<GameState, const qe::LaterRef<BasePanel>*> panelsTable;  // into `panels`
    std::vector<GameState> navigationStack;                           // back() is the front state
    std::map<GameState, BasePanel*> createdPanels;
    bool mainMenuShown = false;
    GameState initialState = GameState::MainMenu;
    GameStateChangedEvent GameStateChanged;

    static void describe(qe::TypeBuilder<GameNavigationController>& t);
    std::string_view typeName() const override { return "GameNavigationController"; }
    void awake() override;
    void start() override;
    void update(float deltaTime) override;
    void onDestroy() override;

    // The recorded controller; when there is none (or it is gone) the first active one of the scene.
    static GameNavigationController* Instance();
    static void setInstance(GameNavigationController* controller);
    static void resetStatics();

    // A state without a registered panel is refused with an error; nothing changes.
    // False when the state has no panel: nothing changed, and the caller stops its handler there.
    bool PushPanel(GameState state);
    // Needs two states on the stack; with fewer it logs an error and changes nothing.
    void PopMenu();
    // Needs the state on the stack; otherwise it logs an error and changes nothing.
    void PopMenuToState(GameState state);
    // The front state; on an empty stack an error is logged and MainMenu is answered.
    GameState NavigationStackPeek() const;
    void ChangeGameStateTo(GameState state);
    void PurgeNavigationStack();

    // The registered panel (the template in mode Prefabs) of a state, or nullptr; its layout is
    // compiled now if it was not (a layout with a fault throws its LayoutError).
    BasePanel* GetMenuForState(GameState state) const;
    // The state a panel layout serves by its name, or nullopt for a name that is no state's.
    static std::optional<GameState> stateOfLayout(const std::string& layout);
    // The live copy of a state's panel in mode Prefabs, or nullptr.
    BasePanel* GetLiveCopy(GameState state) const;

    // The states the player can reach from the front one with a single move of the screen graph,
    // the likeliest first, then the way back.
    std::vector<GameState> UpcomingStates() const;
    // In mode Prefabs, the templates of the upcoming states that are not shown, each with the
    // canvas transform it will be shown under, and the scene's own pictures beneath the screens:
    // what a screen's first frame will draw.
    void UpcomingScreens(std::vector<qe::WarmTree>& out) const;

private:
    // The panel of a state for a move; a layout with a fault stops the game with its message
    // (the move is refused). nullptr when the state has no panel.
    BasePanel* panelForMove(GameState state);
    void ShowPanel(BasePanel* panel);
    void HideMenu(BasePanel* panel);
    void HideAllPanels();
    void PopulatePanelsHashTable();
    void InitializeNavigationStack();
    void HandleGameStateChanged(GameState state);
    qe::Object* frontObject() const;

    static inline GameNavigationController* instance = nullptr;
    static inline std::weak_ptr<void> s_instanceAlive;

    // The copies are destroyed by the world; these tell whether one is still there.
    std::map<GameState, std::weak_ptr<void>> m_createdAlive;
    qe::ProbeAnswer m_stackProbe, m_frontPanelProbe;
};

template <>
struct qe::EnumNames<GameNavigationController::Mode> {
    static constexpr std::pair<const char*, int> values[] = {{"Prefabs", 0}, {"Objects", 1}};
};
