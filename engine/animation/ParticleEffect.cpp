// Particle emission and simulation.
#include "engine/animation/ParticleEffect.hpp"
#include <algorithm>
#include <cmath>
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

// Play and Simulate both create particles through Emit, which stops at maxParticles. Simulate ages
// and moves the live ones, removes the expired, and only then emits, so freed places can be
// refilled in the same step and new particles first move in the next one. Stopping ends only the
// emission part.
void ParticleEffect::OnCreate() {
    // Xorshift never leaves a zero state, so a zero seed is replaced.
    rng_ = seed ? seed : 1;
    if (playOnAwake) Play();
}

void ParticleEffect::OnFrame() { Simulate(Time::deltaTime()); }

void ParticleEffect::Play() {
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
    Emit(burst);
}

void ParticleEffect::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

float ParticleEffect::Random01() {
    // xorshift32: deterministic per effect, so runs and tests repeat.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, which keeps the result below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Emit(int count) {
    const Transform& t = transform();
    Vector3 origin = t.position();
    Quaternion rot = t.rotation();
    float maxSpread = std::clamp(spreadAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction in the cone around +Y, uniform in angle.
        float theta = Random01() * maxSpread;
        float phi = Random01() * 2.0f * Mathf::PI;
        Vector3 local{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        Particle p;
        p.position = origin;
        p.velocity = rot * local * startSpeed;
        // The floor keeps the age / lifetime division in Simulate away from zero.
        p.lifetime = std::max(lifetime, 1e-3f);
        p.size = startSize;
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleEffect::Simulate(float dt) {
    if (!(dt > 0)) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        float f = std::min(p.age / p.lifetime, 1.0f);
        p.color = Color::Lerp(startColor, endColor, f);
        p.size = startSize + (endSize - startSize) * f;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    playTime_ += dt;
    // The fraction is carried over between steps: at 20 per second and a dt of 0.02, each step
    // adds 0.4, so the third reaches 1.2, emits one and keeps 0.2.
    emitCarry_ += std::max(emissionRate, 0.0f) * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
    if (!loop && playTime_ >= duration) playing_ = false;
}

}  // namespace Vorland::Engine
