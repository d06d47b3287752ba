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

using namespace Vorland::Engine;
using namespace Vorland::Game;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

// A level in play with N extra food items spread over the field, some in view and some not (so
// the display shows its edge markers), drawn offscreen at half the logical screen.
void BM_GameRenderFrame(benchmark::State& state) {
    auto host = std::make_unique<HeadlessHost>();
    GameOptions o;
    o.headless = o.quiet = o.memoryStore = true;
    auto session = std::make_unique<GameSession>(o);
    session->Prepare(host->runtime());
    host->Boot();
    session->Start();
    auto frame = [&] {
        session->BeforeFrame();
        host->StepFrame();
        session->AfterFrame();
    };
    for (int i = 0; i < 1000; ++i) {
        auto* l = LM::LevelServiceLocator::Instance().TryActiveLoader();
        if (l && !l->IsLoading() && l->CurrentLevelIndex() >= 0) break;
        frame();
    }
    host->StepFrames(3);
    host->Tap({540, 1500});
    host->StepFrames(2);
    auto& scenes = host->runtime().Service<SceneManager>();
    Transform& parent = scenes.FindObjectOfType<GameplayState>(true)->foodParent->transform();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* f = SceneObject::Create("Food");
        f->transform().SetParent(&parent, false);
        f->transform().setPosition({-7.0f + static_cast<float>(i % 15), 0.3f, 9.0f + static_cast<float>(i / 15) * 0.4f});
        f->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        f->AddComponent<MeshRenderer>()->mesh = i % 2 ? "sphere" : "box";
        f->AddComponent<SphereCollider>()->isTrigger = true;
        f->AddComponent<Food>()->size = 0.5f;
    }
    Player* p = scenes.FindObjectOfType<Player>();
    Renderer& renderer = host->runtime().Service<Renderer>();
    renderer.SetOffscreenContextFactory(OffscreenContext::Factory());
    try {
        renderer.RenderOffscreen(540, 960);
    } catch (const RenderException& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        p->rigidbody->velocity = {1, 0, 0};
        frame();
        renderer.RenderOffscreen(540, 960);
    }
    const RenderStats& s = renderer.lastFrameStats();
    state.counters["food"] = n;
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["ui_quads"] = s.uiQuads;
    session.reset();
    host.reset();
    PlayerPrefsStore::Set(nullptr);
}
BENCHMARK(BM_GameRenderFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
