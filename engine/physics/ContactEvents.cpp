// Contact events: the step records trigger entries, stays and exits and collision entries into
// arrays; after the step they are delivered to the behaviours of both sides, each one checked again
// at its turn because the moments before it may have changed the world.
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsStep.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Vorland::Engine {

namespace {

using Impl = PhysicsWorld::Impl;

// Destroy requested for the collider, its object or an ancestor: the collider is on its way out.
bool DestroyPending(const Collider& c) {
    if (c.IsDestroyPending()) return true;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->sceneObject().IsDestroyPending()) return true;
    return false;
}

}  // namespace

void PhysicsStep::RecordEvents(StepContext& s) {
    auto& im = s.im;
    auto& events = im.events;
    auto& stays = im.stays;
    auto& exits = im.exits;
    events.clear();
    stays.clear();
    exits.clear();
    auto record = [&](std::vector<Impl::Event>& into, Impl::EventKind kind, PairKey key, ProxyPair pr, int contact = -1) {
        into.push_back({kind, key, pr.a, pr.b, im.proxies[pr.a].collider->transform().parent(), im.proxies[pr.b].collider->transform().parent(),
                        contact});
    };
    auto pending = [&](ProxyPair pr) { return DestroyPending(*im.proxies[pr.a].collider) || DestroyPending(*im.proxies[pr.b].collider); };
    // Both lists are sorted by key: walk the overlaps against the pairs inside as of the last step.
    const auto& before = im.triggerPairs.entries();
    const auto& now = im.overlapping;
    size_t prev = 0, cur = 0;
    while (prev < before.size() || cur < now.size()) {
        bool takePrev = prev < before.size() && (cur >= now.size() || before[prev].first < now[cur].first);
        bool takeCur = cur < now.size() && (prev >= before.size() || now[cur].first < before[prev].first);
        if (takePrev) {
            // Inside before, not now: exit (unless a side is being destroyed; its removal sends the exit).
            if (!pending(before[prev].second)) record(exits, Impl::EventKind::TriggerExit, before[prev].first, before[prev].second);
            ++prev;
        } else if (takeCur) {
            if (!pending(now[cur].second)) record(events, Impl::EventKind::TriggerEnter, now[cur].first, now[cur].second);
            ++cur;
        } else {
            if (!pending(before[prev].second)) record(stays, Impl::EventKind::TriggerStay, before[prev].first, before[prev].second);
            ++prev;
            ++cur;
        }
    }
    events.insert(events.end(), stays.begin(), stays.end());
    events.insert(events.end(), exits.begin(), exits.end());
    // Collision entries: solid pairs touching now that were not touching at the last step. Contacts
    // come in key order, so the pairs still touching are gathered sorted.
    auto& still = im.stillTouching;
    still.clear();
    for (int ci = 0; ci < static_cast<int>(im.contacts.size()); ++ci) {
        const auto& c = im.contacts[static_cast<size_t>(ci)];
        if (!c.touching) continue;
        PairKey key = im.KeyOf(c.a, c.b);
        if (im.touching.Contains(key)) {
            still.entries().push_back({key, {c.a, c.b}});
        } else if (!pending({c.a, c.b})) {
            record(events, Impl::EventKind::CollisionEnter, key, {c.a, c.b}, ci);
        }
    }
    im.touching.swap(still);
}

