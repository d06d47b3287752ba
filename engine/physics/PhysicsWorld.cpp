// PhysicsWorld: registry, the step (bodies, broad phase, speculative contacts, impulse solver, integration),
// trigger and collision bookkeeping, contact delivery, and the queries.
#include "engine/physics/PhysicsWorld.hpp"
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <fmt/format.h>
#include "engine/app/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Mat3.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/ShapeQueries.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

namespace {

constexpr float kLinearSlop = 0.005f;     // penetration left alone, so resting contacts stay touching
constexpr float kBaumgarte = 0.2f;        // share of the penetration corrected per step
constexpr float kSpeculativeExtra = 0.02f;
constexpr float kBounceThreshold = 1.0f;  // m/s of approach below which contacts do not bounce
constexpr float kMinMass = 1e-7f;
// Rolling resistance, metres: the angular impulse a contact may take out of the relative spin is this times
// its normal impulse. Without it spheres and capsules roll on for ever; with it pickups come to rest.
constexpr float kRollingResistance = 0.01f;

// Colliders of the pair in registration order.
struct PairKey {
    uint64_t lo, hi;
    bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const PairKey& o) const = default;
};

bool LayerInMask(int layer, int32_t mask) {
    if (layer < 0 || layer > 31) return mask == -1;
    return (static_cast<uint32_t>(mask) >> layer) & 1u;
}

void CheckLayer(int layer, const char* param) {
    if (layer < 0 || layer > 31) throw ArgumentOutOfRangeException(param, std::to_string(layer), "Layers are numbered 0 to 31.");
}

// Destroy requested for the collider, its object or an ancestor: the collider is on its way out.
bool DestroyPending(const Collider& c) {
    if (c.IsDestroyPending()) return true;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (t->sceneObject().IsDestroyPending()) return true;
    return false;
}

Quaternion Integrate(Quaternion q, Vector3 w, float dt) {
    Quaternion spin{w.x, w.y, w.z, 0.0f};
    Quaternion d = spin * q;
    float h = 0.5f * dt;
    return Quaternion{q.x + d.x * h, q.y + d.y * h, q.z + d.z * h, q.w + d.w * h}.normalized();
}

Vector3 Mul(Vector3 a, Vector3 b) { return Vector3::Scale(a, b); }

}  // namespace

struct PhysicsWorld::Impl {
    struct Proxy {
        Collider* collider = nullptr;  // nullptr: free slot
        uint64_t seq = 0;
        int32_t body = -1;  // slot in bodies, -1: static
        WorldShape shape;
        Bounds box;
        bool dirty = false;
    };
    struct Body {
        RigidBody* rb = nullptr;  // nullptr: free slot
        std::vector<uint32_t> proxies;
        // Per-step state.
        bool dynamic = false;
        Vector3 pos, v, w, v0;
        Quaternion rot;
        Vector3 invMass;
        Mat3 invInertia;
    };
    struct Point {
        Vector3 rA, rB;
        float sep = 0, normalMass = 0, tangentMass[2]{}, bias = 0, pn = 0, pt[2]{};
    };
    struct Contact {
        uint32_t a, b;  // proxies, a registered first
        int32_t bodyA, bodyB;
        Manifold manifold;
        Vector3 t1, t2;
        float friction = 0, restitution = 0;
        Point pts[Manifold::kMaxPoints];
        Vector3 rolling;  // accumulated angular impulse of the rolling resistance
        bool touching = false;
    };
    enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Event {
        EventKind kind;
        PairKey key;
        uint32_t a, b;
        Transform* parentA;
        Transform* parentB;
        int contact = -1;  // index in contacts for collision entries
    };
    struct TriggerPair {
        uint32_t a, b;
    };

    std::vector<Proxy> proxies;
    std::vector<uint32_t> freeProxies;
    std::vector<Body> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<uint32_t> dirty;
    std::unordered_map<Transform*, std::vector<uint32_t>> watch;
    uint64_t nextSeq = 0;
    uint32_t ignoreLayers[32]{};
    bool writingPoses = false;
    bool stepping = false;
    // Trigger pairs inside each other, and solid pairs touching, as of the last delivery.
    std::map<PairKey, TriggerPair> triggerPairs;
    std::map<PairKey, TriggerPair> touching;
    // Scratch.
    std::vector<uint32_t> bodyProxies;
    std::vector<std::pair<PairKey, TriggerPair>> candidates;
    std::vector<Contact> contacts;
    Bounds staticUnion;  // grows with every static insertion (never shrinks): bounds infinite rays
    bool haveStaticUnion = false;
    Body staticBody;
    // Scratch kept between steps so a step allocates nothing once warm (a step is never re-entered).
    std::vector<Ref<Behaviour>> targets;
    std::vector<std::pair<float, uint32_t>> sweep;
    std::vector<Event> events, stays, exits;
    std::vector<std::pair<PairKey, TriggerPair>> overlapping;
    std::vector<Ref<Collider>> refA, refB;

