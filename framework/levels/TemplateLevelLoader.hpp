// TemplateLevelLoader: builds each level by instantiating an object template, and destroys it when the next one loads.
#pragma once
#include <string>
#include <string_view>
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"
#include "framework/levels/LevelLoader.hpp"
#include "framework/levels/TemplateLevelDatabase.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

// One level instance at a time, at the root of the active scene, standing at the world origin
// unrotated. The old instance is destroyed with the engine's deferred destruction: it stays live
// until the end of the frame in which the next level is instantiated. Every phase finishes at once.
class TemplateLevelLoader final : public LevelLoader<TemplateLevelLoader, Databases::TemplateLevelDatabase,
                                                     Engine::Ref<Engine::ObjectTemplate>, Engine::Ref<Engine::SceneObject>> {
public:
    static constexpr std::string_view TypeName = "TemplateLevelLoader";
    static constexpr std::string_view MenuName = "Vorland/TemplateLevelLoader";

    Databases::TemplateLevelDatabase& LevelDatabase() const override;
    const Engine::Ref<Engine::SceneObject>& CurrentLevelRuntime() const override { return currentLevelRuntime_; }

protected:
    void SetCurrentLevelRuntime(Engine::Ref<Engine::SceneObject> runtimeLevel) override { currentLevelRuntime_ = std::move(runtimeLevel); }
    bool NeedUnloadBeforeLoad() const override { return true; }
    Engine::Routine Unload(int32_t levelIndexToLoad, Engine::Ref<Engine::ObjectTemplate> levelInDatabaseToLoad) override;
    Engine::Routine Load(int32_t levelIndexToLoad, Engine::Ref<Engine::ObjectTemplate> levelInDatabaseToLoad) override;
    Engine::Routine Cleanup(int32_t levelIndexToLoad, Engine::Ref<Engine::ObjectTemplate> levelInDatabaseToLoad) override;
    bool IsRuntimeLevelValid(const Engine::Ref<Engine::SceneObject>& runtimeLevel) const override { return static_cast<bool>(runtimeLevel); }
    bool CanLoadLevel(const Engine::Ref<Engine::ObjectTemplate>& levelInDatabase, std::string& reason) const override;

private:
    Engine::Ref<Engine::SceneObject> currentLevelRuntime_;
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
