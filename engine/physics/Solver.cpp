// Solver and integration: body preparation (forces, drag, freeze flags, inertia), sequential impulses
// over the speculative contacts (friction, rolling resistance, restitution), and the integration
// that writes the poses back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <fmt/format.h>
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/PhysicsStep.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Vorland::Engine {

namespace {

constexpr float kLinearSlop = 0.005f;     // penetration left alone, so resting contacts stay touching
constexpr float kBaumgarte = 0.2f;        // share of the penetration corrected per step
constexpr float kBounceThreshold = 1.0f;  // m/s of approach below which contacts do not bounce
constexpr float kMinMass = 1e-7f;
// Share of a body's free inverse mass along a contact normal below which its freeze flags leave it
// too little room to answer the contact (a normal within about 18 degrees of a frozen axis).
constexpr float kFrozenShare = 0.1f;
// Rolling resistance, metres: the angular impulse a contact may take out of the relative spin is this times
// its normal impulse. Without it spheres and capsules roll on for ever; with it pickups come to rest.
constexpr float kRollingResistance = 0.01f;

using Body = PhysicsWorld::Impl::Body;
using Point = PhysicsWorld::Impl::Point;
using Contact = PhysicsWorld::Impl::Contact;

// One first-order step of q + dt/2 * (w, 0) * q, with w in world axes because spin multiplies from
// the left. The sum is longer than a unit quaternion, hence the normalization. From identity, w =
// 2 rad/s about y and dt = 0.02 give y = 0.02, a turn of about 0.04 rad.
Quaternion IntegrateRotation(Quaternion q, Vector3 w, float dt) {
    Quaternion spin{w.x, w.y, w.z, 0.0f};
    Quaternion d = spin * q;
    float h = 0.5f * dt;
    return Quaternion{q.x + d.x * h, q.y + d.y * h, q.z + d.z * h, q.w + d.w * h}.normalized();
}

// Per-axis product, needed because the inverse mass is a vector in which a frozen axis is 0.
Vector3 Mul(Vector3 a, Vector3 b) { return Vector3::Scale(a, b); }

// World-space inverse inertia about the body's origin, of its first collider's shape (a half-metre
// sphere without one), with the frozen rotation axes taken out.
Mat3 InverseInertia(const WorldShape* s, float m, RigidBodyConstraints c);

}  // namespace

void PhysicsStep::PrepareBody(PhysicsWorld::Impl& im, size_t slot, float dt, Vector3 gravity) {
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
    const WorldShape* s = b.proxies.empty() ? nullptr : &im.proxies[b.proxies.front()].shape;
    PhysicsWorld::Impl::InertiaInputs in{};
    in[0] = m;
    in[1] = static_cast<float>(static_cast<uint32_t>(c));
    if (s) {
        // Only what InverseInertia reads for the shape's type.
        in[2] = 1.0f + static_cast<float>(s->type);
        if (s->type == ShapeType::Box) {
            const float box[] = {s->halfExtents.x, s->halfExtents.y, s->halfExtents.z, s->rotation.x, s->rotation.y, s->rotation.z, s->rotation.w};
            std::copy(std::begin(box), std::end(box), in.begin() + 3);
        } else {
            const Vector3 axis = s->type == ShapeType::Capsule ? s->p1 - s->p0 : Vector3{};
            const float round[] = {s->radius, axis.x, axis.y, axis.z};
            std::copy(std::begin(round), std::end(round), in.begin() + 3);
        }
    }
    if (!b.haveInertia || std::memcmp(in.data(), b.inertiaOf.data(), sizeof(float) * in.size()) != 0) {
        b.inertia = InverseInertia(s, m, c);
        b.inertiaOf = in;
        b.haveInertia = true;
    }
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationX)) w.x = 0;
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationY)) w.y = 0;
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationZ)) w.z = 0;
    b.invInertia = b.inertia;
    b.v = v;
    b.w = w;
    b.v0 = v;
}

namespace {

Mat3 InverseInertia(const WorldShape* s, float m, RigidBodyConstraints c) {
    Mat3 inv;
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
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationX)) inv.ZeroAxis(0);
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationY)) inv.ZeroAxis(1);
    if (HasFlag(c, RigidBodyConstraints::FreezeRotationZ)) inv.ZeroAxis(2);
    return inv;
}

}  // namespace

void PhysicsStep::PrepareBodies(StepContext& s) {
    auto& im = s.im;
    im.bodyProxies.clear();
    for (size_t slot = 0; slot < im.bodies.size(); ++slot) {
        auto& b = im.bodies[slot];
        if (!b.rb) continue;
        ++s.stats.bodies;
        for (uint32_t idx : b.proxies) {
            auto& p = im.proxies[idx];
            p.shape = p.collider->ComputeWorldShape();
            p.box = p.shape.ComputeBounds();
            p.posedAt = p.collider->transform().version();
            im.bodyProxies.push_back(idx);
        }
        PrepareBody(im, slot, s.dt, s.gravity);
        if (b.dynamic) ++s.dynamicBodies;
    }
    std::sort(im.bodyProxies.begin(), im.bodyProxies.end(), [&](uint32_t x, uint32_t y) { return im.proxies[x].seq < im.proxies[y].seq; });
    s.stats.bodyColliders = im.bodyProxies.size();
}