    bool Ignored(const Collider& a, const Collider& b) const {
        int la = a.sceneObject().layer(), lb = b.sceneObject().layer();
        if (la < 0 || la > 31 || lb < 0 || lb > 31) return false;
        return (ignoreLayers[la] >> lb) & 1u;
    }
    PairKey KeyOf(uint32_t x, uint32_t y) const {
        uint64_t sx = proxies[x].seq, sy = proxies[y].seq;
        return sx < sy ? PairKey{sx, sy} : PairKey{sy, sx};
    }
    TriggerPair Ordered(uint32_t x, uint32_t y) const { return proxies[x].seq < proxies[y].seq ? TriggerPair{x, y} : TriggerPair{y, x}; }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    stageId_ = Runtime::Current().AddStage(FrameStage::PhysicsSimulate, [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
    if (Runtime* rt = Runtime::TryCurrent()) rt->RemoveStage(stageId_);
    // Colliders still registered (only possible when objects outlive the scenes) forget this world.
    for (auto& p : impl_->proxies)
        if (p.collider) p.collider->proxy_ = -1;
    for (auto& b : impl_->bodies)
        if (b.rb) b.rb->slot_ = -1;
    for (auto& [t, list] : impl_->watch) t->setObserver(nullptr);
}

// ------------------------------------------------------------------ registry

void PhysicsWorld::OnTransformChanged(Transform& t) {
    if (impl_->writingPoses) return;
    auto it = impl_->watch.find(&t);
    if (it == impl_->watch.end()) return;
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
    if (!p.dirty) {
        p.dirty = true;
        impl_->dirty.push_back(static_cast<uint32_t>(c.proxy_));
    }
}

// Re-reads which body a collider belongs to and, for a static one, its pose; keeps the grid in step.
void PhysicsWorld::Resolve(uint32_t idx) {
    auto& im = *impl_;
    auto& grid = staticGrid_;
    auto& p = im.proxies[idx];
    p.dirty = false;
    RigidBody* rb = p.collider->attachedRigidBody();
    int32_t body = rb ? rb->slot_ : -1;
    if (body != p.body) {
        if (p.body >= 0) {
            auto& list = im.bodies[static_cast<size_t>(p.body)].proxies;
            list.erase(std::remove(list.begin(), list.end(), idx), list.end());
        }
        p.body = body;
        if (body >= 0) {
            grid.Remove(idx);
            auto& list = im.bodies[static_cast<size_t>(body)].proxies;
            // Kept in registration order, for a deterministic step.
            auto pos = std::lower_bound(list.begin(), list.end(), idx,
                                        [&](uint32_t x, uint32_t y) { return im.proxies[x].seq < im.proxies[y].seq; });
            list.insert(pos, idx);
        }
    }
    p.shape = p.collider->ComputeWorldShape();
    p.box = p.shape.ComputeBounds();
    if (p.body < 0) {
        grid.Insert(idx, p.box);
        if (im.haveStaticUnion) im.staticUnion.Encapsulate(p.box);
        else im.staticUnion = p.box, im.haveStaticUnion = true;
    }
}

void PhysicsWorld::Flush() {
    auto& im = *impl_;
    // Resolving reads transforms only, so the list cannot grow while it is worked off. A shape that cannot
    // be posed (bad designer data) throws; the rest of the list is kept for the next flush.
    std::vector<uint32_t> work;
    work.swap(im.dirty);
    for (size_t i = 0; i < work.size(); ++i) {
        uint32_t idx = work[i];
        if (idx >= im.proxies.size() || !im.proxies[idx].collider || !im.proxies[idx].dirty) continue;
        try {
            Resolve(idx);
        } catch (...) {
            im.proxies[idx].dirty = false;
            im.dirty.insert(im.dirty.end(), work.begin() + static_cast<std::ptrdiff_t>(i) + 1, work.end());
            throw;
        }
    }
}

void PhysicsWorld::AddCollider(Collider& c) {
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
        staticGrid_.Remove(idx);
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
    for (auto it = im.triggerPairs.begin(); it != im.triggerPairs.end();) {
        if (it->second.a == idx || it->second.b == idx) {
            uint32_t other = it->second.a == idx ? it->second.b : it->second.a;
            exits.emplace_back(im.proxies[other].collider);
            it = im.triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = im.touching.begin(); it != im.touching.end();)
        it = (it->second.a == idx || it->second.b == idx) ? im.touching.erase(it) : std::next(it);
    FreeProxy(c, idx);

    if (exits.empty() || !c.IsAlive()) return;
    // The collider is leaving while inside: its partners hear of it now. Its own object hears of it too when
    // only the collider went (the object stays active); a deactivated object is past its moments.
    Ref<Collider> self(&c);
    bool selfSide = c.sceneObject().activeInHierarchy();
    auto deliverTo = [](SceneObject& obj, Collider& other, const Ref<Collider>& receiver) {
        std::vector<Ref<Behaviour>> targets;
        for (auto* b : obj.GetComponents<Behaviour>()) targets.emplace_back(b);
        for (auto& b : targets)
            if (b && receiver) b->DeliverTriggerExit(other);
    };
    for (auto& other : exits) {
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

void PhysicsWorld::Forget(Collider& c) {
    if (c.proxy_ < 0) return;
    auto& im = *impl_;
    const uint32_t idx = static_cast<uint32_t>(c.proxy_);
    UnlinkProxy(idx);
    for (auto it = im.watch.begin(); it != im.watch.end();) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), idx), v.end());
        it = v.empty() ? im.watch.erase(it) : std::next(it);
    }
    for (auto* pairs : {&im.triggerPairs, &im.touching})
        for (auto it = pairs->begin(); it != pairs->end();)
            it = (it->second.a == idx || it->second.b == idx) ? pairs->erase(it) : std::next(it);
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
        p.body = -1;  // neither in a body nor in the grid until it is resolved again
        if (!p.dirty) {
            p.dirty = true;
            im.dirty.push_back(idx);
        }
    }
    im.bodies[slot] = {};
    im.freeBodies.push_back(slot);
    b.slot_ = -1;
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    CheckLayer(layer1, "layer1");
    CheckLayer(layer2, "layer2");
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
    auto& im = *impl_;
    for (uint32_t i = 0; i < im.proxies.size(); ++i)
        if (im.proxies[i].collider && im.proxies[i].body < 0 && !im.proxies[i].dirty) staticGrid_.Insert(i, im.proxies[i].box);
}

