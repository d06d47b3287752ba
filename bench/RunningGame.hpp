// RunningGame: the game benchmarks' shared fixture, a headless session booted to its first level
// and loaded, plus the extra food the frame benchmarks spread over the field.
#pragma once
#include <memory>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/app/GameSession.hpp"
#include "game/food/Food.hpp"

namespace Vorland::Bench {

struct RunningGame {
    std::unique_ptr<Engine::HeadlessHost> host = std::make_unique<Engine::HeadlessHost>();
    std::unique_ptr<Game::GameSession> session;
    explicit RunningGame(Game::GameOptions o) {
        o.headless = true;
        o.quiet = true;
        o.memoryStore = true;
        o.reportWins = false;  // standard output carries the benchmark's own report (JSON with --benchmark_format=json)
        session = std::make_unique<Game::GameSession>(o);
        session->Prepare(host->runtime());
        host->Boot();
        session->Start();
        auto loaded = [] {
            auto* l = Tessel::Common::LevelManagement::LevelServiceLocator::Instance().TryActiveLoader();
            return l && !l->IsLoading() && l->CurrentLevelIndex() >= 0;
        };
        while (!loaded()) Frame();
        host->StepFrames(3);
    }
    ~RunningGame() {
        session.reset();
        host.reset();
        Engine::PlayerPrefsStore::Set(nullptr);
    }
    void Frame() {
        session->BeforeFrame();
        host->StepFrame();
        session->AfterFrame();
    }
};

// N food items in rows of 15 beyond the character's start, out of its reach, so the level keeps
// running with them; `mixedMeshes` alternates two mesh kinds (spheres and boxes) for the renderer.
inline void AddFieldFood(Engine::Transform& parent, int n, bool mixedMeshes = false) {
    for (int i = 0; i < n; ++i) {
        Engine::SceneObject* f = Engine::SceneObject::Create("Food");
        f->transform().SetParent(&parent, false);
        f->transform().setPosition({-7.0f + static_cast<float>(i % 15), 0.3f, 9.0f + static_cast<float>(i / 15) * 0.4f});
        f->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        auto* mesh = f->AddComponent<Engine::MeshRenderer>();
        if (mixedMeshes) mesh->mesh = i % 2 ? "sphere" : "box";
        f->AddComponent<Engine::SphereCollider>()->isTrigger = true;
        f->AddComponent<Game::Food>()->size = 0.5f;
    }
}

}  // namespace Vorland::Bench
