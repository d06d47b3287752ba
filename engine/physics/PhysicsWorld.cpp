// PhysicsWorld: the registry of colliders and bodies, the step as a list of stages (PhysicsStep.hpp),
// the delivery of its contact events after it, and the queries.
#include "engine/physics/PhysicsWorld.hpp"
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"
#include "engine/core/FrameStages.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsStep.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

namespace {

// Keeps the colliders and bodies taking part in physics, steps them, and answers ray and sphere
// queries about them. Registration and transform changes do no geometry: they mark a proxy dirty
// and queue its index, and Flush, run first by a step and by a query that passes its argument
// checks, works the queue off through Resolve, Rebind and Pose. A resolved proxy sits in one
// place, its body's list or one of the two static grids. Proxy slots are reused, so the order of
// results rests on the ever-growing seq, not on the index. Step records its contact events first
// and lets game code run only afterwards.
bool LayerInMask(int layer, int32_t mask) {
    // Such a layer has no bit in the mask, so only the all-ones mask lets it through; shifting a
    // 32-bit value by 32 or more, or by a negative count, would be undefined.
    if (layer < 0 || layer > 31) return mask == -1;
    // The unsigned cast keeps bit 31 usable. With mask 5 (bits 0 and 2), layer 2 gives 5 >> 2 = 1
    // and passes, while layer 1 gives 2, whose low bit is 0.
    return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

void CheckLayer(int layer, const char* param) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException(param, std::to_string(layer), "Layers are numbered 0 to 31.");
}

}  // namespace

