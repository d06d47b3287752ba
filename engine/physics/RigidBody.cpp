// RigidBody: registration with the physics world, forces and kinematic moves.
#include "engine/physics/RigidBody.hpp"
#include <cmath>
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace Vorland::Engine {

// A slot_ of -1 means the world holds no entry for this body, so only a body that is still
// registered looks up the world.
RigidBody::~RigidBody() {
    // Normally unregistered at deactivation; this covers deletion without it (no transform is touched).
    if (slot_ >= 0)
        if (PhysicsWorld* w = PhysicsWorld::OfRunningHost()) w->RemoveBody(*this);
}

void RigidBody::OnActivate() { LifecycleHost::Current().services().Get<PhysicsWorld>().AddBody(*this); }

void RigidBody::OnDeactivate() {
    // The world may be gone before its bodies, hence the nullable lookup here, unlike the one in
    // OnActivate.
    if (slot_ < 0) return;
    if (PhysicsWorld* w = PhysicsWorld::OfRunningHost()) w->RemoveBody(*this);
}

void RigidBody::MovePosition(Vector3 p) {
    // Only the target is stored, so a second call before the step reads it replaces the first.
    if (isKinematic) {
        hasTargetPosition_ = true;
        targetPosition_ = p;
    } else {
        transform().setPosition(p);
    }
}

void RigidBody::MoveRotation(Quaternion q) {
    // Normalizing before the branch gives the stored target and the immediate pose the same unit
    // rotation.
    q = q.normalized();
    if (isKinematic) {
        hasTargetRotation_ = true;
        targetRotation_ = q;
    } else {
        transform().setRotation(q);
    }
}

void RigidBody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    // The fallback keeps the impulse division finite for a zero, negative, infinite or NaN mass.
    // Such a body reacts violently: an impulse of 1 changes its velocity by 1e7.
    float m = mass > 0 && std::isfinite(mass) ? mass : 1e-7f;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
        case ForceMode::Impulse: velocity += force / m; break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

Vector3 RigidBody::position() const { return transform().position(); }
Quaternion RigidBody::rotation() const { return transform().rotation(); }

}  // namespace Vorland::Engine
