// Two runs of the game alive in one process, stepped in turn (a level preview beside the game).
#include <gtest/gtest.h>
#include <memory>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/app/GameSession.hpp"

namespace {

namespace LM = Vorland::Tessel::Common::LevelManagement;
using Vorland::Engine::CaptureLogSink;
using Vorland::Engine::HeadlessHost;
using Vorland::Engine::Log;
using Vorland::Engine::LogLevel;
using Vorland::Engine::Runtime;
using Vorland::Game::GameOptions;
using Vorland::Game::GameSession;

// One autoplayed game: its own host and session, worked on only with its runtime current.
struct PlayedRun {
    HeadlessHost host;
    std::unique_ptr<GameSession> session;
    explicit PlayedRun(int levels) {
        GameOptions o;
        o.headless = true;
        o.quiet = true;
        o.memoryStore = true;
        o.autoplay = true;
        o.levels = levels;
        const Runtime::Scope in(host.runtime());
        session = std::make_unique<GameSession>(o);
        session->Prepare(host.runtime());
        host.Boot();
        session->Start();
    }
    ~PlayedRun() {
        const Runtime::Scope in(host.runtime());
        session.reset();
    }
    void Step() {
        if (session->Finished()) return;
        const Runtime::Scope in(host.runtime());
        session->BeforeFrame();
        host.StepFrame();
        session->AfterFrame();
    }
    int32_t LevelIndex() {
        const Runtime::Scope in(host.runtime());
        auto* loader = LM::LevelServiceLocator::Instance().TryActiveLoader();
        return loader ? loader->CurrentLevelIndex() : -1;
    }
};

// Each run loads, plays and wins its own levels: the other's level loads, wins and event listeners
// never reach it, though their frames alternate. (The player's store is the process's own, shared
// by both runs as one player's save is; the runs' own state is what stays apart.)
TEST(TwoRuns, TwoGamesSteppedInTurnEachWinTheirOwnLevels) {
    auto log = std::make_shared<CaptureLogSink>();
    Log::AddSink(log);
    {
        PlayedRun game(2), preview(1);
        for (double t = 0; t < 2 * 120.0 && !(game.session->Finished() && preview.session->Finished()); t += 1.0 / 60.0) {
            game.Step();
            preview.Step();
        }
        EXPECT_EQ(game.session->levelsWon(), 2) << game.session->ReportJson();
        EXPECT_EQ(preview.session->levelsWon(), 1) << preview.session->ReportJson();
        EXPECT_EQ(game.LevelIndex(), 1) << "the game ended on its second level, won";
        EXPECT_EQ(preview.LevelIndex(), 0) << "the preview ended on its first, not moved on by the game's win";
        EXPECT_GT(game.host.runtime().time().realtime, preview.host.runtime().time().realtime) << "each run keeps its own clock";
    }
    Log::RemoveSink(log);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

}  // namespace
