/*
 * Runs the burst on the emitter and sound of its own object and keeps one registered instance,
 * looked up again in the current world once it is dead.
 */
#include "core/EmitShineParticles.h"

#include "engine/AudioSource.h"
#include "engine/ParticleEmitter.h"
#include "engine/World.h"
#include "platform/Log.h"

void EmitShineParticles::awake() {
    registerInstance(this);
}

void EmitShineParticles::onDestroy() {
    // An effect that is not the registered one leaves the registration alone, so its destruction
    // cannot unregister another live effect.
    if (instance == this) resetStatics();
}

void EmitShineParticles::registerInstance(EmitShineParticles* effect) {
    instance = effect;
    s_instanceAlive = effect ? effect->lifeToken() : std::weak_ptr<void>{};
}

EmitShineParticles* EmitShineParticles::Instance() {
    // The token is tested before the pointer is followed: once it has expired, calling destroyed()
    // would touch freed memory.
    if (instance && !s_instanceAlive.expired() && !instance->destroyed()) return instance;
    registerInstance(nullptr);
    if (qe::World* w = qe::World::current()) registerInstance(w->findComponent<EmitShineParticles>());
    return instance;
}

void EmitShineParticles::resetStatics() {
    registerInstance(nullptr);
}

void EmitShineParticles::EmitTheParticles() {
    qe::ParticleEmitter* emitter = object()->get<qe::ParticleEmitter>();
    if (!emitter) {
        logError("no particle emitter on its object");
        return;
    }
    emitter->emitting = true;
    if (qe::AudioSource* sound = object()->get<qe::AudioSource>()) sound->Play();
    invoke(BURST_LENGTH, [this] { StopEmittingParticles(); });
}

void EmitShineParticles::StopEmittingParticles() {
    if (qe::ParticleEmitter* emitter = object()->get<qe::ParticleEmitter>()) emitter->emitting = false;
}
