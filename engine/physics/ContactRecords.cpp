// The accessors of Collision and RaycastHit that reach through to scene objects.
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Vorland::Engine {

// Resolves a contact or ray hit to the scene object, body or transform behind it, preferring the
// rigid body to the collider and giving null when neither is left.
SceneObject* Collision::sceneObject() const {
    if (RigidBody* rb = otherRigidBody.get()) return &rb->sceneObject();
    if (Collider* c = otherCollider.get()) return &c->sceneObject();
    return nullptr;
}

Transform* Collision::transform() const {
    SceneObject* o = sceneObject();
    return o ? &o->transform() : nullptr;
}

RigidBody* RaycastHit::rigidBody() const { return collider && collider->IsAlive() ? collider->attachedRigidBody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (!collider || !collider->IsAlive()) return nullptr;
    // A collider on a child object reports its body's transform here, so the parts of one compound
    // body yield the same transform.
    if (RigidBody* rb = collider->attachedRigidBody()) return &rb->transform();
    return &collider->transform();
}

}  // namespace Vorland::Engine
