// Collider registration, body lookup, and the world poses of the sphere, box and capsule shapes.
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace Vorland::Engine {

namespace {
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float NonNegative(float v) { return v > 0 ? v : 0.0f; }  // NaN counts as 0 too
}  // namespace

// The walk starts at the collider's own object, so a body there wins over one on an ancestor. A
// disabled or destroyed body is passed over and the search goes on upward.
RigidBody* Collider::attachedRigidBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->sceneObject().components())
            if (auto* rb = TagCast<RigidBody>(c.get()); rb && rb->IsAlive() && rb->enabled()) return rb;
    return nullptr;
}

void Collider::ShapeChanged() {
    if (proxy_ < 0) return;
    if (PhysicsWorld* w = PhysicsWorld::OfRunningHost()) w->MarkShapeChanged(*this);
}

Collider::~Collider() {
    // Normally unregistered at deactivation; this covers deletion without it.
    if (proxy_ >= 0)
        if (PhysicsWorld* w = PhysicsWorld::OfRunningHost()) w->Forget(*this);
}

void Collider::OnActivate() { LifecycleHost::Current().services().Get<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDeactivate() {
    if (proxy_ < 0) return;
    if (PhysicsWorld* w = PhysicsWorld::OfRunningHost()) w->RemoveCollider(*this);
}

WorldShape SphereCollider::ComputeWorldShape() const {
    const Transform& t = transform();
    Vector3 s = Abs(t.lossyScale());
    WorldShape w;
    w.type = ShapeType::Sphere;
    w.center = t.TransformPoint(center);
    w.rotation = t.rotation();
    // A sphere can't become an ellipsoid, so the largest axis scale wins: radius 0.5 under scale
    // (1, -3, 2) gives 1.5.
    w.radius = NonNegative(radius) * std::max({s.x, s.y, s.z});
    return w;
}

WorldShape BoxCollider::ComputeWorldShape() const {
    const Transform& t = transform();
    WorldShape w;
    w.type = ShapeType::Box;
    w.center = t.TransformPoint(center);
    w.rotation = t.rotation().normalized();
    // Signs are dropped from both size and scale, so mirrored objects keep positive extents: size
    // (2, 1, 1) under scale (1, -4, 1) gives (1, 2, 0.5).
    w.halfExtents = Vector3::Scale(Abs(size), Abs(t.lossyScale())) * 0.5f;
    return w;
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
    // Must come before direction is used as an index into the scale and axis vectors below.
    // bounds() throws here too.
    if (direction < 0 || direction > 2)
        throw ArgumentOutOfRangeException("direction", std::to_string(direction), "A capsule's direction must be 0 (X), 1 (Y) or 2 (Z).");
    const Transform& t = transform();
    Vector3 s = Abs(t.lossyScale());
    float across = direction == 0 ? std::max(s.y, s.z) : (direction == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
    WorldShape w;
    w.type = ShapeType::Capsule;
    w.rotation = t.rotation();
    w.radius = NonNegative(radius) * across;
    // Distance from the centre to each cap's centre. Height 2 and radius 0.5 with scale 3 along
    // and 1 across give 3 - 0.5 = 2.5. With 1 along and 4 across, 1 - 2 clamps to 0, so both ends
    // meet and the shape is a sphere of radius 2.
    float half = std::max(0.0f, NonNegative(height) * s[direction] * 0.5f - w.radius);
    Vector3 axisLocal;
    axisLocal[direction] = 1.0f;
    w.center = t.TransformPoint(center);
    // Only rotated, because half already includes the scale.
    Vector3 axis = w.rotation * axisLocal;
    w.p0 = w.center - axis * half;
    w.p1 = w.center + axis * half;
    return w;
}

}  // namespace Vorland::Engine
