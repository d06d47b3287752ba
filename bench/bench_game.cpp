// Game benchmarks: one frame of a running level with many food items, and a whole level by autoplay.
#include <benchmark/benchmark.h>
#include <memory>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Random.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/app/GameSession.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"
#include "RunningGame.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

using Vorland::Bench::AddFieldFood;
using Vorland::Bench::RunningGame;

// A level in play with N food items: the character walks across the field the whole time.
void BM_GameFrame(benchmark::State& state) {
    RunningGame g(GameOptions{});
    g.host->Tap({540, 1500});
    g.host->StepFrames(2);
    auto& scenes = g.host->runtime().Service<SceneManager>();
    auto* gameplay = scenes.FindObjectOfType<GameplayState>(true);
    Transform& parent = gameplay->foodParent->transform();
    const int n = static_cast<int>(state.range(0));
    AddFieldFood(parent, n);
    Player* p = scenes.FindObjectOfType<Player>();
    for (auto _ : state) {
        p->rigidbody->velocity = {1, 0, 0};
        g.Frame();
    }
    state.counters["food"] = n;
}
BENCHMARK(BM_GameFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The first level played from the start menu to the win by autoplay; reports simulated seconds per wall second.
void BM_AutoplayLevel(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        GameOptions o;
        o.autoplay = true;
        o.levels = 1;
        RunningGame g(o);
        double start = g.session->simulatedSeconds();
        while (!g.session->Finished()) g.Frame();
        simulated += g.session->simulatedSeconds() - start;
    }
    state.counters["simulatedSecondsPerSecond"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevel)->Unit(benchmark::kMillisecond);

// The last level, which holds every level element (golden food, speed pads, rollers, a gate, the
// feast bell), won by autoplay: the elements' per-frame rules and the autoplayer's look at them.
void BM_AutoplayElementsLevel(benchmark::State& state) {
    double simulated = 0;
    for (auto _ : state) {
        GameOptions o;
        o.autoplay = true;
        o.levels = 1;
        o.startLevel = 30;
        RunningGame g(o);
        double start = g.session->simulatedSeconds();
        while (!g.session->Finished()) g.Frame();
        simulated += g.session->simulatedSeconds() - start;
    }
    state.counters["simulatedSecondsPerSecond"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayElementsLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
