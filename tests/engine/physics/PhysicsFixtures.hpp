// Small builders and a recording behaviour shared by the physics tests.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace PhysicsFixtures {
using namespace Vorland::Engine;

// Every contact moment as "<kind> <receiver object> <other object>", in delivery order, for all recorders.
inline std::vector<std::string>& Journal() {
    // One list for the whole test program, since the function is inline. It outlives each test, so
    // a test that reads it clears it first.
    static std::vector<std::string> j;
    return j;
}

// Put on an object to log the contact messages it receives. The journal is shared, so its lines
// also show the order of delivery between objects.
class Recorder : public Behaviour {
public:
    // Optional hook, run inside the contact message after the line is logged, so a test can act in
    // the middle of a step.
    std::function<void(const std::string& kind, Collider* other)> onContact;

protected:
    void OnTriggerEnter(Collider& o) override { Note("enter", o); }
    void OnTriggerStay(Collider& o) override { Note("stay", o); }
    void OnTriggerExit(Collider& o) override { Note("exit", o); }
    void OnCollisionEnter(const Collision& c) override {
        // A collision without a collider is skipped, because the line needs the other object's
        // name.
        if (Collider* o = c.collider()) Note("collide", *o);
    }

private:
    void Note(const std::string& kind, Collider& o) {
        // The receiver comes before the other object: a foot landing on the ground logs "collide
        // foot ground".
        Journal().push_back(kind + " " + sceneObject().name() + " " + o.sceneObject().name());
        if (onContact) onContact(kind, &o);
    }
};

inline SceneObject* Make(const std::string& name, Vector3 pos, Quaternion rot = Quaternion::identity()) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPositionAndRotation(pos, rot);
    return o;
}
// The size is the full edge length: 1 gives half a unit each side of the centre. The fields are
// written after the component was added, so ShapeChanged has to follow them.
inline BoxCollider* AddBox(SceneObject* o, Vector3 size, bool trigger = false) {
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    c->ShapeChanged();
    return c;
}
inline SphereCollider* AddSphere(SceneObject* o, float radius, bool trigger = false) {
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    c->ShapeChanged();
    return c;
}
// The height includes both round caps: radius 0.5 and height 2 reach from y -1 to 1 around the
// centre. The direction keeps its default unless the caller sets it.
inline CapsuleCollider* AddCapsule(SceneObject* o, float radius, float height) {
    auto* c = o->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->ShapeChanged();
    return c;
}
inline RigidBody* AddBody(SceneObject* o, bool gravity = true) {
    auto* b = o->AddComponent<RigidBody>();
    b->useGravity = gravity;
    return b;
}

}  // namespace PhysicsFixtures
