// Bounds: an axis-aligned box in world space (centre and half-extents), as colliders report it.
#pragma once
#include <cmath>
#include "engine/math/Vector3.hpp"

namespace Vorland::Engine {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis, never negative

    constexpr Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f) {}
    static Bounds FromMinMax(Vector3 lo, Vector3 hi) {
        Bounds b;
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
        return b;
    }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    // Touching counts as intersecting.
    bool Intersects(const Bounds& o) const {
        return std::fabs(center.x - o.center.x) <= extents.x + o.extents.x &&
               std::fabs(center.y - o.center.y) <= extents.y + o.extents.y &&
               std::fabs(center.z - o.center.z) <= extents.z + o.extents.z;
    }
    bool Contains(Vector3 p) const {
        return std::fabs(p.x - center.x) <= extents.x && std::fabs(p.y - center.y) <= extents.y && std::fabs(p.z - center.z) <= extents.z;
    }
    void Encapsulate(const Bounds& o) { *this = FromMinMax(Vector3::Min(min(), o.min()), Vector3::Max(max(), o.max())); }
    void Expand(float amount) { extents += Vector3(amount, amount, amount) * 0.5f; }
};

}  // namespace Vorland::Engine
