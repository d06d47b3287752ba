// WorldShape: a collider's shape posed in world space, the form the narrow phase and ray casts work on.
#pragma once
#include <cstdint>
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Bounds.hpp"

namespace Vorland::Engine {

enum class ShapeType : uint8_t { Sphere, Capsule, Box };

struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    // Sphere: centre. Box: centre. Capsule: midpoint of the core segment.
    Vector3 center;
    // Box orientation (unit quaternion); unused for spheres and capsules.
    Quaternion rotation;
    // Box half-sizes along its own axes.
    Vector3 halfExtents;
    // Sphere and capsule radius.
    float radius = 0;
    // Capsule core segment ends (the capsule is every point within radius of the segment).
    Vector3 p0, p1;

    Bounds ComputeBounds() const;
};

}  // namespace Vorland::Engine
