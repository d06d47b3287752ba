// ParticleEffect: a simple particle system, simulated every frame in world space, for the renderer.
//
// While playing it emits `emissionRate` particles per second (plus `burst` at each Play) from its
// object's position, along its up axis within a cone of `spreadAngle` degrees. Each particle moves
// with its velocity and gravity, and fades from startColor to endColor over its lifetime. Stop ends
// the emission; particles already out live their lifetime.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;       // seconds
    float lifetime = 1;  // seconds
    float size = 0.1f;
    Color color;
};

class ParticleEffect : public Behaviour {
public:
    float emissionRate = 20;      // particles per second
    int burst = 0;                // particles emitted at once by Play
    float lifetime = 1;           // seconds
    float startSpeed = 2;         // units per second
    float spreadAngle = 25;       // degrees from the up axis
    float gravity = 0;            // units per second squared, downwards
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    int maxParticles = 200;
    // Seconds of emission per Play; with loop, emission goes on until Stop.
    float duration = 1;
    bool loop = true;
    bool playOnAwake = false;
    uint32_t seed = 1;

    void Play();
    // Ends the emission; with clear, also removes the live particles.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emitting right now.
    bool isPlaying() const { return playing_; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Advances the simulation (the every-frame moment calls it with the frame's game time).
    void Simulate(float dt);

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Emit(int count);
    float Random01();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitCarry_ = 0;
    float playTime_ = 0;
    uint32_t rng_ = 1;
};

}  // namespace Vorland::Engine
