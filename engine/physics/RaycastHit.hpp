// RaycastHit: where a ray met a collider.
#pragma once
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

class Collider;
class RigidBody;
class Transform;

struct RaycastHit {
    Vector3 point;              // world position of the hit on the collider's surface
    Vector3 normal;             // unit surface normal at the hit (against the ray when it starts inside: -direction)
    float distance = 0;         // from the ray's origin along its unit direction
    Collider* collider = nullptr;

    // The collider's rigid body, or nullptr when static.
    RigidBody* rigidBody() const;
    // The transform of the rigid body when there is one, else of the collider.
    Transform* transform() const;
};

}  // namespace Vorland::Engine