// ------------------------------------------------------------------ step

void PhysicsWorld::PrepareBody(size_t slot, float dt) {
    auto& im = *impl_;
    auto& b = im.bodies[slot];
    RigidBody& rb = *b.rb;
    const Transform& t = rb.transform();
    b.pos = t.position();
    b.rot = t.rotation();
    b.dynamic = !rb.isKinematic;
    if (!b.dynamic) {
        b.invMass = {};
        b.invInertia = {};
        b.v = rb.hasTargetPosition_ ? (rb.targetPosition_ - b.pos) / dt : Vector3{};
        b.w = {};
        if (rb.hasTargetRotation_) {
            Quaternion dq = rb.targetRotation_ * Quaternion::Inverse(b.rot);
            if (dq.w < 0) dq = {-dq.x, -dq.y, -dq.z, -dq.w};
            b.w = Vector3{dq.x, dq.y, dq.z} * (2.0f / dt);
        }
        b.v0 = b.v;
        return;
    }
    float m = rb.mass;
    if (!(m > 0) || !std::isfinite(m)) {
        if (!rb.warnedMass_) {
            rb.warnedMass_ = true;
            Log::Warning(fmt::format("RigidBody: the mass of {} must be positive and finite ({}); using {}.", rb.sceneObject().name(), m, kMinMass));
        }
        m = kMinMass;
    }
    m = std::max(m, kMinMass);
    Vector3 v = rb.velocity, w = rb.angularVelocity;
    if (!std::isfinite(v.sqrMagnitude())) v = {};
    if (!std::isfinite(w.sqrMagnitude())) w = {};
    Vector3 accel = rb.pendingAcceleration_ + rb.pendingForce_ / m;
    if (rb.useGravity) accel += gravity;
    rb.pendingForce_ = {};
    rb.pendingAcceleration_ = {};
    v += accel * dt;
    v *= 1.0f / (1.0f + std::max(0.0f, rb.drag) * dt);
    w *= 1.0f / (1.0f + std::max(0.0f, rb.angularDrag) * dt);

    const auto c = rb.constraints;
    float im_ = 1.0f / m;
    b.invMass = {HasFlag(c, RigidBodyConstraints::FreezePositionX) ? 0.0f : im_, HasFlag(c, RigidBodyConstraints::FreezePositionY) ? 0.0f : im_,
                 HasFlag(c, RigidBodyConstraints::FreezePositionZ) ? 0.0f : im_};
    for (int k = 0; k < 3; ++k)
        if (b.invMass[k] == 0.0f) v[k] = 0.0f;

    // Inertia of the first collider's shape, about the body's origin.
    Mat3 inv;
    const WorldShape* s = b.proxies.empty() ? nullptr : &im.proxies[b.proxies.front()].shape;
    if (!s || s->type == ShapeType::Sphere) {
        float r = s ? std::max(s->radius, 0.01f) : 0.5f;
        float i = 0.4f * m * r * r;
        inv.AddOuter(Vector3::right(), 1.0f / i);
        inv.AddOuter(Vector3::up(), 1.0f / i);
        inv.AddOuter(Vector3::forward(), 1.0f / i);
    } else if (s->type == ShapeType::Box) {
        Vector3 e = Vector3::Max(s->halfExtents * 2.0f, Vector3(0.01f, 0.01f, 0.01f));
        float ix = m * (e.y * e.y + e.z * e.z) / 12.0f, iy = m * (e.x * e.x + e.z * e.z) / 12.0f, iz = m * (e.x * e.x + e.y * e.y) / 12.0f;
        inv.AddOuter(s->rotation * Vector3::right(), 1.0f / ix);
        inv.AddOuter(s->rotation * Vector3::up(), 1.0f / iy);
        inv.AddOuter(s->rotation * Vector3::forward(), 1.0f / iz);
    } else {
        float r = std::max(s->radius, 0.01f);
        Vector3 axis = s->p1 - s->p0;
        float len = axis.magnitude();
        Vector3 u = len > 1e-6f ? axis / len : Vector3::up();
        float iAxis = 0.5f * m * r * r;
        float full = len + 2 * r;
        float iPerp = m * (full * full / 12.0f + r * r / 4.0f);
        Vector3 p1 = Vector3::Cross(u, std::fabs(u.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
        Vector3 p2 = Vector3::Cross(u, p1);
        inv.AddOuter(u, 1.0f / iAxis);
        inv.AddOuter(p1, 1.0f / iPerp);
        inv.AddOuter(p2, 1.0f / iPerp);
    }
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationX)) inv.ZeroAxis(0), w.x = 0;
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationY)) inv.ZeroAxis(1), w.y = 0;
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationZ)) inv.ZeroAxis(2), w.z = 0;
    b.invInertia = inv;
    b.v = v;
    b.w = w;
    b.v0 = v;
}

