// PhysicsStep: the physics world's state and the stages of one step over it (private to engine/physics).
//
// A step is a fixed list of stages over a StepContext: prepare bodies, broad phase (solid pairs),
// narrow phase (speculative contacts), solve, integrate, broad and narrow phase again for trigger
// overlaps at the new poses, then record the step's contact events. No stage calls game code; the
// recorded events are delivered to behaviours after the step (ContactEvents.cpp), where the
// re-entrancy rules of PhysicsWorld.hpp apply.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Bounds.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Mat3.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/ShapeQueries.hpp"
#include "engine/physics/UniformGrid.hpp"
#include "engine/physics/WorldShape.hpp"

namespace Vorland::Engine {

class RigidBody;
struct Collision;

// Metres a solid pair's boxes and contact margin grow by beyond how far the bodies may travel in the
// step (broad phase and narrow phase use the same value).
inline constexpr float kSpeculativeExtra = 0.02f;

// The two colliders of a pair by registration sequence, lower first.
struct PairKey {
    uint64_t lo, hi;
    bool operator<(const PairKey& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const PairKey& o) const = default;
};

// Proxies of a pair, the one registered first in a.
struct ProxyPair {
    uint32_t a, b;
};

// Pairs kept sorted by key: the trigger pairs inside each other and the solid pairs touching.
class PairSet {
public:
    using Entry = std::pair<PairKey, ProxyPair>;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>& entries() { return entries_; }
    bool Contains(const PairKey& k) const { return Find(k) != entries_.end(); }
    void Insert(const PairKey& k, ProxyPair p) {
        auto it = LowerBound(k);
        if (it != entries_.end() && it->first == k) it->second = p;
        else entries_.insert(it, {k, p});
    }
    // False when the key was not there.
    bool Erase(const PairKey& k) {
        auto it = Find(k);
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    // Drops every pair with the proxy; calls `dropped(other proxy)` for each, in key order.
    template <class Fn>
    void EraseProxy(uint32_t proxy, Fn&& dropped) {
        auto out = entries_.begin();
        for (auto& e : entries_) {
            if (e.second.a == proxy || e.second.b == proxy) dropped(e.second.a == proxy ? e.second.b : e.second.a);
            else *out++ = e;
        }
        entries_.erase(out, entries_.end());
    }
    void swap(PairSet& o) { entries_.swap(o.entries_); }
    void clear() { entries_.clear(); }

private:
    std::vector<Entry>::iterator LowerBound(const PairKey& k) {
        return std::lower_bound(entries_.begin(), entries_.end(), k, [](const Entry& e, const PairKey& x) { return e.first < x; });
    }
    std::vector<Entry>::const_iterator Find(const PairKey& k) const {
        auto it = std::lower_bound(entries_.begin(), entries_.end(), k, [](const Entry& e, const PairKey& x) { return e.first < x; });
        return it != entries_.end() && it->first == k ? it : entries_.end();
    }
    std::vector<Entry>::iterator Find(const PairKey& k) {
        auto it = LowerBound(k);
        return it != entries_.end() && it->first == k ? it : entries_.end();
    }
    std::vector<Entry> entries_;
};

struct PhysicsWorld::Impl {
    struct Proxy {
        Collider* collider = nullptr;  // nullptr: free slot
        uint64_t seq = 0;
        int32_t body = -1;  // slot in bodies, -1: static
        WorldShape shape;
        Bounds box;
        bool dirty = false;
        bool trigger = false;  // as binned: a static proxy sits in the trigger grid or the solid grid
        // Which body it belongs to is looked up again only when something may have changed it: a
        // body came or went (rebind) or some transform was reparented (the hierarchy version moved).
        bool rebind = true;
        uint64_t boundAt = 0;
        // A body's collider: the transform version its shape was posed at in this step.
        uint64_t posedAt = 0;
        // A body's collider: its static neighbourhood in each grid, kept from step to step.
        UniformGrid::KeptQuery keptSolids, keptTriggers;
    };
    // Everything a body's inverse inertia is computed from (mass, freeze flags, the first collider's
    // shape), compared bit for bit, so that a body whose inputs stay the same (most of them, most
    // steps) reuses the matrix it had.
    using InertiaInputs = std::array<float, 10>;
    struct Body {
        RigidBody* rb = nullptr;  // nullptr: free slot
        std::vector<uint32_t> proxies;
        // Per-step state.
        bool dynamic = false;
        Vector3 pos, v, w, v0;
        Quaternion rot;
        Vector3 invMass;
        Mat3 invInertia;
        InertiaInputs inertiaOf{};
        Mat3 inertia;  // computed from inertiaOf (valid once haveInertia)
        bool haveInertia = false;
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
    // One recorded contact event, with what it needs to tell at delivery whether it still holds.
    struct Event {
        EventKind kind;
        PairKey key;
        uint32_t a, b;
        Transform* parentA;
        Transform* parentB;
        int contact = -1;  // index in contacts for collision entries
    };

