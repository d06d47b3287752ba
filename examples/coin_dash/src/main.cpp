// Coin Dash's program: chooses the store and the assets folder, boots the framework and plays the
// levels until the asked number is won: in a window (arrow keys or WASD) when the package has the
// renderer, else or with --headless on a virtual clock.
//   coin_dash [--headless] [--assets DIR] [--data-dir DIR] [--autoplay] [--levels N] [--seconds S]
//             [--screenshot FILE --at S]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include "CoinDash.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#ifdef VORLAND_HAS_RENDER
#include <chrono>
#include <thread>
#include "engine/render/Renderer.hpp"
#include "engine/window/OffscreenContext.hpp"
#include "engine/window/WindowHost.hpp"
#endif

using namespace Vorland::Engine;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

struct ErrorCounter final : ILogSink {
    void Write(LogLevel level, std::string_view) override { count += level == LogLevel::Error; }
    size_t count = 0;
};

int levelsWon = 0;
void OnLevelCompleted(Object*, const LM::Events::LevelCompletedEvent& e) {
    if (!e.IsSuccess()) return;
    ++levelsWon;
    std::printf("level %d won with %d coins at %.1f s (total %d)\n", e.LevelIndex() + 1, e.Score(), Runtime::Current().time().realtime,
                CoinDash::CoinCounter::TotalCoins().Value());
}

int Run(int argc, char** argv) {
    std::filesystem::path assets = COIN_DASH_ASSETS, dataDir;
    int levels = 2;
    double seconds = 120, shotAt = 0;
    std::string shot;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::runtime_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--assets") assets = value();
        else if (a == "--data-dir") dataDir = value();
        else if (a == "--autoplay") CoinDash::DashPlayer::autopilot = true;
        else if (a == "--levels") levels = std::stoi(value());
        else if (a == "--seconds") seconds = std::stod(value());
        else if (a == "--screenshot") shot = value();
        else if (a == "--at") shotAt = std::stod(value());
        else if (a == "--headless") headless = true;
        else throw std::runtime_error("unknown option " + a);
    }
#ifndef VORLAND_HAS_RENDER
    headless = true;  // a package without the renderer has no window to open
#endif
    auto errors = std::make_shared<ErrorCounter>();
    Log::AddSink(errors);

    // The store: a SQLite file in the game's own data folder, or memory for a run that keeps nothing.
    if (dataDir.empty()) {
        PlayerPrefsStore::Set(std::make_shared<MemoryKeyValueStore>());
    } else {
        std::filesystem::create_directories(dataDir);
        PlayerPrefsStore::Set(std::make_shared<SqliteKeyValueStore>(SqliteKeyValueStore::FileIn(dataDir)));
    }

    bool won = false;
#ifdef VORLAND_HAS_RENDER
    if (!headless) {
        // A window: real time, the keyboard steers; closing the window ends the run.
        WindowHost host;
        host.runtime().Service<AssetDatabase>().SetRoot(assets);
        host.Boot();
        EB::EventBus<LM::Events::LevelCompletedEvent>::AddListener({&OnLevelCompleted});
        host.runtime().Service<SceneManager>().LoadScene(host.runtime().Service<AssetDatabase>().BuildScenes().front());
        auto last = std::chrono::steady_clock::now();
        while (levelsWon < levels && errors->count == 0 && !host.runtime().quitRequested) {
            auto now = std::chrono::steady_clock::now();
            host.StepFrame(std::chrono::duration<float>(now - last).count());
            last = now;
            // Paced to the frame rate rather than spinning.
            auto spent = std::chrono::steady_clock::now() - now;
            auto interval = std::chrono::duration<double>(host.FrameInterval());
            if (spent < interval) std::this_thread::sleep_for(interval - spent);
        }
        won = levelsWon >= levels;
        seconds = host.runtime().time().realtime;
        EB::EventBus<LM::Events::LevelCompletedEvent>::RemoveListener({&OnLevelCompleted});  // while the bus's module lives
    }
#endif
    if (headless) {
        HeadlessHost host;
        host.runtime().Service<AssetDatabase>().SetRoot(assets);
        host.Boot();  // the framework's bootstrap: loads Resources/ModuleRegistry and runs its modules
        EB::EventBus<LM::Events::LevelCompletedEvent>::AddListener({&OnLevelCompleted});
        host.runtime().Service<SceneManager>().LoadScene(host.runtime().Service<AssetDatabase>().BuildScenes().front());
        bool shotTaken = shot.empty();
        won = host.StepUntil(
            [&] {
                if (!shotTaken && host.runtime().time().realtime + 1e-9 >= shotAt) {
                    shotTaken = true;
#ifdef VORLAND_HAS_RENDER
                    Renderer& renderer = host.runtime().Service<Renderer>();
                    renderer.SetOffscreenContextFactory(OffscreenContext::Factory());
                    renderer.RenderToPng(shot);
#else
                    Log::Error("this package has no renderer: --screenshot cannot draw");
#endif
                }
                return levelsWon >= levels || errors->count > 0;
            },
            seconds);
        EB::EventBus<LM::Events::LevelCompletedEvent>::RemoveListener({&OnLevelCompleted});
    }
    Log::RemoveSink(errors);
    if (errors->count > 0) return 1;
    if (!won) {
        std::fprintf(stderr, "coin_dash: %d of %d levels won in %.0f seconds\n", levelsWon, levels, seconds);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "coin_dash: %s\n", e.what());
        return 2;
    }
}
