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
#include "engine/prefs/PlayerPrefsStore.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

struct RunningGame {
    std::unique_ptr<HeadlessHost> host = std::make_unique<HeadlessHost>();
    std::unique_ptr<GameSession> session;
    explicit RunningGame(GameOptions o) {
        o.headless = true;
        o.quiet = true;
        o.memoryStore = true;
        o.reportWins = false;  // standard output carries the benchmark's own report (JSON with --benchmark_format=json)
        session = std::make_unique<GameSession>(o);
        session->Prepare(host->runtime());
        host->Boot();
        session->Start();
        auto loaded = [] {
            auto* l = LM::LevelServiceLocator::Instance().TryActiveLoader();
            return l && !l->IsLoading() && l->CurrentLevelIndex() >= 0;
        };
        while (!loaded()) Frame();
        host->StepFrames(3);
    }
    ~RunningGame() {
        session.reset();
        host.reset();
        PlayerPrefsStore::Set(nullptr);
    }
    void Frame() {
        session->BeforeFrame();
        host->StepFrame();
        session->AfterFrame();
    }
};

// A level in play with N food items: the character walks across the field the whole time.
void BM_GameFrame(benchmark::State& state) {
    RunningGame g(GameOptions{});
    g.host->Tap({540, 1500});
    g.host->StepFrames(2);
    auto& scenes = g.host->runtime().Service<SceneManager>();
    auto* gameplay = scenes.FindObjectOfType<GameplayState>(true);
    Transform& parent = gameplay->foodParent->transform();
    // Out of reach of the character, so the level keeps running with its N items.
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* f = SceneObject::Create("Food");
        f->transform().SetParent(&parent, false);
        f->transform().setPosition({-7.0f + static_cast<float>(i % 15), 0.3f, 9.0f + static_cast<float>(i / 15) * 0.4f});
        f->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        f->AddComponent<MeshRenderer>();
        auto* c = f->AddComponent<SphereCollider>();
        c->isTrigger = true;
        f->AddComponent<Food>()->size = 0.5f;
    }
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

}  // namespace

BENCHMARK_MAIN();