    std::vector<Proxy> proxies;
    std::vector<uint32_t> freeProxies;
    std::vector<Body> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<uint32_t> dirty;
    std::vector<uint32_t> flushWork;
    std::unordered_map<Transform*, std::vector<uint32_t>> watch;
    uint64_t nextSeq = 0;
    uint32_t ignoreLayers[32]{};
    bool writingPoses = false;
    bool stepping = false;
    // Trigger pairs inside each other, and solid pairs touching, as of the last delivery.
    PairSet triggerPairs;
    PairSet touching;
    Bounds staticUnion;  // grows with every static insertion (never shrinks): bounds infinite rays
    bool haveStaticUnion = false;
    Body staticBody;  // zero inverse mass, zero velocity: the other side of a contact with a static collider

    // Scratch kept between steps so a warm step allocates nothing (a step is never re-entered).
    std::vector<uint32_t> bodyProxies;
    std::vector<std::pair<PairKey, ProxyPair>> candidates;
    std::vector<Contact> contacts;
    std::vector<uint32_t> solveOrder;  // indices into contacts: those with a kinematic body first
    std::vector<std::pair<float, uint32_t>> sweep;
    std::vector<Bounds> sweepBoxes;  // per entry of bodyProxies, the box the broad phase pairs
    std::vector<std::pair<PairKey, ProxyPair>> overlapping;
    PairSet stillTouching;
    // The step's events in delivery order (trigger entries, stays, exits, then collision entries).
    std::vector<Event> events, stays, exits;
    std::vector<Ref<Collider>> refA, refB;
    std::vector<Ref<Behaviour>> targets;

    bool Ignored(const Collider& a, const Collider& b) const {
        int la = a.sceneObject().layer(), lb = b.sceneObject().layer();
        if (la < 0 || la > 31 || lb < 0 || lb > 31) return false;
        return (ignoreLayers[la] >> lb) & 1u;
    }
    PairKey KeyOf(uint32_t x, uint32_t y) const {
        uint64_t sx = proxies[x].seq, sy = proxies[y].seq;
        return sx < sy ? PairKey{sx, sy} : PairKey{sy, sx};
    }
    ProxyPair Ordered(uint32_t x, uint32_t y) const { return proxies[x].seq < proxies[y].seq ? ProxyPair{x, y} : ProxyPair{y, x}; }
    Body* BodyOf(uint32_t idx) { return proxies[idx].body >= 0 ? &bodies[static_cast<size_t>(proxies[idx].body)] : nullptr; }
    float SpeedOf(uint32_t idx) {
        Body* b = BodyOf(idx);
        return b ? b->v.magnitude() : 0.0f;
    }
    Body& BodyRef(int32_t slot) { return slot >= 0 ? bodies[static_cast<size_t>(slot)] : staticBody; }
    void MarkDirty(uint32_t idx) {
        if (proxies[idx].dirty) return;
        proxies[idx].dirty = true;
        dirty.push_back(idx);
    }
};

// What the stages of one step read and write.
struct StepContext {
    PhysicsWorld::Impl& im;
    UniformGrid& solids;    // static solid colliders
    UniformGrid& triggers;  // static triggers
    PhysicsWorld::StepStats& stats;
    float dt;
    Vector3 gravity;
    int iterations;
    size_t dynamicBodies = 0;  // counted by PrepareBodies: without one, no pair can collide
};

// The stages, one file each: BroadPhase.cpp, NarrowPhase.cpp, Solver.cpp, ContactEvents.cpp.
struct PhysicsStep {
    // Poses the colliders of bodies; gravity, forces, drag and freeze flags into the bodies' velocities.
    static void PrepareBodies(StepContext& s);
    static void PrepareBody(PhysicsWorld::Impl& im, size_t slot, float dt, Vector3 gravity);
    // Candidate pairs (sorted by key, no duplicates) of body colliders with each other (sweep along X)
    // and with static ones (grid). Solid: pairs without a trigger, boxes grown by how far the bodies
    // may travel this step; else pairs with a trigger, at the boxes as they are.
    static void GatherPairs(StepContext& s, bool solid);
    // Speculative solid contacts of the candidates.
    static void FindContacts(StepContext& s);
    // Sequential impulses over the contacts.
    static void Solve(StepContext& s);
    // Moves the bodies by their velocities and writes the poses back; re-poses their colliders.
    static void Integrate(StepContext& s);
    // Trigger pairs overlapping at the new poses (from the trigger candidates).
    static void FindTriggerOverlaps(StepContext& s);
    // Trigger entries, stays and exits against the pairs inside as of the last step, and collision
    // entries of pairs touching now that were not; updates the touching set.
    static void RecordEvents(StepContext& s);
    // Delivers the recorded events to behaviours (game code runs here, after the step).
    static void DeliverEvents(PhysicsWorld::Impl& im);
    // Trigger exits of a collider leaving while inside `partners` (removal during the run).
    static void DeliverRemovalExits(Collider& leaving, const std::vector<Ref<Collider>>& partners);
};

}  // namespace Vorland::Engine
