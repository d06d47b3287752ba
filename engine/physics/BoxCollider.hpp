// BoxCollider: an oriented box around a local centre; its size scales with the world scale per axis.
#pragma once
#include "engine/physics/Collider.hpp"

namespace Vorland::Engine {

class BoxCollider : public Collider {
public:
    Vector3 center;              // in the scene object's local space
    Vector3 size{1.0f, 1.0f, 1.0f};  // full edge lengths in local units; the sign is ignored

    WorldShape ComputeWorldShape() const override;
};

}  // namespace Vorland::Engine