void PhysicsWorld::Step(float dt) {
    auto& im = *impl_;
    if (im.stepping) throw InvalidOperationException("PhysicsWorld: a physics step cannot start inside a contact moment.");
    if (!(dt > 0) || !std::isfinite(dt)) return;
    im.stepping = true;
    struct Guard {
        Impl& im;
        ~Guard() { im.stepping = false; im.writingPoses = false; }
    } guard{im};

    Flush();
    stats_ = {};
    stats_.staticColliders = staticGrid_.size();

    // 1. Bodies: pose, gravity, forces, drag, freeze flags.
    im.bodyProxies.clear();
    for (size_t slot = 0; slot < im.bodies.size(); ++slot) {
        auto& b = im.bodies[slot];
        if (!b.rb) continue;
        ++stats_.bodies;
        for (uint32_t idx : b.proxies) {
            auto& p = im.proxies[idx];
            p.shape = p.collider->ComputeWorldShape();
            p.box = p.shape.ComputeBounds();
            im.bodyProxies.push_back(idx);
        }
        PrepareBody(slot, dt);
    }
    std::sort(im.bodyProxies.begin(), im.bodyProxies.end(), [&](uint32_t x, uint32_t y) { return im.proxies[x].seq < im.proxies[y].seq; });
    stats_.bodyColliders = im.bodyProxies.size();

    auto bodyOf = [&](uint32_t idx) -> Impl::Body* { return im.proxies[idx].body >= 0 ? &im.bodies[static_cast<size_t>(im.proxies[idx].body)] : nullptr; };
    auto speedOf = [&](uint32_t idx) { Impl::Body* b = bodyOf(idx); return b ? b->v.magnitude() : 0.0f; };

    // Candidate pairs of body colliders with each other (sweep along X) and with static ones (grid).
    auto gatherPairs = [&](bool solid, auto&& boxOf) {
        im.candidates.clear();
        for (uint32_t i : im.bodyProxies) {
            const Collider& ci = *im.proxies[i].collider;
            if (solid && ci.isTrigger) continue;
            Bounds box = boxOf(i);
            staticGrid_.Query(box, [&](uint32_t j) {
                const Collider& cj = *im.proxies[j].collider;
                if (solid ? cj.isTrigger : !(ci.isTrigger || cj.isTrigger)) return;
                im.candidates.push_back({im.KeyOf(i, j), im.Ordered(i, j)});
            });
        }
        auto& sweep = im.sweep;
        sweep.clear();
        for (uint32_t i : im.bodyProxies) {
            float x = boxOf(i).min().x;
            sweep.push_back({std::isnan(x) ? -INFINITY : x, i});  // NaN would break the sort's ordering
        }
        // Ties broken by registration order, so the pairs come out the same way every run.
        std::sort(sweep.begin(), sweep.end(), [&](auto& x, auto& y) {
            return x.first != y.first ? x.first < y.first : im.proxies[x.second].seq < im.proxies[y.second].seq;
        });
        for (size_t s = 0; s < sweep.size(); ++s) {
            uint32_t i = sweep[s].second;
            Bounds bi = boxOf(i);
            for (size_t t = s + 1; t < sweep.size() && sweep[t].first <= bi.max().x; ++t) {
                uint32_t j = sweep[t].second;
                if (im.proxies[i].body == im.proxies[j].body) continue;
                const Collider& ci = *im.proxies[i].collider;
                const Collider& cj = *im.proxies[j].collider;
                bool anyTrigger = ci.isTrigger || cj.isTrigger;
                if (solid == anyTrigger) continue;
                if (!bi.Intersects(boxOf(j))) continue;
                im.candidates.push_back({im.KeyOf(i, j), im.Ordered(i, j)});
            }
        }
        std::sort(im.candidates.begin(), im.candidates.end(), [](auto& x, auto& y) { return x.first < y.first; });
        im.candidates.erase(std::unique(im.candidates.begin(), im.candidates.end(), [](auto& x, auto& y) { return x.first == y.first; }),
                            im.candidates.end());
        stats_.candidatePairs += im.candidates.size();
    };

    // 2. Solid contacts, speculative: boxes grown by how far the bodies may travel this step.
    gatherPairs(true, [&](uint32_t i) {
        Bounds b = im.proxies[i].box;
        float grow = speedOf(i) * dt + kSpeculativeExtra;
        b.extents += Vector3(grow, grow, grow);
        return b;
    });
    im.contacts.clear();
    for (auto& [key, pr] : im.candidates) {
        const Collider& ca = *im.proxies[pr.a].collider;
        const Collider& cb = *im.proxies[pr.b].collider;
        if (im.Ignored(ca, cb)) continue;
        Impl::Body* ba = bodyOf(pr.a);
        Impl::Body* bb = bodyOf(pr.b);
        if (!(ba && ba->dynamic) && !(bb && bb->dynamic)) continue;  // kinematic and static pairs do not collide
        float margin = (speedOf(pr.a) + speedOf(pr.b)) * dt + kSpeculativeExtra;
        ++stats_.narrowTests;
        Impl::Contact c{};
        if (!Collide(im.proxies[pr.a].shape, im.proxies[pr.b].shape, margin, c.manifold)) continue;
        c.a = pr.a;
        c.b = pr.b;
        c.bodyA = im.proxies[pr.a].body;
        c.bodyB = im.proxies[pr.b].body;
        c.friction = 0.5f * (std::max(0.0f, ca.friction) + std::max(0.0f, cb.friction));
        c.restitution = std::clamp(std::max(ca.bounciness, cb.bounciness), 0.0f, 1.0f);
        im.contacts.push_back(c);
    }
    stats_.contacts = im.contacts.size();

    // 3. Sequential impulses.
    Impl::Body& kStatic = im.staticBody;  // zero inverse mass, zero velocity
    auto bodyRef = [&](int32_t slot) -> Impl::Body& { return slot >= 0 ? im.bodies[static_cast<size_t>(slot)] : kStatic; };
    auto velocityAt = [](const Impl::Body& b, Vector3 r) { return b.v + Vector3::Cross(b.w, r); };
    auto massAlong = [](const Impl::Body& b, Vector3 r, Vector3 d) {
        Vector3 rd = Vector3::Cross(r, d);
        return Vector3::Dot(d, Mul(b.invMass, d)) + Vector3::Dot(rd, b.invInertia * rd);
    };
    kStatic = {};
    for (auto& c : im.contacts) {
        Impl::Body& A = bodyRef(c.bodyA);
        Impl::Body& B = bodyRef(c.bodyB);
        Vector3 n = c.manifold.normal;
        c.t1 = Vector3::Cross(n, std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
        c.t2 = Vector3::Cross(n, c.t1);
        for (int k = 0; k < c.manifold.count; ++k) {
            Impl::Point& pt = c.pts[k];
            pt = {};
            Vector3 p = c.manifold.points[k];
            pt.rA = c.bodyA >= 0 ? p - A.pos : Vector3{};
            pt.rB = c.bodyB >= 0 ? p - B.pos : Vector3{};
            pt.sep = c.manifold.separations[k];
            float kn = massAlong(A, pt.rA, n) + massAlong(B, pt.rB, n);
            pt.normalMass = kn > 0 ? 1.0f / kn : 0.0f;
            float k1 = massAlong(A, pt.rA, c.t1) + massAlong(B, pt.rB, c.t1);
            float k2 = massAlong(A, pt.rA, c.t2) + massAlong(B, pt.rB, c.t2);
            pt.tangentMass[0] = k1 > 0 ? 1.0f / k1 : 0.0f;
            pt.tangentMass[1] = k2 > 0 ? 1.0f / k2 : 0.0f;
            float vn = Vector3::Dot(velocityAt(B, pt.rB) - velocityAt(A, pt.rA), n);
            if (pt.sep > 0) pt.bias = pt.sep / dt;
            else pt.bias = -kBaumgarte * std::max(0.0f, -pt.sep - kLinearSlop) / dt;
            if (pt.sep <= kLinearSlop && vn < -kBounceThreshold && c.restitution > 0) pt.bias = std::min(pt.bias, c.restitution * vn);
        }
    }
    auto applyImpulse = [](Impl::Body& A, Impl::Body& B, const Impl::Point& pt, Vector3 P) {
        A.v -= Mul(A.invMass, P);
        A.w -= A.invInertia * Vector3::Cross(pt.rA, P);
        B.v += Mul(B.invMass, P);
        B.w += B.invInertia * Vector3::Cross(pt.rB, P);
    };
    const int iterations = std::clamp(solverIterations, 1, 100);
    for (int it = 0; it < iterations; ++it) {
        for (auto& c : im.contacts) {
            Impl::Body& A = bodyRef(c.bodyA);
            Impl::Body& B = bodyRef(c.bodyB);
            Vector3 n = c.manifold.normal;
            for (int k = 0; k < c.manifold.count; ++k) {
                Impl::Point& pt = c.pts[k];
                // Friction first, bounded by the normal impulse found so far.
                Vector3 tangents[2] = {c.t1, c.t2};
                for (int d = 0; d < 2; ++d) {
                    Vector3 dv = velocityAt(B, pt.rB) - velocityAt(A, pt.rA);
                    float lambda = -Vector3::Dot(dv, tangents[d]) * pt.tangentMass[d];
                    float limit = c.friction * pt.pn;
                    float old = pt.pt[d];
                    pt.pt[d] = std::clamp(old + lambda, -limit, limit);
                    applyImpulse(A, B, pt, tangents[d] * (pt.pt[d] - old));
                }
                Vector3 dv = velocityAt(B, pt.rB) - velocityAt(A, pt.rA);
                float vn = Vector3::Dot(dv, n);
                float lambda = -(vn + pt.bias) * pt.normalMass;
                float old = pt.pn;
                pt.pn = std::max(0.0f, old + lambda);
                applyImpulse(A, B, pt, n * (pt.pn - old));
            }
            float total = 0;
            for (int k = 0; k < c.manifold.count; ++k) total += c.pts[k].pn;
            Vector3 spin = B.w - A.w;
            float speed = spin.magnitude();
            if (total > 0 && speed > 1e-6f) {
                Vector3 d = spin / speed;
                float kr = Vector3::Dot(d, A.invInertia * d) + Vector3::Dot(d, B.invInertia * d);
                if (kr > 0) {
                    Vector3 old = c.rolling;
                    Vector3 next = old - d * (speed / kr);
                    float limit = kRollingResistance * total;
                    if (next.magnitude() > limit) next = next.normalized() * limit;
                    Vector3 delta = next - old;
                    c.rolling = next;
                    A.w -= A.invInertia * delta;
                    B.w += B.invInertia * delta;
                }
            }
        }
        kStatic.v = {};
        kStatic.w = {};
    }
    for (auto& c : im.contacts)
        for (int k = 0; k < c.manifold.count; ++k)
            if (c.pts[k].pn > 0 || c.pts[k].sep <= kLinearSlop) c.touching = true;

    // 4. Integrate and write the poses back.
    im.writingPoses = true;
    for (auto& b : im.bodies) {
        if (!b.rb) continue;
        RigidBody& rb = *b.rb;
        Transform& t = rb.transform();
        if (b.dynamic) {
            b.pos += b.v * dt;
            if (b.w.sqrMagnitude() > 0) b.rot = Integrate(b.rot, b.w, dt);
            rb.velocity = b.v;
            rb.angularVelocity = b.w;
        } else {
            if (rb.hasTargetPosition_) b.pos = rb.targetPosition_;
            if (rb.hasTargetRotation_) b.rot = rb.targetRotation_;
            rb.hasTargetPosition_ = rb.hasTargetRotation_ = false;
        }
        if (!(t.position() == b.pos)) t.setPosition(b.pos);
        if (!(t.rotation() == b.rot)) t.setRotation(b.rot);
    }
    im.writingPoses = false;

    // 5. Trigger overlaps at the new poses.
    for (uint32_t idx : im.bodyProxies) {
        auto& p = im.proxies[idx];
        p.shape = p.collider->ComputeWorldShape();
        p.box = p.shape.ComputeBounds();
    }
    gatherPairs(false, [&](uint32_t i) { return im.proxies[i].box; });
    auto& events = im.events;
    auto& overlapping = im.overlapping;
    events.clear();
    overlapping.clear();
    for (auto& [key, pr] : im.candidates) {
        const Collider& ca = *im.proxies[pr.a].collider;
        const Collider& cb = *im.proxies[pr.b].collider;
        if (im.Ignored(ca, cb)) continue;
        ++stats_.narrowTests;
        Manifold m;
        if (Collide(im.proxies[pr.a].shape, im.proxies[pr.b].shape, 0.0f, m)) overlapping.push_back({key, pr});
    }
    stats_.triggerOverlaps = overlapping.size();
    // overlapping is sorted (candidates were); walk it against the pairs inside as of the last step.
    auto parentOf = [&](uint32_t idx) { return im.proxies[idx].collider->transform().parent(); };
    auto pushEvent = [&](Impl::EventKind kind, PairKey key, uint32_t a, uint32_t b, int contact = -1) {
        events.push_back({kind, key, a, b, parentOf(a), parentOf(b), contact});
    };
    auto& stays = im.stays;
    auto& exits = im.exits;
    stays.clear();
    exits.clear();
    {
        auto prev = im.triggerPairs.begin();
        size_t cur = 0;
        auto pending = [&](uint32_t a, uint32_t b) { return DestroyPending(*im.proxies[a].collider) || DestroyPending(*im.proxies[b].collider); };
        while (prev != im.triggerPairs.end() || cur < overlapping.size()) {
            bool takePrev = prev != im.triggerPairs.end() && (cur >= overlapping.size() || prev->first < overlapping[cur].first);
            bool takeCur = cur < overlapping.size() && (prev == im.triggerPairs.end() || overlapping[cur].first < prev->first);
            if (takePrev) {
                // Inside before, not now: exit (unless a side is being destroyed; its removal sends the exit).
                if (!pending(prev->second.a, prev->second.b)) {
                    exits.push_back({Impl::EventKind::TriggerExit, prev->first, prev->second.a, prev->second.b, parentOf(prev->second.a),
                                     parentOf(prev->second.b), -1});
                }
                ++prev;
            } else if (takeCur) {
                const auto& [key, pr] = overlapping[cur];
                if (!pending(pr.a, pr.b)) pushEvent(Impl::EventKind::TriggerEnter, key, pr.a, pr.b);
                ++cur;
            } else {
                if (!pending(prev->second.a, prev->second.b))
                    stays.push_back({Impl::EventKind::TriggerStay, prev->first, prev->second.a, prev->second.b, parentOf(prev->second.a),
                                     parentOf(prev->second.b), -1});
                ++prev;
                ++cur;
            }
        }
    }
    events.insert(events.end(), stays.begin(), stays.end());
    events.insert(events.end(), exits.begin(), exits.end());
    // Collision entries: solid pairs touching now that were not touching at the last step.
    std::map<PairKey, Impl::TriggerPair> stillTouching;
    for (int ci = 0; ci < static_cast<int>(im.contacts.size()); ++ci) {
        const auto& c = im.contacts[static_cast<size_t>(ci)];
        if (!c.touching) continue;
        PairKey key = im.KeyOf(c.a, c.b);
        if (im.touching.count(key)) {
            stillTouching[key] = {c.a, c.b};
        } else if (!DestroyPending(*im.proxies[c.a].collider) && !DestroyPending(*im.proxies[c.b].collider)) {
            pushEvent(Impl::EventKind::CollisionEnter, key, c.a, c.b, ci);
        }
    }
    im.touching = std::move(stillTouching);

    // 6. Delivery. Nothing below may hold a reference into the registry across a moment.
    auto& refA = im.refA;
    auto& refB = im.refB;
    refA.clear();
    refB.clear();
    for (auto& e : events) {
        refA.emplace_back(im.proxies[e.a].collider);
        refB.emplace_back(im.proxies[e.b].collider);
    }
    std::vector<Ref<Behaviour>>& targets = im.targets;
    auto deliverSide = [&](Collider& receiver, Collider& other, auto&& call) {
        Ref<Collider> r(&receiver), o(&other);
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
                if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->isActiveAndEnabled()) targets.emplace_back(b);
            for (auto& b : targets)
                if (b && r && o) call(*b);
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
    for (size_t i = 0; i < events.size(); ++i) {
        const Impl::Event e = events[i];
        switch (e.kind) {
            case Impl::EventKind::TriggerEnter: {
                if (!usable(i, e) || im.triggerPairs.count(e.key)) break;
                im.triggerPairs[e.key] = {static_cast<uint32_t>(refA[i]->proxy_), static_cast<uint32_t>(refB[i]->proxy_)};
                deliverSide(*refA[i], *refB[i], [&](Behaviour& b) { b.DeliverTriggerEnter(*refB[i]); });
                if (refA[i] && refB[i]) deliverSide(*refB[i], *refA[i], [&](Behaviour& b) { b.DeliverTriggerEnter(*refA[i]); });
                break;
            }
            case Impl::EventKind::TriggerStay: {
                if (!usable(i, e) || !im.triggerPairs.count(e.key)) break;
                deliverSide(*refA[i], *refB[i], [&](Behaviour& b) { b.DeliverTriggerStay(*refB[i]); });
                if (refA[i] && refB[i]) deliverSide(*refB[i], *refA[i], [&](Behaviour& b) { b.DeliverTriggerStay(*refA[i]); });
                break;
            }
            case Impl::EventKind::TriggerExit: {
                // Delivered once: a removal during this delivery may already have sent it.
                auto it = im.triggerPairs.find(e.key);
                if (it == im.triggerPairs.end() || !refA[i] || !refB[i]) break;
                im.triggerPairs.erase(it);
                deliverSide(*refA[i], *refB[i], [&](Behaviour& b) { b.DeliverTriggerExit(*refB[i]); });
                if (refA[i] && refB[i]) deliverSide(*refB[i], *refA[i], [&](Behaviour& b) { b.DeliverTriggerExit(*refA[i]); });
                break;
            }
            case Impl::EventKind::CollisionEnter: {
                if (!usable(i, e)) break;
                const auto& c = im.contacts[static_cast<size_t>(e.contact)];  // contacts stay put until the next step
                im.touching[e.key] = {static_cast<uint32_t>(refA[i]->proxy_), static_cast<uint32_t>(refB[i]->proxy_)};
                Impl::Body& A = bodyRef(c.bodyA);
                Impl::Body& B = bodyRef(c.bodyB);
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
                deliverSide(*refA[i], *refB[i], [&](Behaviour& b) { b.DeliverCollisionEnter(forA); });
                if (refA[i] && refB[i]) {
                    Collision forB = build(false);
                    deliverSide(*refB[i], *refA[i], [&](Behaviour& b) { b.DeliverCollisionEnter(forB); });
                }
                break;
            }
        }
    }
    refA.clear();
    refB.clear();
}

// ------------------------------------------------------------------ queries

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int32_t layerMask, bool hitTriggers) {
    auto all = RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
    if (all.empty()) return false;
    hit = all.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask, bool hitTriggers) {
    std::vector<RaycastHit> out;
    float len = direction.magnitude();
    if (!(len > 1e-12f) || !std::isfinite(len) || !std::isfinite(origin.sqrMagnitude()) || !(maxDistance >= 0)) return out;
    Vector3 dir = direction / len;
    auto& im = *impl_;
    Flush();
    std::vector<std::pair<uint64_t, RaycastHit>> hits;
    auto test = [&](uint32_t idx, const WorldShape& shape) {
        Collider& c = *im.proxies[idx].collider;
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
    if (staticGrid_.size() > 0 && im.haveStaticUnion) {
        float reach = maxDistance;
        if (!std::isfinite(reach)) {
            Bounds u = im.staticUnion;
            reach = Vector3::Distance(origin, u.center) + u.extents.magnitude();
        }
        Vector3 end = origin + dir * reach;
        Bounds seg = Bounds::FromMinMax(Vector3::Min(origin, end), Vector3::Max(origin, end));
        staticGrid_.Query(seg, [&](uint32_t idx) { test(idx, im.proxies[idx].shape); });
    }
    for (auto& b : im.bodies) {
        if (!b.rb) continue;
        for (uint32_t idx : b.proxies) test(idx, im.proxies[idx].collider->ComputeWorldShape());
    }
    std::sort(hits.begin(), hits.end(), [](auto& x, auto& y) { return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first < y.first; });
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.second);
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, int32_t layerMask, bool hitTriggers) {
    std::vector<Collider*> out;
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
        if (Collide(probe, shape, 0.0f, m)) found.push_back({im.proxies[idx].seq, &c});
    };
    staticGrid_.Query(probe.ComputeBounds(), [&](uint32_t idx) { test(idx, im.proxies[idx].shape); });
    for (auto& b : im.bodies) {
        if (!b.rb) continue;
        for (uint32_t idx : b.proxies) test(idx, im.proxies[idx].collider->ComputeWorldShape());
    }
    std::sort(found.begin(), found.end());
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace Vorland::Engine
