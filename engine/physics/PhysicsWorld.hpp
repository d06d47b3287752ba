// PhysicsWorld: the per-run physics service: collider and body registry, broad phase, solver, contact moments.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>
#include "engine/core/Transform.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "engine/physics/UniformGrid.hpp"
#include "engine/physics/WorldShape.hpp"

namespace Vorland::Engine {

class Collider;
class RigidBody;
class StageHost;

// A per-run service, made by the runtime at its start and handed the frame stages: it hooks its Step
// into the PhysicsSimulate stage, so it runs once per fixed step after the every-physics-step moments.
//
// One step: pose the colliders of bodies, apply gravity, drag and forces, find contacts (speculatively,
// so a body moving fast into a wall is stopped at its surface), solve them with impulses, integrate,
// write the poses back, then find trigger overlaps at the new poses and deliver, in this order, trigger
// entries, stays and exits, then collision entries. Each list is ordered by the registration order of
// the two colliders, so the same inputs give the same moments in the same order.
//
// A contact is delivered to every behaviour of the collider's scene object and, when different, of its
// rigid body's scene object, with the other collider (or a Collision describing the other side).
//
// Re-entrancy: contact moments may destroy, deactivate, disable or reparent anything, and may run
// queries. A collider that is destroyed (even deferred), deactivated, disabled or reparented during the
// delivery gets no further moments in that step; an entry that was not delivered is offered again at
// the next step. When a collider that is inside a trigger is disabled, deactivated or destroyed, the
// exit is delivered inside that call to the behaviours that are still active.
//
// Static colliders (no body) sit in uniform grids (solid ones and triggers apart) updated only when one
// moves, is added or removed; colliders of bodies are re-posed every step and paired by a sweep along X.
// Each body collider keeps the static colliders around it between steps, brought up to date with every
// change of the grids, so a step that moves it a little reads no grid cells.
// A static collider's trigger flag is read when it is posed: after changing it later, call
// Collider::ShapeChanged(). (A change that was not announced is caught only when a body's collider
// meets the static one in the grid it still sits in; it is then re-binned for the next step.)
//
// The step runs as stages that only record the contact events (PhysicsStep.hpp); the events are
// delivered to behaviours after the stages, inside Step, as described above.
class PhysicsWorld final : public Transform::Observer {
public:
    explicit PhysicsWorld(StageHost& stages);
    ~PhysicsWorld();
    // The world of the running host, found through its services (colliders and bodies register
    // with it); nullptr when no host runs or its world is gone.
    static PhysicsWorld* OfRunningHost();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Velocity iterations of the contact solver per step.
    int solverIterations = 10;

    // One step of dt seconds (the runtime calls it with the fixed step). Not re-entrant: a call from inside
    // a contact moment throws InvalidOperationException.
    void Step(float dt);

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, bool hitTriggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int32_t layerMask, bool hitTriggers);

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Edge length of the static grid's cells (world units, > 0); re-bins every static collider.
    void setStaticCellSize(float size);
    float staticCellSize() const { return staticGrid_.cellSize(); }

    // What the last step did, for tests and diagnostics.
    struct StepStats {
        size_t bodies = 0;
        size_t staticColliders = 0;
        size_t bodyColliders = 0;
        size_t candidatePairs = 0;  // pairs whose boxes met in the broad phase (both passes)
        size_t narrowTests = 0;     // exact shape tests run
        size_t contacts = 0;        // solid contact pairs handed to the solver
        size_t triggerOverlaps = 0; // trigger pairs overlapping at the end of the step
    };
    const StepStats& lastStepStats() const { return stats_; }

    // Registration (colliders and bodies call these from their activation moments).
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    // Drops a collider that is being deleted without having been deactivated: no moments, no transform access.
    void Forget(Collider& c);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void MarkShapeChanged(Collider& c);

    void OnTransformChanged(Transform& t) override;

    struct Impl;  // internal state, defined in PhysicsStep.hpp

private:
    // The step proper: its stages, in order, over the registry; records the contact events and calls
    // no game code.
    void Simulate(float dt);
    void Flush();
    void Resolve(uint32_t proxy);
    // Resolve's halves: which body the collider belongs to now, and a static one's pose and grid.
    void Rebind(uint32_t proxy);
    void Pose(uint32_t proxy);
    // The grid a static proxy is binned in (by its trigger flag as binned).
    UniformGrid& GridOf(uint32_t proxy);
    // The two halves of letting a collider go that removal and forgetting share: taking its proxy out
    // of its body's list or the static grid, and returning the proxy slot.
    void UnlinkProxy(uint32_t proxy);
    void FreeProxy(Collider& c, uint32_t proxy);

    std::unique_ptr<Impl> impl_;
    // Static colliders, solid ones and triggers apart, so the solid pass never visits a trigger.
    UniformGrid staticGrid_;
    UniformGrid staticTriggerGrid_;
    StepStats stats_;
    StageHost& stages_;
    int stageId_ = 0;
};

}  // namespace Vorland::Engine
