/*
 * Fills a type registry with the engine's types first and then with those the game's hooks add.
 */
#include "FuzzKit.h"

#include "app/GameHooks.h"
#include "engine/EngineTypes.h"

namespace fuzzkit {

void registerAllTypes(qe::TypeRegistry& registry) {
    // Static, so registerGame runs once however many registries are filled.
    static app::GameHooks hooks = [] {
        app::GameHooks h;
        app::registerGame(h);
        return h;
    }();
    qe::registerEngineTypes(registry);
    for (auto& reg : hooks.registerTypes) reg(registry);
}

}  // namespace fuzzkit
