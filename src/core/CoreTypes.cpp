#include "core/CoreTypes.h"

#include "core/BasePanel.h"
#include "core/EmitShineParticles.h"
#include "core/GameManager.h"
#include "core/GameNavigationController.h"
#include "core/GrownUpGate.h"
#include "core/Player.h"
#include "core/SoundManager.h"
#include "core/WardrobeHook.h"
#include "engine/FieldCodecs.h"

void registerCoreTypes(qe::TypeRegistry& registry) {
    registry.add<BasePanel>("BasePanel");
    registry.add<GameNavigationController>("GameNavigationController");
    registry.add<Player>("Player");
    registry.add<GameManager>("GameManager");
    registry.add<SoundManager>("SoundManager");
    registry.add<EmitShineParticles>("EmitShineParticles");
}

void resetCoreStatics() {
    GameNavigationController::resetStatics();
    Singleton<GameManager>::resetStatics();
    Singleton<SoundManager>::resetStatics();
    EmitShineParticles::resetStatics();
    GrownUpGate::resetStatics();
    WardrobeHook::resetStatics();
}