void PhysicsStep::DeliverEvents(Impl& im) {
    auto& events = im.events;
    // Nothing below may hold a reference into the registry across a moment.
    auto& refA = im.refA;
    auto& refB = im.refB;
    refA.clear();
    refB.clear();
    for (auto& e : events) {
        refA.emplace_back(im.proxies[e.a].collider);
        refB.emplace_back(im.proxies[e.b].collider);
    }
    std::vector<Ref<Behaviour>>& targets = im.targets;
    // r and o are entries of refA and refB, which nothing changes during the delivery (a step cannot
    // start inside it); they are alive when this is called.
    auto deliverSide = [&](const Ref<Collider>& r, const Ref<Collider>& o, auto&& call) {
        Collider& receiver = *r.get();
        // The receiver's object, then its body's object when that is another one (the body as registered).
        SceneObject* objects[2] = {&receiver.sceneObject(), nullptr};
        int32_t slot = receiver.proxy_ >= 0 ? im.proxies[static_cast<size_t>(receiver.proxy_)].body : -1;
        if (RigidBody* rb = slot >= 0 ? im.bodies[static_cast<size_t>(slot)].rb : nullptr; rb && &rb->sceneObject() != objects[0])
            objects[1] = &rb->sceneObject();
        Ref<SceneObject> second(objects[1]);
        for (int k = 0; k < 2; ++k) {
            if (k == 1 && !second) break;
            targets.clear();
            for (auto& c : objects[k]->components())
                if (Behaviour* b = c->asBehaviour(); b && b->isActiveAndEnabled()) targets.emplace_back(b);
            for (auto& b : targets)
                if (b && r && o) call(*b.get());
        }
        targets.clear();
    };
    auto usable = [&](size_t i, const Impl::Event& e) {
        const Ref<Collider>& a = refA[i];
        const Ref<Collider>& b = refB[i];
        if (!a || !b) return false;
        // Still the same registrations (a collider registered again has a new sequence number).
        if (a->proxy_ < 0 || b->proxy_ < 0 || !(im.KeyOf(uint32_t(a->proxy_), uint32_t(b->proxy_)) == e.key)) return false;
        if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return false;
        if (DestroyPending(*a) || DestroyPending(*b)) return false;
        if (a->transform().parent() != e.parentA || b->transform().parent() != e.parentB) return false;
        return true;
    };
    auto proxiesOf = [&](size_t i) { return ProxyPair{static_cast<uint32_t>(refA[i]->proxy_), static_cast<uint32_t>(refB[i]->proxy_)}; };
    for (size_t i = 0; i < events.size(); ++i) {
        const Impl::Event e = events[i];
        switch (e.kind) {
            case Impl::EventKind::TriggerEnter: {
                if (!usable(i, e) || im.triggerPairs.Contains(e.key)) break;
                im.triggerPairs.Insert(e.key, proxiesOf(i));
                Collider& a = *refA[i].get();
                Collider& b = *refB[i].get();
                deliverSide(refA[i], refB[i], [&](Behaviour& x) { x.DeliverTriggerEnter(b); });
                if (refA[i] && refB[i]) deliverSide(refB[i], refA[i], [&](Behaviour& x) { x.DeliverTriggerEnter(a); });
                break;
            }
            case Impl::EventKind::TriggerStay: {
                if (!usable(i, e) || !im.triggerPairs.Contains(e.key)) break;
                Collider& a = *refA[i].get();
                Collider& b = *refB[i].get();
                deliverSide(refA[i], refB[i], [&](Behaviour& x) { x.DeliverTriggerStay(b); });
                if (refA[i] && refB[i]) deliverSide(refB[i], refA[i], [&](Behaviour& x) { x.DeliverTriggerStay(a); });
                break;
            }
            case Impl::EventKind::TriggerExit: {
                // Delivered once: a removal during this delivery may already have sent it.
                if (!refA[i] || !refB[i] || !im.triggerPairs.Erase(e.key)) break;
                Collider& a = *refA[i].get();
                Collider& b = *refB[i].get();
                deliverSide(refA[i], refB[i], [&](Behaviour& x) { x.DeliverTriggerExit(b); });
                if (refA[i] && refB[i]) deliverSide(refB[i], refA[i], [&](Behaviour& x) { x.DeliverTriggerExit(a); });
                break;
            }
            case Impl::EventKind::CollisionEnter: {
                if (!usable(i, e)) break;
                const auto& c = im.contacts[static_cast<size_t>(e.contact)];  // contacts stay put until the next step
                im.touching.Insert(e.key, proxiesOf(i));
                Impl::Body& A = im.BodyRef(c.bodyA);
                Impl::Body& B = im.BodyRef(c.bodyB);
                Vector3 vA = c.bodyA >= 0 ? A.v0 : Vector3{}, vB = c.bodyB >= 0 ? B.v0 : Vector3{};
                auto build = [&](bool forA) {
                    Collision col;
                    Collider& other = forA ? *refB[i] : *refA[i];
                    col.otherCollider = Ref<Collider>(&other);
                    col.otherRigidBody = Ref<RigidBody>(other.attachedRigidBody());
                    col.normal = forA ? -c.manifold.normal : c.manifold.normal;
                    col.relativeVelocity = forA ? vA - vB : vB - vA;
                    for (int k = 0; k < c.manifold.count; ++k) col.contacts.push_back({c.manifold.points[k], col.normal, c.manifold.separations[k]});
                    return col;
                };
                Collision forA = build(true);
                deliverSide(refA[i], refB[i], [&](Behaviour& b) { b.DeliverCollisionEnter(forA); });
                if (refA[i] && refB[i]) {
                    Collision forB = build(false);
                    deliverSide(refB[i], refA[i], [&](Behaviour& b) { b.DeliverCollisionEnter(forB); });
                }
                break;
            }
        }
    }
    refA.clear();
    refB.clear();
}

void PhysicsStep::DeliverRemovalExits(Collider& c, const std::vector<Ref<Collider>>& partners) {
    // The collider is leaving while inside: its partners hear of it now. Its own object hears of it too when
    // only the collider went (the object stays active); a deactivated object is past its moments.
    Ref<Collider> self(&c);
    bool selfSide = c.sceneObject().activeInHierarchy();
    auto deliverTo = [](SceneObject& obj, Collider& other, const Ref<Collider>& receiver) {
        std::vector<Ref<Behaviour>> targets;
        for (auto& comp : obj.components())
            if (Behaviour* b = comp->asBehaviour(); b && comp->IsAlive()) targets.emplace_back(b);
        for (auto& b : targets)
            if (b && receiver) b->DeliverTriggerExit(other);
    };
    for (auto& other : partners) {
        if (!other || !self) continue;
        auto sides = [&](Collider& receiver, Collider& partner) {
            Ref<Collider> r(&receiver);
            SceneObject& own = receiver.sceneObject();
            deliverTo(own, partner, r);
            if (RigidBody* rb = r ? receiver.attachedRigidBody() : nullptr; rb && &rb->sceneObject() != &own) deliverTo(rb->sceneObject(), partner, r);
        };
        sides(*other, *self);
        if (selfSide && self && other) sides(*self, *other);
    }
}

}  // namespace Vorland::Engine
