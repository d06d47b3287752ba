// Hot paths of the engine core: the liveness test of a Ref, a moved transform's change reaching its
// children, one idle frame of the loop, scene teardown, routine steps.
#include <benchmark/benchmark.h>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"

using namespace Vorland::Engine;

namespace {

class Idle : public Behaviour {
protected:
    void OnFrame() override {}
};

void BM_RefLiveness(benchmark::State& state) {
    HeadlessHost host;
    SceneObject* o = SceneObject::Create("target");
    Ref<SceneObject> ref(o);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ref);
        bool alive = static_cast<bool>(ref);
        benchmark::DoNotOptimize(alive);
    }
}
BENCHMARK(BM_RefLiveness);

// A pivot with a small tree below it (three leaves and one child with two leaves: an arrow's
// pieces, a panel's labels) moved each iteration; Arg(1) writes the position it already has.
void BM_TransformMoveTree(benchmark::State& state) {
    HeadlessHost host;
    SceneObject* pivot = SceneObject::Create("pivot");
    auto child = [](SceneObject* parent) {
        SceneObject* o = SceneObject::Create("piece");
        o->transform().SetParent(&parent->transform(), false);
        return o;
    };
    for (int i = 0; i < 3; ++i) child(pivot);
    SceneObject* inner = child(pivot);
    child(inner);
    child(inner);
    const bool same = state.range(0) != 0;
    float x = 0;
    for (auto _ : state) {
        if (!same) x += 0.25f;
        pivot->transform().setLocalPosition({x, 0, 1});
    }
    benchmark::DoNotOptimize(inner->transform().version());
}
BENCHMARK(BM_TransformMoveTree)->Arg(0)->Arg(1);

// N behaviours with an empty every-frame moment, one object each: one whole frame, headless.
void BM_FrameIdle(benchmark::State& state) {
    HeadlessHost host;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("idle")->AddComponent<Idle>();
    host.StepFrame();  // first frames out of the way
    for (auto _ : state) host.StepFrame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameIdle)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Unloading a scene of N objects with one behaviour each (deactivation and destruction moments,
// release of the memory), outside a frame as a scene change does it.
void BM_SceneTeardown(benchmark::State& state) {
    HeadlessHost host;
    Runtime& rt = host.runtime();
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene& level = rt.CreateScene("Level");
        rt.setActiveScene(&level);
        for (int i = 0; i < n; ++i) SceneObject::Create("idle")->AddComponent<Idle>();
        state.ResumeTiming();
        rt.DestroyScene(level);
        rt.FlushGraveyard();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SceneTeardown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

class Ticker : public Behaviour {
public:
    Routine EveryFrame() {
        for (;;) co_await NextFrame{};
    }
    Routine Sleeping() { co_await WaitForSeconds{1e6f}; }
};

// N routines on one host, each resuming every frame (arg 1) or all waiting on a long wait (arg 0):
// one whole frame, headless.
void BM_FrameRoutines(benchmark::State& state) {
    HeadlessHost host;
    auto* t = SceneObject::Create("ticker")->AddComponent<Ticker>();
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) t->StartRoutine(state.range(1) ? t->EveryFrame() : t->Sleeping());
    host.StepFrame();
    for (auto _ : state) host.StepFrame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameRoutines)->Args({1000, 1})->Args({1000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
