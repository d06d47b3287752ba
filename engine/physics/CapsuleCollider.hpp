// CapsuleCollider: a capsule along one local axis; height is end to end, caps included.
#pragma once
#include "engine/physics/Collider.hpp"

namespace Vorland::Engine {

class CapsuleCollider : public Collider {
public:
    Vector3 center;       // in the scene object's local space
    float radius = 0.5f;  // scaled by the larger world scale of the two axes across the capsule
    float height = 2.0f;  // scaled by the world scale along the capsule's axis; never less than 2 * radius
    int direction = 1;    // the local axis: 0 = X, 1 = Y, 2 = Z; other values throw ArgumentOutOfRangeException when posed

    WorldShape ComputeWorldShape() const override;
};

}  // namespace Vorland::Engine
