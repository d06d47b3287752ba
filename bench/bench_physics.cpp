// Physics hot paths: one step with a moving body among many static triggers, a pile of resting pickups,
// and a character walking a level (ground, walls, pickup zones and a turning obstacle).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

using namespace Vorland::Engine;

namespace {

// splitmix64: a fixed scene for every run.
struct Rng {
    uint64_t s;
    uint64_t Next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Uniform(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
};

// N sphere triggers on a 100 x 100 field at height 0.5: 95 % small items (radius 0.25..0.75), 5 % zones
// (radius 2..4). A kinematic sphere of radius 0.5 runs a closed figure over the field, about 0.06 per step.
void BM_TriggerStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HeadlessHost host;
    Rng rng{0x5CE4Eull + static_cast<uint64_t>(n)};
    for (int i = 0; i < n; ++i) {
        float x = rng.Uniform(0, 100), z = rng.Uniform(0, 100);
        bool zone = rng.Next() % 100 < 5;
        float r = zone ? rng.Uniform(2, 4) : rng.Uniform(0.25f, 0.75f);
        SceneObject* o = SceneObject::Create("trigger");
        o->transform().setPosition({x, 0.5f, z});
        auto* c = o->AddComponent<SphereCollider>();
        c->radius = r;
        c->isTrigger = true;
        c->ShapeChanged();
    }
    constexpr int kPathSteps = 12000;
    std::vector<Vector3> path(kPathSteps);
    for (int k = 0; k < kPathSteps; ++k) {
        double u = 6.283185307179586 * k / kPathSteps;
        path[k] = {static_cast<float>(50 + 45 * std::sin(3 * u)), 0.5f, static_cast<float>(50 + 45 * std::sin(2 * u + 0.7))};
    }
    SceneObject* mover = SceneObject::Create("mover");
    mover->transform().setPosition(path[0]);
    mover->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = mover->AddComponent<RigidBody>();
    rb->isKinematic = true;
    PhysicsWorld& world = Runtime::Current().Service<PhysicsWorld>();
    int k = 1;
    for (int w = 0; w < 8; ++w, ++k) {  // settle: first step registers and bins everything
        rb->MovePosition(path[static_cast<size_t>(k)]);
        world.Step(0.02f);
    }
    int64_t tests = 0, overlaps = 0;
    for (auto _ : state) {
        rb->MovePosition(path[static_cast<size_t>(k)]);
        world.Step(0.02f);
        tests += static_cast<int64_t>(world.lastStepStats().narrowTests);
        overlaps += static_cast<int64_t>(world.lastStepStats().triggerOverlaps);
        if (++k == kPathSteps) k = 0;
    }
    state.counters["hits_per_step"] = benchmark::Counter(static_cast<double>(overlaps) / static_cast<double>(state.iterations()));
    state.counters["narrow_tests_per_step"] = benchmark::Counter(static_cast<double>(tests) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TriggerStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// N dynamic boxes resting in a loose pile on a ground box: one step of the full solver.
void BM_PileStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    HeadlessHost host;
    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    for (int i = 0; i < n; ++i) {
        SceneObject* o = SceneObject::Create("pickup");
        o->transform().SetPositionAndRotation({(i % 5) * 0.35f, 0.3f + (i / 5) * 0.15f, (i % 3) * 0.3f}, Quaternion::Euler(0, i * 29.0f, 0));
        o->AddComponent<BoxCollider>()->size = {0.3f, 0.1f, 0.5f};
        o->AddComponent<RigidBody>();
    }
    PhysicsWorld& world = Runtime::Current().Service<PhysicsWorld>();
    for (int w = 0; w < 200; ++w) world.Step(0.02f);
    for (auto _ : state) world.Step(0.02f);
}
BENCHMARK(BM_PileStep)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// A character as the game has one (an upright capsule on a dynamic body that cannot tip over, its
// velocity set every step) walking a circle of radius 12 at 5 m/s over a 40 x 40 ground, among 24 walls
// (some turned about the vertical), 30 pickup zones (sphere triggers) and one obstacle turned in place
// every step. Most steps it touches only the ground; now and then it brushes a wall or enters a zone.
void BM_WalkerStep(benchmark::State& state) {
    HeadlessHost host;
    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
    Rng rng{0x3A1Cull};
    for (int i = 0; i < 24; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / 24.0f;
        float r = i % 2 == 0 ? 13.2f : rng.Uniform(4, 18);
        SceneObject* wall = SceneObject::Create("wall");
        wall->transform().SetPositionAndRotation({r * std::cos(a), 1, r * std::sin(a)}, Quaternion::Euler(0, i % 3 == 0 ? 30.0f * static_cast<float>(i) : 0.0f, 0));
        wall->AddComponent<BoxCollider>()->size = {0.4f, 2, rng.Uniform(1, 3)};
    }
    for (int i = 0; i < 30; ++i) {
        SceneObject* zone = SceneObject::Create("zone");
        zone->transform().setPosition({rng.Uniform(-18, 18), 0.5f, rng.Uniform(-18, 18)});
        auto* c = zone->AddComponent<SphereCollider>();
        c->radius = rng.Uniform(0.3f, 0.8f);
        c->isTrigger = true;
    }
    SceneObject* roller = SceneObject::Create("roller");
    roller->transform().setPosition({6, 0.6f, 6});
    roller->AddComponent<BoxCollider>()->size = {3, 0.3f, 0.3f};
    SceneObject* walker = SceneObject::Create("walker");
    walker->transform().setPosition({12, 1, 0});
    auto* capsule = walker->AddComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 2;
    auto* rb = walker->AddComponent<RigidBody>();
    rb->constraints = RigidBodyConstraints::FreezeRotation;
    PhysicsWorld& world = Runtime::Current().Service<PhysicsWorld>();
    float angle = 0, spin = 0;
    auto step = [&] {
        // Steered towards a point a little ahead on the circle, so walls it brushes do not put it off.
        angle += 5.0f * 0.02f / 12.0f;
        Vector3 to = Vector3(12 * std::cos(angle + 0.3f), 0, 12 * std::sin(angle + 0.3f)) - walker->transform().position();
        to.y = 0;
        Vector3 v = to.normalized() * 5.0f;
        v.y = rb->velocity.y;
        rb->velocity = v;
        spin += 3.0f;
        roller->transform().setRotation(Quaternion::Euler(0, spin, 0));
        world.Step(0.02f);
    };
    for (int w = 0; w < 50; ++w) step();  // lands on the ground first
    int64_t contacts = 0;
    for (auto _ : state) {
        step();
        contacts += static_cast<int64_t>(world.lastStepStats().contacts);
    }
    state.counters["contacts_per_step"] = benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WalkerStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
