// RigidBody: gives its scene object velocity, mass and gravity, and carries the colliders beneath it.
#pragma once
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

class PhysicsWorld;

// Freeze flags, per world axis; combine with |.
enum class RigidBodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = (1u << 0) | (1u << 1) | (1u << 2),
    FreezeRotation = (1u << 3) | (1u << 4) | (1u << 5),
    FreezeAll = 0x3f,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return static_cast<RigidBodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidBodyConstraints set, RigidBodyConstraints flag) { return (set & flag) == flag && flag != RigidBodyConstraints::None; }

// How AddForce reads its vector.
enum class ForceMode {
    Force,           // newtons: accumulates until the next step, scaled by the step and the mass
    Acceleration,    // metres per second squared, for the next step, ignoring the mass
    Impulse,         // newton-seconds: changes the velocity now, divided by the mass
    VelocityChange,  // metres per second: changes the velocity now, ignoring the mass
};

// The body's pose is its scene object's world pose: the world reads it at each step (so moving the
// transform by hand teleports the body) and writes the integrated pose back. A kinematic body is not
// moved by gravity, forces or contacts; it follows MovePosition / MoveRotation and pushes dynamic
// bodies. Only enabled bodies count; a disabled one leaves its colliders to a body further up, or static.
class RigidBody : public Behaviour {
public:
    ~RigidBody() override;

    Vector3 velocity;         // metres per second, world space
    Vector3 angularVelocity;  // radians per second about world axes
    float mass = 1.0f;        // kilograms; values that are not positive and finite count as 1e-7 (with a warning)
    float drag = 0.0f;        // linear damping per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidBodyConstraints constraints = RigidBodyConstraints::None;

    // Moves a kinematic body to this world position at the next physics step (a dynamic body is placed there
    // at once, keeping its velocity).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // The world pose.
    Vector3 position() const;
    Quaternion rotation() const;

protected:
    void OnActivate() final;
    void OnDeactivate() final;

private:
    friend class PhysicsWorld;
    friend struct PhysicsStep;
    int32_t slot_ = -1;          // index in the physics world's bodies while registered
    Vector3 pendingForce_;       // newtons, until the next step
    Vector3 pendingAcceleration_;
    bool hasTargetPosition_ = false;
    bool hasTargetRotation_ = false;
    Vector3 targetPosition_;
    Quaternion targetRotation_;
    bool warnedMass_ = false;
};

}  // namespace Vorland::Engine
