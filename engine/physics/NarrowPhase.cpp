// Narrow phase: the exact shape tests of the broad phase's candidates, for solid contacts (with a
// speculative margin) and for trigger overlaps.
#include <algorithm>
#include "engine/physics/PhysicsStep.hpp"

namespace Vorland::Engine {

// Runs the exact shape tests on the pairs in im.candidates and keeps the ones that pass.
// GatherPairs must have filled that list with the matching kind of pair first: solid pairs before
// FindContacts, trigger pairs before FindTriggerOverlaps. Each method clears its own result list
// at the start, so nothing of the previous step survives.
void PhysicsStep::FindContacts(StepContext& s) {
    auto& im = s.im;
    im.contacts.clear();
    for (auto& [key, pr] : im.candidates) {
        const Collider& ca = *im.proxies[pr.a].collider;
        const Collider& cb = *im.proxies[pr.b].collider;
        if (im.Ignored(ca, cb)) continue;
        PhysicsWorld::Impl::Body* ba = im.BodyOf(pr.a);
        PhysicsWorld::Impl::Body* bb = im.BodyOf(pr.b);
        if (!(ba && ba->dynamic) && !(bb && bb->dynamic)) continue;  // kinematic and static pairs do not collide
        // The gap that may close in this step plus a fixed extra: speeds 3 and 0 with dt 0.02 give
        // 0.06 + 0.02 = 0.08.
        float margin = (im.SpeedOf(pr.a) + im.SpeedOf(pr.b)) * s.dt + kSpeculativeExtra;
        ++s.stats.narrowTests;
        PhysicsWorld::Impl::Contact c{};
        if (!Collide(im.proxies[pr.a].shape, im.proxies[pr.b].shape, margin, c.manifold)) continue;
        c.a = pr.a;
        c.b = pr.b;
        c.bodyA = im.proxies[pr.a].body;
        c.bodyB = im.proxies[pr.b].body;
        // Negative friction counts as 0 before averaging: 0.6 and -1 give 0.3.
        c.friction = 0.5f * (std::max(0.0f, ca.friction) + std::max(0.0f, cb.friction));
        // The bouncier collider decides: 0.2 and 0.8 give 0.8.
        c.restitution = std::clamp(std::max(ca.bounciness, cb.bounciness), 0.0f, 1.0f);
        im.contacts.push_back(c);
    }
    s.stats.contacts = im.contacts.size();
}

void PhysicsStep::FindTriggerOverlaps(StepContext& s) {
    auto& im = s.im;
    im.overlapping.clear();
    for (auto& [key, pr] : im.candidates) {
        const Collider& ca = *im.proxies[pr.a].collider;
        const Collider& cb = *im.proxies[pr.b].collider;
        if (im.Ignored(ca, cb)) continue;
        ++s.stats.narrowTests;
        if (Overlap(im.proxies[pr.a].shape, im.proxies[pr.b].shape)) im.overlapping.push_back({key, pr});
    }
    s.stats.triggerOverlaps = im.overlapping.size();
}

}  // namespace Vorland::Engine
