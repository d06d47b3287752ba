// SceneLevelLoader: loads each level as a scene, asynchronously, alone (single) or beside the loaded scenes (additive).
#pragma once
#include <string>
#include <string_view>
#include "engine/assets/SceneReference.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/scenes/LoadSceneMode.hpp"
#include "engine/scenes/SceneHandle.hpp"
#include "framework/levels/LevelLoader.hpp"
#include "framework/levels/SceneLevelDatabase.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

// Single mode replaces every loaded scene (only objects kept across scenes remain, such as the
// routine host running the load), so nothing is unloaded first. Additive mode unloads the previous
// level scene first, waiting for the engine's asynchronous unload, then adds the next one beside
// the scenes that stay loaded. The load waits for the engine's asynchronous load; a completion
// handler stores the loaded scene.
class SceneLevelLoader final : public LevelLoader<SceneLevelLoader, Databases::SceneLevelDatabase, Engine::SceneReference, Engine::SceneHandle> {
public:
    static constexpr std::string_view TypeName = "SceneLevelLoader";
    static constexpr std::string_view MenuName = "Vorland/SceneLevelLoader";

    // Designer-set: how a level scene is loaded.
    Engine::LoadSceneMode levelSceneLoadMode = Engine::LoadSceneMode::Additive;
    Engine::LoadSceneMode LevelSceneLoadMode() const { return levelSceneLoadMode; }

    Databases::SceneLevelDatabase& LevelDatabase() const override;
    const Engine::SceneHandle& CurrentLevelRuntime() const override { return currentLevelRuntime_; }

protected:
    void SetCurrentLevelRuntime(Engine::SceneHandle runtimeLevel) override { currentLevelRuntime_ = std::move(runtimeLevel); }
    // False in single mode, true in additive mode; another value raises ArgumentOutOfRangeException.
    bool NeedUnloadBeforeLoad() const override;
    Engine::Routine Unload(int32_t levelIndexToLoad, Engine::SceneReference levelInDatabaseToLoad) override;
    Engine::Routine Load(int32_t levelIndexToLoad, Engine::SceneReference levelInDatabaseToLoad) override;
    Engine::Routine Cleanup(int32_t levelIndexToLoad, Engine::SceneReference levelInDatabaseToLoad) override;
    bool IsRuntimeLevelValid(const Engine::SceneHandle& runtimeLevel) const override { return runtimeLevel.IsValid(); }
    // The entry must name a scene that the engine has (a scene file, or a scene registered in code).
    bool CanLoadLevel(const Engine::SceneReference& levelInDatabase, std::string& reason) const override;

private:
    void LoadOperationOnCompleted(const std::string& scenePath);

    Engine::SceneHandle currentLevelRuntime_;
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
