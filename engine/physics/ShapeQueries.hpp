// ShapeQueries: the exact narrow phase (contact manifolds for every shape pair) and ray tests of one shape.
#pragma once
#include "engine/physics/WorldShape.hpp"

namespace Vorland::Engine {

// Contacts between two shapes, normal from A towards B.
struct Manifold {
    static constexpr int kMaxPoints = 4;
    Vector3 normal;
    float separation = 0;  // the distance between the shapes; negative: depth of overlap
    int count = 0;
    Vector3 points[kMaxPoints];       // world positions, halfway between the surfaces
    float separations[kMaxPoints]{};  // per point, along the normal
};

// True when the shapes are no farther apart than margin (touching counts at margin 0); then the
// manifold holds at least one point. Pass margin > 0 for speculative contacts.
bool Collide(const WorldShape& a, const WorldShape& b, float margin, Manifold& out);
// Collide at margin 0 without the manifold (what trigger overlaps need); two spheres skip the
// general path.
bool Overlap(const WorldShape& a, const WorldShape& b);

// The first point of the shape along the ray within maxDistance; direction must be unit length.
// A ray starting inside gives distance 0 and the normal -direction.
bool RaycastShape(const WorldShape& s, Vector3 origin, Vector3 direction, float maxDistance, float& distance, Vector3& normal);

}  // namespace Vorland::Engine
