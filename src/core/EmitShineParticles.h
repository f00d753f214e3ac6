#pragma once
// The sparkle that rewards a successful step: a one-second particle burst with its sound. Its
// object carries a particle emitter and an audio source holding the sparkle sound.
#include <memory>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"

class EmitShineParticles : public qe::Component {
public:
    static constexpr float BURST_LENGTH = 1.0f;  // seconds

    static void describe(qe::TypeBuilder<EmitShineParticles>& t);
    std::string_view typeName() const override { return "EmitShineParticles"; }
    void awake() override;
    void onDestroy() override;

    // The registered effect; when none is live, the first one in the scene is registered.
    static EmitShineParticles* Instance();
    static void resetStatics();

    // Emits, restarts the sound and stops emitting BURST_LENGTH later. A second call within the
    // burst restarts the sound only: the first call's stop still ends the burst.
    void EmitTheParticles();
    void StopEmittingParticles();

private:
    static void registerInstance(EmitShineParticles* effect);
    static inline EmitShineParticles* instance = nullptr;
    static inline std::weak_ptr<void> s_instanceAlive;
};