PhysicsWorld::PhysicsWorld(StageHost& stages) : impl_(std::make_unique<Impl>()), stages_(stages) {
    // The callback captures this, so the destructor has to take the stage out again. The step
    // length is read at each call, not once here.
    stageId_ = stages_.AddStage(FrameStage::PhysicsSimulate, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld* PhysicsWorld::OfRunningHost() {
    LifecycleHost* host = LifecycleHost::TryCurrent();
    return host ? host->services().TryGet<PhysicsWorld>() : nullptr;
}

PhysicsWorld::~PhysicsWorld() {
    stages_.RemoveStage(stageId_);
    // Colliders still registered (only possible when objects outlive the scenes) forget this world.
    for (auto& p : impl_->proxies)
        if (p.collider) p.collider->proxy_ = -1;
    // With the slot at -1, a later RemoveBody on this body returns at once instead of indexing a
    // world that is gone.
    for (auto& b : impl_->bodies)
        if (b.rb) b.rb->slot_ = -1;
    for (auto& [t, list] : impl_->watch) t->setObserver(nullptr);
}

// ------------------------------------------------------------------ registry

void PhysicsWorld::OnTransformChanged(Transform& t) {
    // While this flag is set, pose changes queue nothing. Step's guard clears it on the way out,
    // even when a stage throws.
    if (impl_->writingPoses) return;
    auto it = impl_->watch.find(&t);
    if (it == impl_->watch.end()) return;
    // One transform can carry several colliders, hence a list. The dirty flag keeps an index from
    // being queued again on repeated moves before the next flush.
    for (uint32_t idx : it->second) {
        auto& p = impl_->proxies[idx];
        if (!p.dirty) {
            p.dirty = true;
            impl_->dirty.push_back(idx);
        }
    }
}

void PhysicsWorld::MarkShapeChanged(Collider& c) {
    if (c.proxy_ < 0) return;
    auto& p = impl_->proxies[static_cast<size_t>(c.proxy_)];
    p.rebind = true;  // also how a body that came announces itself to the colliders beneath it
    if (!p.dirty) {
        p.dirty = true;
        impl_->dirty.push_back(static_cast<uint32_t>(c.proxy_));
    }
}

UniformGrid& PhysicsWorld::GridOf(uint32_t proxy) { return impl_->proxies[proxy].trigger ? staticTriggerGrid_ : staticGrid_; }

// Re-reads which body a collider belongs to and, for a static one, its pose and whether it is a
// trigger; keeps the grids in step.
void PhysicsWorld::Resolve(uint32_t idx) {
    auto& im = *impl_;
    auto& p = im.proxies[idx];
    p.dirty = false;
    const uint64_t hierarchy = Transform::hierarchyVersion();
    // The body lookup is repeated only when it was asked for or when the hierarchy version has
    // moved on since the last one; a plain move of a static collider skips it.
    if (p.rebind || p.boundAt != hierarchy) {
        p.rebind = false;
        p.boundAt = hierarchy;
        Rebind(idx);
    }
    // A body's colliders are posed by every step (PrepareBodies) and every query itself.
    if (p.body < 0) Pose(idx);
}

void PhysicsWorld::Rebind(uint32_t idx) {
    auto& im = *impl_;
    auto& p = im.proxies[idx];
    RigidBody* rb = p.collider->attachedRigidBody();
    // A body that is not registered has slot -1, so its colliders count as static.
    int32_t body = rb ? rb->slot_ : -1;
    if (body != p.body) {
        if (p.body >= 0) {
            auto& list = im.bodies[static_cast<size_t>(p.body)].proxies;
            list.erase(std::remove(list.begin(), list.end(), idx), list.end());
        }
        // A proxy that leaves its body for none is not binned here: Resolve sees the negative
        // index and calls Pose, which inserts it.
        p.body = body;
        if (body >= 0) {
            // A collider that was just added gets here without ever having been binned, so Remove
            // has to accept an absent index.
            GridOf(idx).Remove(idx);
            auto& list = im.bodies[static_cast<size_t>(body)].proxies;
            // Kept in registration order, for a deterministic step.
            auto pos = std::lower_bound(list.begin(), list.end(), idx,
                                        [&](uint32_t x, uint32_t y) { return im.proxies[x].seq < im.proxies[y].seq; });
            // Example: proxy 0 is freed and reused with seq 3 while proxy 1 has seq 2, so the list
            // reads 1, 0.
            list.insert(pos, idx);
        }
    }
}

void PhysicsWorld::Pose(uint32_t idx) {
    auto& im = *impl_;
    auto& p = im.proxies[idx];
    // Computed before any grid is touched: if this throws, the proxy keeps its old place there.
    p.shape = p.collider->ComputeWorldShape();
    p.box = p.shape.ComputeBounds();
    if (p.trigger != p.collider->isTrigger) {
        // GridOf goes by the stored flag, so the old entry must go before the flag changes;
        // afterwards the lookup would point at the other grid.
        GridOf(idx).Remove(idx);
        p.trigger = p.collider->isTrigger;
    }
    GridOf(idx).Insert(idx, p.box);
    // This box only grows here and does not shrink when a collider leaves. RaycastAll uses it to
    // bound endless rays, where too large a box costs time but loses no hit.
    if (im.haveStaticUnion) im.staticUnion.Encapsulate(p.box);
    else im.staticUnion = p.box, im.haveStaticUnion = true;
}

void PhysicsWorld::Flush() {
    auto& im = *impl_;
    // Resolving reads transforms only, so the list cannot grow while it is worked off. A shape that cannot
    // be posed (bad designer data) throws; the rest of the list is kept for the next flush.
    // Both lists keep their storage, so a flush allocates nothing once warm.
    auto& work = im.flushWork;
    // The work list is empty on entry, since both ways out clear it, so the swap leaves an empty
    // queue behind.
    work.swap(im.dirty);
    for (size_t i = 0; i < work.size(); ++i) {
        uint32_t idx = work[i];
        // Entries can be stale: the collider was removed, or its slot was freed and reused and is
        // now queued twice. The first visit clears the dirty flag, so the second is skipped.
        if (idx >= im.proxies.size() || !im.proxies[idx].collider || !im.proxies[idx].dirty) continue;
        try {
            Resolve(idx);
        } catch (...) {
            im.proxies[idx].dirty = false;
            // If the list is 4, 7, 9 and 7 throws, 9 goes back into the queue. Its dirty flag is
            // still set, so no later change would queue it again if it were dropped here.
            im.dirty.insert(im.dirty.end(), work.begin() + static_cast<std::ptrdiff_t>(i) + 1, work.end());
            work.clear();
            throw;
        }
    }
    work.clear();
}

void PhysicsWorld::AddCollider(Collider& c) {
    // Registering twice does nothing, so a collider holds at most one proxy.
    if (c.proxy_ >= 0) return;
    auto& im = *impl_;
    (void)c.ComputeWorldShape();  // a shape that cannot be posed is refused here, before it registers
    uint32_t idx;
    if (!im.freeProxies.empty()) {
        idx = im.freeProxies.back();
        im.freeProxies.pop_back();
    } else {
        idx = static_cast<uint32_t>(im.proxies.size());
        im.proxies.emplace_back();
    }
    // Taken only after emplace_back, which may move the whole array.
    auto& p = im.proxies[idx];
    p = {};
    p.collider = &c;
    p.seq = ++im.nextSeq;
    c.proxy_ = static_cast<int32_t>(idx);
    Transform* t = &c.transform();
    im.watch[t].push_back(idx);
    t->setObserver(this);
    // Posed at the next step or query, so that fields set right after AddComponent count.
    p.dirty = true;
    im.dirty.push_back(idx);
}

void PhysicsWorld::UnlinkProxy(uint32_t idx) {
    auto& im = *impl_;
    auto& p = im.proxies[idx];
    if (p.body >= 0) {
        auto& list = im.bodies[static_cast<size_t>(p.body)].proxies;
        list.erase(std::remove(list.begin(), list.end(), idx), list.end());
    } else {
        GridOf(idx).Remove(idx);
    }
}

void PhysicsWorld::FreeProxy(Collider& c, uint32_t idx) {
    auto& im = *impl_;
    im.proxies[idx] = {};
    im.freeProxies.push_back(idx);
    c.proxy_ = -1;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.proxy_ < 0) return;
    auto& im = *impl_;
    const uint32_t idx = static_cast<uint32_t>(c.proxy_);
    // Must come before FreeProxy, which wipes the body index and trigger flag that say where the
    // proxy sits.
    UnlinkProxy(idx);
    Transform* t = &c.transform();
    if (auto it = im.watch.find(t); it != im.watch.end()) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), idx), v.end());
        if (v.empty()) {
            im.watch.erase(it);
            if (t->observer() == this) t->setObserver(nullptr);
        }
    }
    // Pairs this collider was part of end here; the trigger pairs get their exit below.
    std::vector<Ref<Collider>> exits;
    // The partners are collected while their proxies can still be looked up, and held as Ref
    // because the exit moments run game code.
    im.triggerPairs.EraseProxy(idx, [&](uint32_t other) { exits.emplace_back(im.proxies[other].collider); });
    im.touching.EraseProxy(idx, [](uint32_t) {});
    // Freed before any exit is delivered, so game code finds this collider already unregistered,
    // and a nested removal returns at the top.
    FreeProxy(c, idx);
    if (exits.empty() || !c.IsAlive()) return;
    PhysicsStep::DeliverRemovalExits(c, exits);
}

