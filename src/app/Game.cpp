// The game's part of the application: every component type that layouts may name, and the static
// state that a new run must find as a new process would.
#include "app/DemoController.h"
#include "app/GameHooks.h"
#include "engine/Reflect.h"

namespace app {

void registerGame(GameHooks& hooks) {
    hooks.registerTypes.push_back([](qe::TypeRegistry& r) { r.add<DemoController>("DemoController"); });
}

}  // namespace app
