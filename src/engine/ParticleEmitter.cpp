/*
 * Simulates and draws a stream of small pictures. Particles live in the emitter's own coordinates
 * and meet the world matrix only in draw(), so those in flight move along with the object.
 * update() ages and moves them, drops the expired and then spawns new ones; switching emission off
 * lets the rest finish their flight.
 */
#include "engine/ParticleEmitter.h"

#include <algorithm>

#include "engine/World.h"
#include "platform/Video.h"

namespace qe {

void ParticleEmitter::awake() {
    // Deterministic per run seed, so that headless runs draw the same sparkles every time.
    if (World* w = world()) m_rng ^= w->services().seed * 0xBF58476D1CE4E5B9ull + w->frameCount();
}

float ParticleEmitter::random01() {
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 7;
    m_rng ^= m_rng << 17;
    // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
    return float(m_rng >> 40) / float(1u << 24);
}

void ParticleEmitter::update(float dt) {
    for (auto& p : m_particles) {
        p.age += dt;
        p.vel.y += gravity * dt;
        p.pos = p.pos + p.vel * dt;
        p.angle += p.spin * dt;
    }
    // Done before spawning, so that an expired particle frees its place under maxParticles in the
    // same frame.
    std::erase_if(m_particles, [&](const Particle& p) { return p.age >= lifetime; });
    if (!emitting) {
        m_spawnDebt = 0;
        return;
    }
    // Carries fractions between frames: at rate 40 and 60 frames a second each adds about 0.67,
    // giving two particles every three frames.
    m_spawnDebt += rate * dt;
    while (m_spawnDebt >= 1 && int(m_particles.size()) < maxParticles) {
        m_spawnDebt -= 1;
        float dir = (directionDegrees + (random01() - 0.5f) * spreadDegrees) * kPi / 180.0f;
        float speed = speedMin + (speedMax - speedMin) * random01();
        Particle p;
        p.pos = {(random01() - 0.5f) * area.x, (random01() - 0.5f) * area.y};
        // Y grows downwards, hence the minus: 90 degrees flies up while gravity adds to y.
        p.vel = {std::cos(dir) * speed, -std::sin(dir) * speed};
        p.age = 0;
        p.spin = (random01() - 0.5f) * 360;
        p.angle = random01() * 360;
        m_particles.push_back(p);
    }
    // Time spent at the particle limit must not pile up into a burst once places free up.
    if (m_spawnDebt > 1) m_spawnDebt = 1;
}

void ParticleEmitter::onDisable() {
    m_particles.clear();
}

void ParticleEmitter::draw(Video& video, const Affine& world, float alpha) {
    if (!picture) return;
    if (!m_sizesReady) {
        // Every size a particle passes through is readied with the emitter's first frame, so that
        // a burst makes no pictures while it flies.
        m_sizesReady = true;
        DrawPicture d;
        d.picture = picture;
        d.transform = world;
        d.tint = {colorStart.r, colorStart.g, colorStart.b, 1};
        d.sizeChanging = true;
        constexpr float kStep = 0.25f;
        // With the default sizes this runs from 8 to 40, which is 129 sizes.
        for (float size = std::min(sizeStart, sizeEnd); size <= std::max(sizeStart, sizeEnd); size += kStep) {
            d.width = d.height = size;
            video.warm(d);
        }
    }
    for (auto& p : m_particles) {
        // Runs from 0 at birth towards 1; halfway, the default size is 24.
        float t = lifetime > 0 ? p.age / lifetime : 1;
        float size = lerp(sizeStart, sizeEnd, t);
        Color c{lerp(colorStart.r, colorEnd.r, t), lerp(colorStart.g, colorEnd.g, t), lerp(colorStart.b, colorEnd.b, t),
                lerp(colorStart.a, colorEnd.a, t)};
        DrawPicture d;
        d.picture = picture;
        d.transform = world * Affine::trs(p.pos, p.angle, {1, 1});
        d.width = d.height = size;
        d.tint = {c.r, c.g, c.b, 1};
        d.alpha = c.a * alpha;
        d.sizeChanging = true;  // every particle shrinks as it flies
        if (d.alpha > 0.01f) video.draw(d);
    }
}

}  // namespace qe
