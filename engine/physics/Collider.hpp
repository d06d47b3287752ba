// Collider: the base of every collision shape; registers with the physics world while active and enabled.
#pragma once
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/physics/Bounds.hpp"
#include "engine/physics/WorldShape.hpp"

namespace Vorland::Engine {

class RigidBody;
class PhysicsWorld;

// A collider takes part in the simulation while it is active and enabled (the enabled flag is the
// behaviour's: setEnabled). Its layer is its scene object's. It belongs to the nearest enabled
// rigid body at or above its scene object and moves with that body; without one it is static.
// Colliders of the same body never touch each other.
//
// Shape fields (centre, size, radius...) of colliders on a body are read every physics step. A static
// collider is posed at the first step or query after it registers (so fields set right after
// AddComponent count) and whenever its transform or an ancestor's changes; after changing the shape
// fields of a static collider later on, call ShapeChanged().
class Collider : public Behaviour {
public:
    ~Collider() override;

    // A trigger reports entry, stay and exit instead of colliding.
    bool isTrigger = false;
    // Coulomb friction coefficient; a contact uses the mean of its two colliders' values.
    float friction = 0.5f;
    // Restitution in [0, 1]; a contact uses the larger of its two colliders' values.
    float bounciness = 0.0f;

    // The nearest enabled rigid body at or above this collider's scene object, or nullptr.
    RigidBody* attachedRigidBody() const;
    // The world-space box around the shape, from the transform as it is now.
    Bounds bounds() const { return ComputeWorldShape().ComputeBounds(); }
    // Tells the physics world that a static collider's shape fields changed.
    void ShapeChanged();

    // The shape posed in world space by the transform as it is now (scale included).
    virtual WorldShape ComputeWorldShape() const = 0;

protected:
    void OnActivate() final;
    void OnDeactivate() final;

private:
    friend class PhysicsWorld;
    friend struct PhysicsStep;
    int32_t proxy_ = -1;  // slot in the physics world while registered
};

}  // namespace Vorland::Engine