void PhysicsStep::Solve(StepContext& s) {
    auto& im = s.im;
    if (im.contacts.empty()) return;
    const float dt = s.dt;
    Body& kStatic = im.staticBody;  // zero inverse mass, zero velocity
    auto bodyRef = [&](int32_t slot) -> Body& { return im.BodyRef(slot); };
    auto velocityAt = [](const Body& b, Vector3 r) { return b.v + Vector3::Cross(b.w, r); };
    auto massAlong = [](const Body& b, Vector3 r, Vector3 d) {
        Vector3 rd = Vector3::Cross(r, d);
        return Vector3::Dot(d, Mul(b.invMass, d)) + Vector3::Dot(rd, b.invInertia * rd);
    };
    // The same as if the body were free to move along every axis (its freeze flags left out).
    auto freeMassAlong = [](const Body& b, Vector3 r, Vector3 d) {
        Vector3 rd = Vector3::Cross(r, d);
        return std::max({b.invMass.x, b.invMass.y, b.invMass.z}) + Vector3::Dot(rd, b.invInertia * rd);
    };
    // The static side of a contact (slot -1: kStatic, with zero offsets) adds exactly zero to every
    // mass and velocity below, so its terms are left out: a sum with a zero term is the other term
    // (or a zero, which is only ever compared), and the zero velocity is still subtracted, so every
    // value comes out bit for bit as with the terms in.
    auto pairMass = [&](const Contact& c, const Body& A, const Body& B, Vector3 rA, Vector3 rB, Vector3 d, auto&& along) {
        if (c.bodyA < 0) return along(B, rB, d);
        if (c.bodyB < 0) return along(A, rA, d);
        return along(A, rA, d) + along(B, rB, d);
    };
    auto relativeVelocity = [&](const Contact& c, const Body& A, const Body& B, const Point& pt) {
        const Vector3 vB = c.bodyB < 0 ? Vector3{} : velocityAt(B, pt.rB);
        const Vector3 vA = c.bodyA < 0 ? Vector3{} : velocityAt(A, pt.rA);
        return vB - vA;
    };
    kStatic = {};
    for (auto& c : im.contacts) {
        Body& A = bodyRef(c.bodyA);
        Body& B = bodyRef(c.bodyB);
        Vector3 n = c.manifold.normal;
        c.t1 = Vector3::Cross(n, std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
        c.t2 = Vector3::Cross(n, c.t1);
        for (int k = 0; k < c.manifold.count; ++k) {
            Point& pt = c.pts[k];
            pt = {};
            Vector3 p = c.manifold.points[k];
            pt.rA = c.bodyA >= 0 ? p - A.pos : Vector3{};
            pt.rB = c.bodyB >= 0 ? p - B.pos : Vector3{};
            pt.sep = c.manifold.separations[k];
            float kn = pairMass(c, A, B, pt.rA, pt.rB, n, massAlong);
            // Along a normal the bodies can hardly move on (a body frozen on Y meeting a contact
            // that is nearly vertical), satisfying the contact would take an impulse that hurls
            // them sideways along the normal's small remainder at hundreds of m/s. Such a contact
            // is left unresolved; it still counts as touching.
            float free = pairMass(c, A, B, pt.rA, pt.rB, n, freeMassAlong);
            pt.normalMass = kn > kFrozenShare * free ? 1.0f / kn : 0.0f;
            float k1 = pairMass(c, A, B, pt.rA, pt.rB, c.t1, massAlong);
            float k2 = pairMass(c, A, B, pt.rA, pt.rB, c.t2, massAlong);
            pt.tangentMass[0] = k1 > 0 ? 1.0f / k1 : 0.0f;
            pt.tangentMass[1] = k2 > 0 ? 1.0f / k2 : 0.0f;
            float vn = Vector3::Dot(relativeVelocity(c, A, B, pt), n);
            if (pt.sep > 0) pt.bias = pt.sep / dt;
            else pt.bias = -kBaumgarte * std::max(0.0f, -pt.sep - kLinearSlop) / dt;
            if (pt.sep <= kLinearSlop && vn < -kBounceThreshold && c.restitution > 0) pt.bias = std::min(pt.bias, c.restitution * vn);
        }
    }
    // A side that does not move (the static world, a kinematic body: zero inverse mass and
    // inertia) takes no impulse, so its half of the update is left out.
    auto applyImpulse = [](Body& A, Body& B, const Point& pt, Vector3 P) {
        if (A.dynamic) {
            A.v -= Mul(A.invMass, P);
            A.w -= A.invInertia * Vector3::Cross(pt.rA, P);
        }
        if (B.dynamic) {
            B.v += Mul(B.invMass, P);
            B.w += B.invInertia * Vector3::Cross(pt.rB, P);
        }
    };
    // A contact with a kinematic body asks for whatever its scripted motion needs, with no regard for
    // what is behind the body it pushes; a contact with a static collider must hold whatever else
    // pushes. Each iteration solves the kinematic contacts first (the others keep their order), so
    // the walls always have a later word on a body's velocity: a body squeezed between a kinematic
    // body and a wall (a pickup placed inside the character, a mover driving it back) stays on its
    // side of the wall, and the kinematic body passes through it instead.
    auto& order = im.solveOrder;
    order.clear();
    auto kinematic = [&](int32_t slot) { return slot >= 0 && !bodyRef(slot).dynamic; };
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < im.contacts.size(); ++i)
            if ((kinematic(im.contacts[i].bodyA) || kinematic(im.contacts[i].bodyB)) == (pass == 0)) order.push_back(i);
    const int iterations = s.iterations;
    for (int it = 0; it < iterations; ++it) {
        // An iteration that moves no accumulated impulse has applied nothing (every delta it handed
        // on was zero), so the velocities it ends with are those it started from and every later
        // iteration would repeat it exactly: the solve is done.
        bool moved = false;
        for (uint32_t ci : order) {
            auto& c = im.contacts[ci];
            Body& A = bodyRef(c.bodyA);
            Body& B = bodyRef(c.bodyB);
            Vector3 n = c.manifold.normal;
            for (int k = 0; k < c.manifold.count; ++k) {
                Point& pt = c.pts[k];
                // Friction first, bounded by the normal impulse found so far.
                Vector3 tangents[2] = {c.t1, c.t2};
                for (int d = 0; d < 2; ++d) {
                    Vector3 dv = relativeVelocity(c, A, B, pt);
                    float lambda = -Vector3::Dot(dv, tangents[d]) * pt.tangentMass[d];
                    float limit = c.friction * pt.pn;
                    float old = pt.pt[d];
                    pt.pt[d] = std::clamp(old + lambda, -limit, limit);
                    moved |= pt.pt[d] != old;
                    applyImpulse(A, B, pt, tangents[d] * (pt.pt[d] - old));
                }
                Vector3 dv = relativeVelocity(c, A, B, pt);
                float vn = Vector3::Dot(dv, n);
                float lambda = -(vn + pt.bias) * pt.normalMass;
                float old = pt.pn;
                pt.pn = std::max(0.0f, old + lambda);
                moved |= pt.pn != old;
                applyImpulse(A, B, pt, n * (pt.pn - old));
            }
            float total = 0;
            for (int k = 0; k < c.manifold.count; ++k) total += c.pts[k].pn;
            Vector3 spin = B.w - A.w;
            float speed = spin.magnitude();
            if (total > 0 && speed > 1e-6f) {
                Vector3 d = spin / speed;
                auto spinMass = [](const Body& b, Vector3, Vector3 axis) { return Vector3::Dot(axis, b.invInertia * axis); };
                float kr = pairMass(c, A, B, {}, {}, d, spinMass);
                if (kr > 0) {
                    Vector3 old = c.rolling;
                    Vector3 next = old - d * (speed / kr);
                    float limit = kRollingResistance * total;
                    if (next.magnitude() > limit) next = next.normalized() * limit;
                    Vector3 delta = next - old;
                    moved |= !(next == old);
                    c.rolling = next;
                    if (A.dynamic) A.w -= A.invInertia * delta;
                    if (B.dynamic) B.w += B.invInertia * delta;
                }
            }
        }
        kStatic.v = {};
        kStatic.w = {};
        if (!moved) break;
    }
    for (auto& c : im.contacts)
        for (int k = 0; k < c.manifold.count; ++k)
            if (c.pts[k].pn > 0 || c.pts[k].sep <= kLinearSlop) c.touching = true;
}

