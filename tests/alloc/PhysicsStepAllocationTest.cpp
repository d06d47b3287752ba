// A warm physics step allocates nothing: this program replaces the global allocation functions with
// counting ones (which is why it is a program of its own) and counts over steps whose every kind of
// work (trigger entries, stays and exits delivered to behaviours, resting contacts solved, a static
// collider moved) has already happened once.
#include <gtest/gtest.h>
#include <cstdlib>
#include <new>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace {
size_t g_allocations = 0;
// Out of line, so the compiler does not pair the replaced operator new with free() and warn.
[[gnu::noinline]] void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {
using namespace Vorland::Engine;

// Counts its contact moments without allocating.
class Counter : public Behaviour {
public:
    int enters = 0, stays = 0, exits = 0, collisions = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerStay(Collider&) override { ++stays; }
    void OnTriggerExit(Collider&) override { ++exits; }
    void OnCollisionEnter(const Collision&) override { ++collisions; }
};

TEST(PhysicsStepAllocation, AWarmStepAllocatesNothing) {
    HeadlessHost host;
    PhysicsWorld& world = Runtime::Current().Service<PhysicsWorld>();
    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    // A box resting on the ground: a solid contact solved every step.
    SceneObject* crate = SceneObject::Create("crate");
    crate->transform().setPosition({-10, 0.25f, -10});
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    crate->AddComponent<RigidBody>();
    // A row of static triggers that a kinematic sphere runs along and back.
    for (int i = 0; i < 8; ++i) {
        SceneObject* t = SceneObject::Create("zone");
        t->transform().setPosition({static_cast<float>(i) * 2.0f, 0.5f, 5});
        auto* c = t->AddComponent<SphereCollider>();
        c->radius = 0.6f;
        c->isTrigger = true;
        t->AddComponent<Counter>();
    }
    SceneObject* runner = SceneObject::Create("runner");
    runner->transform().setPosition({-2, 0.5f, 5});
    runner->AddComponent<SphereCollider>()->radius = 0.4f;
    auto* body = runner->AddComponent<RigidBody>();
    body->isKinematic = true;
    auto* counter = runner->AddComponent<Counter>();
    // A static solid that moves now and then: the grid re-bins it.
    SceneObject* gate = SceneObject::Create("gate");
    gate->AddComponent<BoxCollider>()->size = {1, 1, 1};

    constexpr int kLap = 200;
    auto lap = [&] {
        for (int k = 0; k < kLap; ++k) {
            float u = static_cast<float>(k < kLap / 2 ? k : kLap - k) / (kLap / 2);
            body->MovePosition({-2 + 18 * u, 0.5f, 5});
            if (k % 50 == 0) gate->transform().setPosition({static_cast<float>(k % 100) * 0.1f, 0.5f, -5});
            world.Step(0.02f);
        }
    };
    lap();
    lap();  // settled: the crate rests, every pair kind has been seen
    const int entersBefore = counter->enters, staysBefore = counter->stays, exitsBefore = counter->exits;
    const size_t before = g_allocations;
    lap();
    const size_t allocated = g_allocations - before;
    EXPECT_EQ(allocated, 0u) << "allocations over one lap of warm steps";
    EXPECT_GT(counter->enters, entersBefore) << "the lap delivered trigger entries";
    EXPECT_GT(counter->stays, staysBefore);
    EXPECT_GT(counter->exits, exitsBefore);
    EXPECT_GT(world.lastStepStats().contacts, 0u) << "the crate's resting contact is solved";
}

}  // namespace
