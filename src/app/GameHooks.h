#pragma once
// How the game plugs into the application: its component types, the static state that a new run
// must find reset, and the scene it starts with.
#include <functional>
#include <string>
#include <vector>

namespace qe {
class TypeRegistry;
struct Services;
struct WarmTree;
}  // namespace qe

namespace app {

struct GameHooks {
    std::vector<std::function<void(qe::TypeRegistry&)>> registerTypes;
    // Called before every run starts (and after the last one ends): back to a new process's state.
    std::vector<std::function<void()>> resetStatics;
    std::string sceneLayout = "Scene";
    // The app went to the background (true) or came back.
    std::vector<std::function<void(bool)>> background;
    // The screens that may come next, as layout prototypes placed where they will be shown: their
    // pictures are readied while the current screen stands still.
    std::function<void(std::vector<qe::WarmTree>&)> upcomingScreens;
};

// Fills in the game's hooks (types of every screen and service, their static state).
void registerGame(GameHooks& hooks);

}  // namespace app
