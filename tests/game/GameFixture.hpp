// A running game on the headless host for scenario tests: booted, first level loaded, memory store.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/UiElementLocator.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/app/GameSession.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/player/Player.hpp"

namespace Vorland::Game::Testing {

struct GameFixture : ::testing::Test {
    std::shared_ptr<Vorland::Engine::CaptureLogSink> log = std::make_shared<Vorland::Engine::CaptureLogSink>();
    std::unique_ptr<Vorland::Engine::HeadlessHost> host;
    std::unique_ptr<GameSession> session;
    // The headless host's settings for the next StartGame (the screen's size among them).
    Vorland::Engine::HeadlessOptions hostOptions;

    // Boots the game with these options (a memory store unless a data folder is given) and runs
    // until the first level's character exists.
    void StartGame(GameOptions o = {}) {
        Vorland::Engine::Log::AddSink(log);
        o.headless = true;
        o.quiet = true;
        if (o.dataDir.empty()) o.memoryStore = true;
        host = std::make_unique<Vorland::Engine::HeadlessHost>(hostOptions);
        session = std::make_unique<GameSession>(o);
        session->Prepare(host->runtime());
        host->Boot();
        session->Start();
        ASSERT_TRUE(Step([&] { return player() != nullptr && LevelLoaded(); }, 10.0)) << "the first level never loaded";
    }
    // Stops the running game as a closed program would: the run, its host and the store handle go.
    void EndGame() {
        session.reset();
        host.reset();
        Vorland::Engine::PlayerPrefsStore::Set(nullptr);
    }
    void TearDown() override {
        session.reset();
        host.reset();
        Vorland::Engine::Log::RemoveSink(log);
    }
    template <class Pred>
    bool Step(Pred pred, double seconds) {
        double end = host->runtime().time().realtime + seconds;
        while (!pred()) {
            if (host->runtime().time().realtime >= end) return false;
            session->BeforeFrame();
            host->StepFrame();
            session->AfterFrame();
        }
        return true;
    }
    void StepSeconds(double s) {
        Step([] { return false; }, s);
    }
    template <class T>
    T* Find(bool includeInactive = false) {
        return host->runtime().Service<Vorland::Engine::SceneManager>().FindObjectOfType<T>(includeInactive);
    }
    Player* player() { return Find<Player>(); }
    static bool LevelLoaded() {
        auto* loader = Vorland::Tessel::Common::LevelManagement::LevelServiceLocator::Instance().TryActiveLoader();
        return loader && !loader->IsLoading() && loader->CurrentLevelIndex() >= 0;
    }
    // The first tap: leaves the start screen.
    void TapToPlay() {
        host->Tap({540, 1500});
        host->StepFrame();
    }
    void Click(const std::string& name) {
        ASSERT_TRUE(Vorland::Engine::UiElementLocator::Tap(*host, name)) << "no UI element named " << name;
        host->StepFrame();
    }
    // Puts the character at a ground position; contacts follow at the next physics step.
    void Teleport(Vorland::Engine::Vector3 p) {
        player()->transform().setPosition(p);
        host->StepFrames(2);
    }
    int32_t Coins() { return PlayerPrefsEntries::Coin().Value(); }
};

}  // namespace Vorland::Game::Testing
