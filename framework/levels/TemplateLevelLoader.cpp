// TemplateLevelLoader: the unload, load and cleanup phases of template levels.
#include "framework/levels/TemplateLevelLoader.hpp"
#include "engine/app/Log.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "framework/utility/TransformExtensions.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

using Engine::Log;
using Engine::Ref;
using Engine::Routine;

Databases::TemplateLevelDatabase& TemplateLevelLoader::LevelDatabase() const { return Databases::TemplateLevelDatabase::Instance(); }

bool TemplateLevelLoader::CanLoadLevel(const Ref<Engine::ObjectTemplate>& levelInDatabase, std::string& reason) const {
    if (levelInDatabase) return true;
    // An empty reference and one whose template was destroyed both fail the test above; IsEmpty
    // tells them apart, so the message shows whether the entry was never filled in or lost its
    // template.
    reason = levelInDatabase.IsEmpty() ? "its entry in the level database holds no object template"
                                       : "the object template of its entry in the level database has been destroyed";
    return false;
}

Routine TemplateLevelLoader::Unload(int32_t /*levelIndexToLoad*/, Ref<Engine::ObjectTemplate> /*levelInDatabaseToLoad*/) {
    // The reference is followed without a test, so this phase needs a live level instance.
    Log::Info(FormattedLoaderTypeName() + ": Unloading " + currentLevelRuntime_->name());
    // currentLevelRuntime_ is not cleared here; it keeps pointing at the old instance until Load
    // stores the new one.
    Engine::Object::Destroy(currentLevelRuntime_.get());
    co_return;
}

Routine TemplateLevelLoader::Load(int32_t /*levelIndexToLoad*/, Ref<Engine::ObjectTemplate> levelInDatabaseToLoad) {
    // Relies on a live template, the condition that CanLoadLevel tests.
    Log::Info(FormattedLoaderTypeName() + ": Loading " + levelInDatabaseToLoad->name());
    auto& scenes = Engine::Services().Get<Engine::SceneManager>();
    Engine::SceneObject* instance = scenes.Instantiate(*levelInDatabaseToLoad, nullptr);
    currentLevelRuntime_ = Ref<Engine::SceneObject>(instance);
    // The instance is created without a parent, so its local position and rotation are also its
    // world ones, and resetting them discards whatever placement the template carried.
    Utility::Extensions::ResetLocalPosRot(instance->transform());
    co_return;
}

Routine TemplateLevelLoader::Cleanup(int32_t /*levelIndexToLoad*/, Ref<Engine::ObjectTemplate> /*levelInDatabaseToLoad*/) {
    Log::Info(FormattedLoaderTypeName() + ": Cleaning up");
    Engine::Services().Get<Engine::SceneManager>().UnloadUnusedAssets();
    // Nothing is awaited, but the statement is needed: it makes the function a coroutine that can
    // return a Routine.
    co_return;
}

// Both fields are inherited from the loader base; this loader adds no designer setting of its own.
VORLAND_REGISTER_TYPE(Engine::RegisterType<TemplateLevelLoader>("Vorland.Tessel.Common.LevelManagement.Loaders.TemplateLevelLoader")
                          .Field("levelLoadMethodAfterCompletion", &TemplateLevelLoader::levelLoadMethodAfterCompletion)
                          .Field("virtualLevelIndexPersistence", &TemplateLevelLoader::virtualLevelIndexPersistence));

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
