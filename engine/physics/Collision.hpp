// Collision: what a collision-entry moment receives about the contact with the other collider.
#pragma once
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vector3 point;       // world position, halfway between the two surfaces
    Vector3 normal;      // unit, pointing from the other collider towards the receiving one
    float separation{};  // negative while the surfaces overlap
};

// Built per receiver: "other" is always the far side of the contact. The references are checked
// handles, so a collision kept past the moment never dereferences a destroyed object.
struct Collision {
    Ref<Collider> otherCollider;
    Ref<RigidBody> otherRigidBody;  // empty when the other collider is static
    std::vector<ContactPoint> contacts;
    Vector3 normal;              // unit, from the other collider towards the receiver (the first contact's)
    Vector3 relativeVelocity;    // the receiver's velocity minus the other's, at the start of the step

    // The other collider, or nullptr once it is destroyed.
    Collider* collider() const { return otherCollider.get(); }
    // The other collider's rigid body, or nullptr (static, or destroyed).
    RigidBody* rigidBody() const { return otherRigidBody.get(); }
    // The other side's scene object: its rigid body's when it has one, else its collider's; nullptr when gone.
    SceneObject* sceneObject() const;
    Transform* transform() const;
};

}  // namespace Vorland::Engine