void PhysicsWorld::Forget(Collider& c) {
    if (c.proxy_ < 0) return;
    auto& im = *impl_;
    const uint32_t idx = static_cast<uint32_t>(c.proxy_);
    UnlinkProxy(idx);
    // The transform must not be touched here, not even to use it as the key, so the whole map is
    // searched for the index.
    for (auto it = im.watch.begin(); it != im.watch.end();) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), idx), v.end());
        it = v.empty() ? im.watch.erase(it) : std::next(it);
    }
    im.triggerPairs.EraseProxy(idx, [](uint32_t) {});
    im.touching.EraseProxy(idx, [](uint32_t) {});
    FreeProxy(c, idx);
}

void PhysicsWorld::AddBody(RigidBody& b) {
    if (b.slot_ >= 0) return;
    auto& im = *impl_;
    uint32_t slot;
    if (!im.freeBodies.empty()) {
        slot = im.freeBodies.back();
        im.freeBodies.pop_back();
    } else {
        slot = static_cast<uint32_t>(im.bodies.size());
        im.bodies.emplace_back();
    }
    im.bodies[slot] = {};
    im.bodies[slot].rb = &b;
    b.slot_ = static_cast<int32_t>(slot);
    // Colliders at and below the body may belong to it now.
    for (Collider* c : b.sceneObject().GetComponentsInChildren<Collider>(false)) MarkShapeChanged(*c);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
    if (b.slot_ < 0) return;
    auto& im = *impl_;
    const uint32_t slot = static_cast<uint32_t>(b.slot_);
    for (uint32_t idx : im.bodies[slot].proxies) {
        auto& p = im.proxies[idx];
        // A stale index would tie the collider to whichever body takes this slot next.
        p.body = -1;  // neither in a body nor in the grid until it is resolved again
        p.rebind = true;
        if (!p.dirty) {
            p.dirty = true;
            im.dirty.push_back(idx);
        }
    }
    // Only after the loop above, which still reads the slot's proxy list.
    im.bodies[slot] = {};
    im.freeBodies.push_back(slot);
    b.slot_ = -1;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    CheckLayer(layer1, "layer1");
    CheckLayer(layer2, "layer2");
    // Both rows are written so the table stays symmetric and a reader needs just one of them.
    // Ignoring layers 3 and 5 sets bit 5 in row 3 and bit 3 in row 5.
    auto set = [&](int a, int b) {
        if (ignore) impl_->ignoreLayers[a] |= 1u << b;
        else impl_->ignoreLayers[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    CheckLayer(layer1, "layer1");
    CheckLayer(layer2, "layer2");
    return (impl_->ignoreLayers[layer1] >> layer2) & 1u;
}

void PhysicsWorld::setStaticCellSize(float size) {
    staticGrid_.Reset(size);
    staticTriggerGrid_.Reset(size);
    auto& im = *impl_;
    // Dirty proxies are left out because their box is out of date; the next flush poses and
    // inserts them. Those of bodies do not belong in a grid.
    for (uint32_t i = 0; i < im.proxies.size(); ++i)
        if (im.proxies[i].collider && im.proxies[i].body < 0 && !im.proxies[i].dirty) GridOf(i).Insert(i, im.proxies[i].box);
}

// ------------------------------------------------------------------ step

void PhysicsWorld::Step(float dt) {
    auto& im = *impl_;
    // Thrown before the guard exists, so the outer step's flag stays set.
    if (im.stepping) throw InvalidOperationException("PhysicsWorld: a physics step cannot start inside a contact moment.");
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    im.stepping = true;
    struct Guard {
        Impl& im;
        ~Guard() { im.stepping = false; im.writingPoses = false; }
    } guard{im};
    Simulate(dt);
    // Game code runs from here on: the contact moments, in the order the step recorded them.
    PhysicsStep::DeliverEvents(im);
}

void PhysicsWorld::Simulate(float dt) {
    // Must come first: the stages work from the body lists and grids that this brings up to date.
    Flush();
    stats_ = {};
    stats_.staticColliders = staticGrid_.size() + staticTriggerGrid_.size();
    // The iteration count is held to 1 to 100: a setting of 0 runs as 1, and 500 as 100.
    StepContext s{*impl_, staticGrid_, staticTriggerGrid_, stats_, dt, gravity, std::clamp(solverIterations, 1, 100)};
    PhysicsStep::PrepareBodies(s);
    if (s.dynamicBodies > 0) {
        PhysicsStep::GatherPairs(s, true);
        PhysicsStep::FindContacts(s);
        PhysicsStep::Solve(s);
    } else {
        impl_->contacts.clear();  // kinematic and static colliders never collide with each other
    }
    PhysicsStep::Integrate(s);
    // Pairs are gathered a second time because Integrate has moved the bodies since the solid
    // pass.
    PhysicsStep::GatherPairs(s, false);
    PhysicsStep::FindTriggerOverlaps(s);
    PhysicsStep::RecordEvents(s);
}

// ------------------------------------------------------------------ queries

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, bool hitTriggers) {
    // Collects and sorts all hits to return the nearest, so it costs as much as RaycastAll. On a
    // miss, hit is left untouched.
    auto all = RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    float len = direction.magnitude();
    // An infinite maxDistance is allowed, a NaN or negative one is not. The direction need not be
    // unit length, but one of almost no length gives no hits.
    if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(origin.sqrMagnitude()) || !(maxDistance >= 0)) return out;
    Vector3 dir = direction / len;
    auto& im = *impl_;
    Flush();
    std::vector<std::pair<uint64_t, RaycastHit>> hits;
    auto test = [&](uint32_t idx, const WorldShape& shape) {
        Collider& c = *im.proxies[idx].collider;
        // Tests the collider's current flag, which may differ from the one it was binned by; that
        // is why both grids are searched whatever hitTriggers says.
        if (!hitTriggers && c.isTrigger) return;
        if (!LayerInMask(c.sceneObject().layer(), layerMask)) return;
        float t;
        Vector3 n;
        if (!RaycastShape(shape, origin, dir, maxDistance, t, n)) return;
        if (!(t >= 0 && t <= maxDistance)) return;  // a shape with a non-finite pose gives NaN: no hit
        RaycastHit h;
        h.point = origin + dir * t;
        h.normal = n;
        h.distance = t;
        h.collider = &c;
        hits.push_back({im.proxies[idx].seq, h});
    };
    // Static colliders: the grid, over the ray's part inside the box around every static collider.
    if (staticGrid_.size() + staticTriggerGrid_.size() > 0 && im.haveStaticUnion) {
        float reach = maxDistance;
        if (!std::isfinite(reach)) {
            Bounds u = im.staticUnion;
            // No point of the box is farther away than its centre plus its half diagonal. From 10
            // units away with extents (3, 4, 0), the reach is 10 + 5 = 15.
            reach = Vector3::Distance(origin, u.center) + u.extents.magnitude();
        }
        Vector3 end = origin + dir * reach;
        Bounds seg = Bounds::FromMinMax(Vector3::Min(origin, end), Vector3::Max(origin, end));
        staticGrid_.Query(seg, [&](uint32_t idx) { test(idx, im.proxies[idx].shape); });
        staticTriggerGrid_.Query(seg, [&](uint32_t idx) { test(idx, im.proxies[idx].shape); });
    }
    for (auto& b : im.bodies) {
        if (!b.rb) continue;
        // Shapes are computed afresh, since a body's transform may have moved after the last step.
        for (uint32_t idx : b.proxies) test(idx, im.proxies[idx].collider->ComputeWorldShape());
    }
    // Nearest first; equal distances fall back to registration order, so the result does not
    // depend on how the grid is walked.
    std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) { return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first < y.first; });
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int32_t layerMask, bool hitTriggers) {
    std::vector<Collider*> out;
    // A radius of 0 is accepted and tests a single point.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.sqrMagnitude())) return out;
    auto& im = *impl_;
    Flush();
    WorldShape probe;
    probe.type = ShapeType::Sphere;
    probe.center = center;
    probe.radius = radius;
    std::vector<std::pair<uint64_t, Collider*>> found;
    auto test = [&](uint32_t idx, const WorldShape& shape) {
        Collider& c = *im.proxies[idx].collider;
        if (!hitTriggers && c.isTrigger) return;
        if (!LayerInMask(c.sceneObject().layer(), layerMask)) return;
        Manifold m;
        // With margin 0, shapes that just touch count as overlapping, because only a separation
        // above the margin is rejected.
        if (Collide(probe, shape, 0.0f, m)) found.push_back({im.proxies[idx].seq, &c});
    };
    staticGrid_.Query(probe.ComputeBounds(), [&](uint32_t idx) { test(idx, im.proxies[idx].shape); });
    staticTriggerGrid_.Query(probe.ComputeBounds(), [&](uint32_t idx) { test(idx, im.proxies[idx].shape); });
    for (auto& b : im.bodies) {
        if (!b.rb) continue;
        for (uint32_t idx : b.proxies) test(idx, im.proxies[idx].collider->ComputeWorldShape());
    }
    // Pairs compare by seq first, and seq differs between colliders, so the result is in
    // registration order and never depends on addresses.
    std::sort(found.begin(), found.end());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace Vorland::Engine
