// LevelWorld: a headless run whose designer data (module registry, level database, loader, levels) is written by the test.
#pragma once
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/app/Log.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "framework/levels/LevelLoadStartedEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/levels/ProgressionManager.hpp"
#include "framework/levels/SceneLevelLoader.hpp"
#include "framework/levels/TemplateLevelLoader.hpp"

namespace Vorland::Tests::Levels {

namespace fs = std::filesystem;
using Vorland::Engine::LogLevel;
using Vorland::Tessel::Common::LevelManagement::LevelServiceLocator;
using Vorland::Tessel::Common::LevelManagement::ProgressionManager;
using Vorland::Tessel::Common::LevelManagement::Events::LevelLoadCompletedEvent;
using Vorland::Tessel::Common::LevelManagement::Events::LevelLoadStartedEvent;
using Vorland::Tessel::Common::LevelManagement::Loaders::ILevelLoader;
using Vorland::Tessel::Common::LevelManagement::Loaders::SceneLevelLoader;
using Vorland::Tessel::Common::LevelManagement::Loaders::TemplateLevelLoader;

// Runs a headless engine against designer data that it writes as JSON, so a test picks the levels,
// loader kind and persistence through WorldOptions. The constructor installs the preference store
// and the log sink, creates the host, writes the data and points the asset database at it; Boot()
// then runs the start-up and begins recording. The load events arrive at static listeners, which
// find the world through one shared pointer, so one world records at a time. A test starts a load
// through loader(), finishes it with Settle() and compares TakeEvents() with lines built by
// Started() and Completed().
enum class LoaderKind { Template, SceneSingle, SceneAdditive };
inline std::string KindName(LoaderKind k) {
    switch (k) {
        case LoaderKind::Template: return "Template";
        case LoaderKind::SceneSingle: return "SceneSingle";
        case LoaderKind::SceneAdditive: return "SceneAdditive";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

// Both load events flattened into one comparable line.
struct LoadEvent {
    std::string kind;  // "started" or "completed"
    int before, after;
    bool reload;
    int virtualBefore, virtualAfter;
    std::string name;  // completed only
    // Compares every field, so an expected line must also get the virtual indices and the name
    // right.
    bool operator==(const LoadEvent&) const = default;
};
// Gives a failed comparison readable text: Completed(9, 9, true, 21, 21) prints as "completed 9->9
// reload v21->21 Level_9".
inline std::ostream& operator<<(std::ostream& os, const LoadEvent& e) {
    return os << e.kind << " " << e.before << "->" << e.after << (e.reload ? " reload" : "") << " v" << e.virtualBefore << "->"
              << e.virtualAfter << " " << e.name;
}
inline LoadEvent Started(int before, int after, bool reload, int vb, int va) { return {"started", before, after, reload, vb, va, ""}; }
// Builds the expected name from `after`, so level 4 must be reported as "Level_4", which differs
// from the "Level4" or "L4" used in the written data.
inline LoadEvent Completed(int before, int after, bool reload, int vb, int va) {
    return {"completed", before, after, reload, vb, va, "Level_" + std::to_string(after)};
}

// An aggregate, so tests can name just the fields they change. `method` and `persistence` are
// pasted unchecked into the loader's JSON.
struct WorldOptions {
    LoaderKind kind = LoaderKind::Template;
    int levels = 3;
    std::string method = "Linear";
    std::string persistence = "Volatile";
    bool withProgressionManager = true;
    bool withLoader = true;
    // Extra JSON members of each level's root object (templates) or root object list (scenes).
    std::function<std::string(int)> levelContent = nullptr;
    // Where the SQLite store lives; empty: a fresh in-memory store.
    fs::path prefsFile = {};
};

// One run. Designer data lives in its own temporary assets folder (kept when `keepAssets`, so a
// second run can share it); the log is captured; both load events are recorded.
class LevelWorld {
public:
    // With no `assets` the world creates and fills its own folder. A folder passed in is used as
    // it stands, neither written nor deleted here, so it must already hold the designer data.
    explicit LevelWorld(WorldOptions options, fs::path assets = {}) : options_(std::move(options)) {
        if (assets.empty()) {
            // The process id and test name keep parallel processes and different tests apart. Two
            // worlds in the same test get the same path, and building the second wipes the folder
            // of the first.
            assets = fs::temp_directory_path() /
                     ("h8-levels-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
            ownsAssets_ = true;
        }
        root_ = assets;
        // The store is set before the host exists, so start-up already reads this run's entries. A
        // second world given the same prefsFile opens the same database.
        if (options_.prefsFile.empty())
            Engine::PlayerPrefsStore::Set(std::make_shared<Engine::MemoryKeyValueStore>());
        else
            Engine::PlayerPrefsStore::Set(std::make_shared<Engine::SqliteKeyValueStore>(options_.prefsFile));
        // Attached ahead of the host so that messages from its construction and from Boot() are
        // captured too.
        Engine::Log::AddSink(log_);
        host_ = std::make_unique<Engine::HeadlessHost>();
        if (ownsAssets_) {
            fs::remove_all(root_);
            WriteDesignerData();
        }
        db().SetRoot(root_);
    }
    // Undoes the set-up in reverse: the host goes while the log sink and the preference store are
    // still in place, and the folder goes last.
    ~LevelWorld() {
        // Stays false when the start-up throws, because Boot() adds the listeners after it; then
        // there is nothing to remove.
        if (subscribed_) {
            Tessel::Common::EventBus::EventBus<LevelLoadStartedEvent>::RemoveListener(&OnStarted);
            Tessel::Common::EventBus::EventBus<LevelLoadCompletedEvent>::RemoveListener(&OnCompleted);
        }
        Current() = nullptr;
        host_.reset();
        Engine::Log::RemoveSink(log_);
        Engine::PlayerPrefsStore::Set(nullptr);
        if (ownsAssets_ && !keepAssets) fs::remove_all(root_);
    }
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Runs the start-up bootstrap and starts recording the load events.
    void Boot() {
        // The start-up comes first, so load events raised during it are not recorded.
        host_->Boot();
        Current() = this;
        Tessel::Common::EventBus::EventBus<LevelLoadStartedEvent>::AddListener(&OnStarted);
        Tessel::Common::EventBus::EventBus<LevelLoadCompletedEvent>::AddListener(&OnCompleted);
        subscribed_ = true;
    }

    Engine::HeadlessHost& host() { return *host_; }
    Engine::AssetDatabase& db() { return host_->runtime().Service<Engine::AssetDatabase>(); }
    const fs::path& assets() const { return root_; }
    // Looked up through the locator on each call, so it needs a Boot() that has registered the
    // modules.
    ILevelLoader& loader() { return LevelServiceLocator::Instance().ActiveLoader(); }
    ProgressionManager& progression() { return ProgressionManager::Instance(); }

    // Steps frames until the running load has finished (at most a few seconds of frames).
    void Settle() {
        host_->StepUntil([this] { return !loader().IsLoading(); }, 5.0);
        // A failed assertion returns from Settle() only, skipping the extra frame; the calling
        // test carries on.
        ASSERT_FALSE(loader().IsLoading());
        host_->StepFrame();  // deferred destruction and scene operations of the last frame
    }

    // Leaves the list empty, so the next call returns only what was recorded since.
    std::vector<LoadEvent> TakeEvents() { return std::exchange(events_, {}); }
    std::vector<LoadEvent>& events() { return events_; }

    // Captured log lines at a level that contain `part`, in order.
    std::vector<std::string> Lines(LogLevel level, const std::string& part = "") const {
        std::vector<std::string> out;
        // An empty `part` is found at position 0 of any message, so the default returns all lines
        // of the level.
        for (auto& e : log_->entries)
            if (e.level == level && e.message.find(part) != std::string::npos) out.push_back(e.message);
        return out;
    }
    bool Has(LogLevel level, const std::string& message) const { return log_->Contains(level, message); }
    void ClearLog() { log_->Clear(); }

    // `path` is relative to the assets folder and has no extension, just like the "asset"
    // references: "Levels/L0" is written to Levels/L0.json. An existing file is replaced.
    void Write(const std::string& path, const std::string& json) {
        fs::create_directories((root_ / path).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(root_ / (path + ".json")) << json;
    }

    // Called by a test's load-completed hook, if set, from inside the completed event.
    std::function<void()> onCompleted;
    // Matters only when this world created the folder; the test that sets it has to remove the
    // folder itself.
    bool keepAssets = false;

private:
    static LevelWorld*& Current() {
        static LevelWorld* current = nullptr;
        return current;
    }
    static void OnStarted(Engine::Object*, const LevelLoadStartedEvent& e) {
        if (LevelWorld* w = Current())
            w->events_.push_back({"started", e.CurrentLevelIndexBeforeLoad(), e.CurrentLevelIndexAfterLoad(), e.IsReload(),
                                  e.VirtualLevelIndexBeforeLoad(), e.VirtualLevelIndexAfterLoad(), ""});
    }
    static void OnCompleted(Engine::Object*, const LevelLoadCompletedEvent& e) {
        if (LevelWorld* w = Current()) {
            w->events_.push_back({"completed", e.CurrentLevelIndexBeforeLoad(), e.CurrentLevelIndexAfterLoad(), e.IsReload(),
                                  e.VirtualLevelIndexBeforeLoad(), e.VirtualLevelIndexAfterLoad(), e.CurrentLevelNameAfterLoad()});
            // Runs after the event is recorded, so the hook already finds it in events().
            if (w->onCompleted) w->onCompleted();
        }
    }

    void WriteDesignerData() {
        const bool scenes = options_.kind != LoaderKind::Template;
        // The order counts: modules register in list order during the first pass, so one that asks
        // for another in that pass must stand after it. Optional entries bring their own leading
        // comma, which keeps the JSON valid without them.
        std::string modules = R"({"asset": "Modules/EventBusConfig"}, {"asset": "Modules/Locator"})";
        if (options_.withProgressionManager) modules += R"(, {"asset": "Modules/Progression"})";
        modules += R"(, {"asset": "Modules/Database"})";
        if (options_.withLoader) modules += R"(, {"asset": "Modules/Loader"})";
        Write("Resources/ModuleRegistry", R"({"type": "Vorland.Tessel.Common.ModuleManagement.ModuleRegistry", "modules": [)" + modules + "]}");
        Write("Modules/EventBusConfig", R"({"type": "Vorland.Tessel.Common.EventBus.EventBusConfigModule", "logEmit": false})");
        Write("Modules/Locator", R"({"type": "Vorland.Tessel.Common.LevelManagement.LevelServiceLocator"})");
        // Written even when the registry leaves it out; the registry entry alone decides whether
        // the module takes part.
        Write("Modules/Progression", R"({"type": "Vorland.Tessel.Common.LevelManagement.ProgressionManager"})");
        std::string entries;
        for (int i = 0; i < options_.levels; ++i) {
            // The text is pasted straight behind the previous JSON member, so content that isn't
            // empty must begin with a comma.
            const std::string content = options_.levelContent ? options_.levelContent(i) : "";
            if (scenes) {
                // Doubled braces are literal ones in a format string. For i = 1 this appends `,
                // {"scene": "Scenes/L1"}`; index 0 gets no separator.
                entries += fmt::format(R"({}{{"scene": "Scenes/L{}"}})", i ? ", " : "", i);
                Write(fmt::format("Scenes/L{}", i),
                      fmt::format(R"({{"type": "Scene", "objects": [{{"name": "Level{}Root"{}}}]}})", i, content));
            } else {
                entries += fmt::format(R"({}{{"asset": "Levels/L{}"}})", i ? ", " : "", i);
                Write(fmt::format("Levels/L{}", i),
                      fmt::format(R"({{"type": "ObjectTemplate", "root": {{"name": "Level{}", "transform": {{"position": [4, 5, 6]}}{}}}}})", i, content));
            }
        }
        Write("Modules/Database", fmt::format(R"({{"type": "Vorland.Tessel.Common.LevelManagement.Databases.{}", "levels": [{}]}})",
                                              scenes ? "SceneLevelDatabase" : "TemplateLevelDatabase", entries));
        // Left without its closing brace so that the scene load mode can still be added; the final
        // Write() closes it.
        std::string loader = fmt::format(R"({{"type": "Vorland.Tessel.Common.LevelManagement.Loaders.{}", "levelLoadMethodAfterCompletion": "{}",
                                              "virtualLevelIndexPersistence": "{}")",
                                         scenes ? "SceneLevelLoader" : "TemplateLevelLoader", options_.method, options_.persistence);
        if (scenes) loader += fmt::format(R"(, "levelSceneLoadMode": "{}")", options_.kind == LoaderKind::SceneSingle ? "Single" : "Additive");
        Write("Modules/Loader", loader + "}");
    }

    WorldOptions options_;
    fs::path root_;
    // True only if the constructor chose the folder, which is what allows the destructor to delete
    // it.
    bool ownsAssets_ = false;
    bool subscribed_ = false;
    std::shared_ptr<Engine::CaptureLogSink> log_ = std::make_shared<Engine::CaptureLogSink>();
    std::unique_ptr<Engine::HeadlessHost> host_;
    std::vector<LoadEvent> events_;
};

}  // namespace Vorland::Tests::Levels