void PhysicsStep::Integrate(StepContext& s) {
    auto& im = s.im;
    const float dt = s.dt;
    im.writingPoses = true;
    for (auto& b : im.bodies) {
        if (!b.rb) continue;
        RigidBody& rb = *b.rb;
        Transform& t = rb.transform();
        if (b.dynamic) {
            // Contacts were looked for as far as the body's own speed takes it in a step (the
            // speculative margin). A push that makes it faster (a kinematic body shoving it, a deep
            // overlap pushed apart) moves it no farther than that this step, so it can never pass a
            // wall that was beyond the margin; it keeps the velocity, and the next step's margin
            // grows with it.
            const float reach = b.v0.magnitude() * dt + kSpeculativeExtra;
            const float travel = b.v.magnitude() * dt;
            b.pos += travel > reach ? b.v * (reach / b.v.magnitude()) : b.v * dt;
            if (b.w.sqrMagnitude() > 0) b.rot = IntegrateRotation(b.rot, b.w, dt);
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
    // Their colliders at the new poses, for the trigger pass (no game code ran since they were posed,
    // so a collider whose transform did not change has the shape it had).
    for (uint32_t idx : im.bodyProxies) {
        auto& p = im.proxies[idx];
        if (p.collider->transform().version() == p.posedAt) continue;
        p.shape = p.collider->ComputeWorldShape();
        p.box = p.shape.ComputeBounds();
    }
}

}  // namespace Vorland::Engine
