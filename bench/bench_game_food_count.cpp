// A level in play by autoplay with 1,000 to 20,000 food items: what grows with the food count (the
// searches of the level's food each frame, their order) must keep the game faster than real time.
// Reports simulated seconds per wall second ("simulatedSecondsPerSecond"; above 1 is faster than
// real time).
#include <benchmark/benchmark.h>
#include "bench/RunningGame.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/LevelStates.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;

namespace {

using Vorland::Bench::AddFieldFood;
using Vorland::Bench::RunningGame;

void BM_AutoplayWithFood(benchmark::State& state) {
    GameOptions o;
    o.autoplay = true;
    RunningGame g(o);
    auto& scenes = g.host->runtime().Service<SceneManager>();
    auto* gameplay = scenes.FindObjectOfType<GameplayState>(true);
    const int n = static_cast<int>(state.range(0));
    AddFieldFood(gameplay->foodParent->transform(), n);
    // Into play: the autoplayer taps past the start menu and goes for the level's own food.
    for (int i = 0; i < 120; ++i) g.Frame();
    double simulated = 0;
    for (auto _ : state) {
        const double start = g.session->simulatedSeconds();
        for (int i = 0; i < 60; ++i) g.Frame();
        simulated += g.session->simulatedSeconds() - start;
    }
    state.counters["food"] = n;
    state.counters["simulatedSecondsPerSecond"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayWithFood)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
