#pragma once
// A burst or stream of small pictures that fly out, turn, shrink and fade. The emitter is a widget,
// so it takes its place in the drawing order like any other.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "engine/Widget.h"

namespace qe {

class Picture;

class ParticleEmitter : public Widget {
public:
    Picture* picture = nullptr;
    bool emitting = false;
    float rate = 40;                       // particles per second while emitting
    float lifetime = 0.9f;                 // seconds
    float speedMin = 120, speedMax = 320;  // canvas units per second
    float spreadDegrees = 360;             // directions around `directionDegrees`
    float directionDegrees = 90;           // 90: upwards on screen
    float gravity = 260;                   // downwards acceleration
    float sizeStart = 40, sizeEnd = 8;
    Color colorStart{1, 1, 0.7f, 1}, colorEnd{1, 0.8f, 0.9f, 0};
    Vec2 area{0, 0};  // particles start anywhere in this box around the object
    int maxParticles = 200;

    static void describe(TypeBuilder<ParticleEmitter>& t);
    std::string_view typeName() const override { return "ParticleEmitter"; }
    void awake() override;
    void update(float dt) override;
    void onDisable() override;
    void draw(Video& video, const Affine& world, float alpha) override;
    // Particles in flight change every frame.
    bool addLook(LookHash&) const override { return m_particles.empty() && !emitting; }
    void clear() { m_particles.clear(); }

private:
    struct Particle {
        Vec2 pos, vel;
        float age, spin, angle;
    };
    float random01();
    std::vector<Particle> m_particles;
    float m_spawnDebt = 0;
    bool m_sizesReady = false;
    uint64_t m_rng = 0x9E3779B97F4A7C15ull;
};

}  // namespace qe
