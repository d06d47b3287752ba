// SphereCollider: a sphere around a local centre; its radius scales by the largest axis of the world scale.
#pragma once
#include "engine/physics/Collider.hpp"

namespace Vorland::Engine {

class SphereCollider : public Collider {
public:
    Vector3 center;       // in the scene object's local space
    float radius = 0.5f;  // local units; negative values count as 0

    WorldShape ComputeWorldShape() const override;
};

}  // namespace Vorland::Engine
