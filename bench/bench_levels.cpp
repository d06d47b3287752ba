// Benchmarks of level loading: one template level load, from the request to its LevelLoadCompletedEvent.
#include <unistd.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Vorland::Tessel::Common::LevelManagement::LevelServiceLocator;
using Vorland::Tessel::Common::LevelManagement::Events::LevelLoadCompletedEvent;

Clock::time_point g_completedAt;
void OnCompleted(Vorland::Engine::Object*, const LevelLoadCompletedEvent&) { g_completedAt = Clock::now(); }

void Write(const fs::path& root, const std::string& path, const std::string& json) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / (path + ".json")) << json;
}

// A one-level template database whose level is a root with `objects` - 1 children (a few
// components on each would be the game's case; plain objects keep the figure about the loader
// and the template copy). Linear order reloads the same template as a new level every time.
void WriteDesignerData(const fs::path& root, int objects) {
    Write(root, "Resources/ModuleRegistry",
          R"({"type": "Vorland.Tessel.Common.ModuleManagement.ModuleRegistry", "modules": [
              {"asset": "Modules/EventBusConfig"}, {"asset": "Modules/Locator"}, {"asset": "Modules/Progression"},
              {"asset": "Modules/Database"}, {"asset": "Modules/Loader"}]})");
    Write(root, "Modules/EventBusConfig", R"({"type": "Vorland.Tessel.Common.EventBus.EventBusConfigModule", "logEmit": false})");
    Write(root, "Modules/Locator", R"({"type": "Vorland.Tessel.Common.LevelManagement.LevelServiceLocator"})");
    Write(root, "Modules/Progression", R"({"type": "Vorland.Tessel.Common.LevelManagement.ProgressionManager"})");
    Write(root, "Modules/Database",
          R"({"type": "Vorland.Tessel.Common.LevelManagement.Databases.TemplateLevelDatabase", "levels": [{"asset": "Levels/Big"}]})");
    Write(root, "Modules/Loader",
          R"({"type": "Vorland.Tessel.Common.LevelManagement.Loaders.TemplateLevelLoader", "levelLoadMethodAfterCompletion": "Linear",
              "virtualLevelIndexPersistence": "Volatile"})");
    std::string children;
    for (int i = 1; i < objects; ++i)
        children += (i > 1 ? ", " : "") + std::string(R"({"name": "Item)") + std::to_string(i) + R"(", "transform": {"position": [)" +
                    std::to_string(i % 17) + ", 0, " + std::to_string(i / 17) + "]}}";
    Write(root, "Levels/Big", R"({"type": "ObjectTemplate", "root": {"name": "Big", "children": [)" + children + "]}}");
}

void BM_LevelLoadTemplate(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    const fs::path root = fs::temp_directory_path() / ("h8-bench-levels-" + std::to_string(::getpid()) + "-" + std::to_string(objects));
    fs::remove_all(root);
    WriteDesignerData(root, objects);
    Vorland::Engine::PlayerPrefsStore::Set(std::make_shared<Vorland::Engine::MemoryKeyValueStore>());
    {
        Vorland::Engine::HeadlessHost host;
        host.runtime().Service<Vorland::Engine::AssetDatabase>().SetRoot(root);
        host.Boot();
        using Bus = Vorland::Tessel::Common::EventBus::EventBus<LevelLoadCompletedEvent>;
        Bus::AddListener(&OnCompleted);
        auto& loader = LevelServiceLocator::Instance().ActiveLoader();
        loader.LoadFirstLevel();  // the template is read and parsed once, outside the measurement
        host.StepFrame();
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            loader.LoadNextLevel();
            state.SetIterationTime(std::chrono::duration<double>(g_completedAt - start).count());
            host.StepFrame();  // the previous level is destroyed at the end of the frame
        }
        Bus::RemoveListener(&OnCompleted);
    }
    Vorland::Engine::PlayerPrefsStore::Set(nullptr);
    fs::remove_all(root);
    state.counters["objects"] = objects;
}
BENCHMARK(BM_LevelLoadTemplate)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
