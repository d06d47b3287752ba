// Physics: the static façade, forwarding to the running physics world.
#include "engine/physics/Physics.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace Vorland::Engine {

namespace {
// Forwards static calls to the PhysicsWorld service of the current LifecycleHost. The world is
// looked up anew on every call and no reference is kept, so calls follow whichever host is
// current. Arguments pass through unchecked; the rules for them live in PhysicsWorld.
PhysicsWorld& World() { return LifecycleHost::Current().services().Get<PhysicsWorld>(); }
}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, bool hitTriggers) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, bool hitTriggers) {
    // The world's query needs somewhere to write its hit; this overload drops it and returns only
    // the yes or no.
    RaycastHit hit;
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, bool hitTriggers) {
    return World().RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int32_t layerMask, bool hitTriggers) {
    return World().OverlapSphere(center, radius, layerMask, hitTriggers);
}

Vector3 Physics::gravity() { return World().gravity; }
// A step copies gravity into its StepContext before the stages run, so a value set from a contact
// moment first acts in the next step.
void Physics::setGravity(Vector3 g) { World().gravity = g; }

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) { World().IgnoreLayerCollision(layer1, layer2, ignore); }
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) { return World().GetIgnoreLayerCollision(layer1, layer2); }

}  // namespace Vorland::Engine
