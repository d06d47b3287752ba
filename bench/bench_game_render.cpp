// Game render benchmark: one drawn frame of a running level, with its heads-up display, as the
// number of food items grows. The draw calls should not grow with the food.
#include <benchmark/benchmark.h>
#include <memory>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/render/RenderException.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/window/OffscreenContext.hpp"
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
using Vorland::Bench::AddFieldFood;
using Vorland::Bench::RunningGame;

namespace {

// A level in play with N extra food items spread over the field, some in view and some not (so
// the display shows its edge markers), drawn offscreen at half the logical screen.
void BM_GameRenderFrame(benchmark::State& state) {
    RunningGame g(GameOptions{});
    g.host->Tap({540, 1500});
    g.host->StepFrames(2);
    auto& scenes = g.host->runtime().Service<SceneManager>();
    Transform& parent = scenes.FindObjectOfType<GameplayState>(true)->foodParent->transform();
    const int n = static_cast<int>(state.range(0));
    AddFieldFood(parent, n, true);
    Player* p = scenes.FindObjectOfType<Player>();
    Renderer& renderer = g.host->runtime().Service<Renderer>();
    renderer.SetOffscreenContextFactory(OffscreenContext::Factory());
    try {
        renderer.RenderOffscreen(540, 960);
    } catch (const RenderException& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        p->rigidbody->velocity = {1, 0, 0};
        g.Frame();
        renderer.RenderOffscreen(540, 960);
    }
    const RenderStats& s = renderer.lastFrameStats();
    state.counters["food"] = n;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["ui_quads"] = s.uiQuads;
}
BENCHMARK(BM_GameRenderFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
