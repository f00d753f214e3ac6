#pragma once
// How the game plugs into the application: its component types, the static state that a new run
// must find reset, and the scene it starts with.
#include <functional>
#include <string>
#include <vector>

namespace qe {
class TypeRegistry;
struct Services;
}  // namespace qe

namespace app {

struct GameHooks {
    std::vector<std::function<void(qe::TypeRegistry&)>> registerTypes;
    // Called before every run starts (and after the last one ends): back to a new process's state.
    std::vector<std::function<void()>> resetStatics;
    std::string sceneLayout = "Scene";
};

// Fills in the game's hooks (types of every screen and service, their static state).
void registerGame(GameHooks& hooks);

}  // namespace app
