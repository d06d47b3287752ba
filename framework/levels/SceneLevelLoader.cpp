// SceneLevelLoader: the unload, load and cleanup phases of scene levels.
#include "framework/levels/SceneLevelLoader.hpp"
#include <memory>
#include "engine/app/Log.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/scenes/SceneManager.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Loaders {

using Engine::Log;
using Engine::Routine;
using Engine::SceneReference;

namespace {
// Fetched from the service table at each use, so the routines keep no reference to the manager
// while they are suspended.
Engine::SceneManager& Scenes() { return Engine::Services().Get<Engine::SceneManager>(); }
}  // namespace

Databases::SceneLevelDatabase& SceneLevelLoader::LevelDatabase() const { return Databases::SceneLevelDatabase::Instance(); }

bool SceneLevelLoader::NeedUnloadBeforeLoad() const {
    switch (levelSceneLoadMode) {
        case Engine::LoadSceneMode::Single: return false;
        case Engine::LoadSceneMode::Additive: return true;
    }
    // Both enumerators return inside the switch, so only a number outside them gets here. Leaving
    // out a default case lets the compiler point out an enumerator added later.
    throw Engine::ArgumentOutOfRangeException("LevelSceneLoadMode", std::to_string(static_cast<int>(levelSceneLoadMode)),
                                              "Specified argument was out of the range of valid values.");
}

// The reason is written only when the result is false; on success the caller's string stays as it
// was.
bool SceneLevelLoader::CanLoadLevel(const SceneReference& levelInDatabase, std::string& reason) const {
    if (levelInDatabase.IsEmpty()) {
        reason = "its entry in the level database holds no scene";
        return false;
    }
    const std::string& path = levelInDatabase.scenePath;
    try {
        // The asset is really loaded, so a scene that exists but cannot be read is found here,
        // before Load is tried. A null result also fails the cast below and is told apart from an
        // asset of another type when the reason is chosen.
        Engine::Asset* asset = Engine::Services().Get<Engine::AssetDatabase>().LoadAsset(path);
        if (dynamic_cast<Engine::SceneAsset*>(asset)) return true;
        reason = asset ? "\"" + path + "\" is not a scene" : "the engine knows no scene \"" + path + "\"";
    } catch (const Engine::DataException& e) {
        // Only data errors become a reason; other exceptions pass on to the caller.
        reason = "the scene \"" + path + "\" cannot be read: " + e.what();
    }
    return false;
}

Routine SceneLevelLoader::Unload(int32_t /*levelIndexToLoad*/, SceneReference /*levelInDatabaseToLoad*/) {
    Log::Info(FormattedLoaderTypeName() + ": Unloading " + currentLevelRuntime_.path());
    // Unloading a scene destroys every object in it, the nested ones included.
    Engine::WaitForAsync unloaded(Scenes().UnloadSceneAsync(currentLevelRuntime_));
    // Keeps the routine unfinished until the old scene is gone, so code that waits for this phase
    // does not go on beside a half-unloaded level.
    co_await unloaded;
}

Routine SceneLevelLoader::Load(int32_t /*levelIndexToLoad*/, SceneReference levelInDatabaseToLoad) {
    const std::string path = levelInDatabaseToLoad.scenePath;
    Log::Info(FormattedLoaderTypeName() + ": Loading " + path);
    std::shared_ptr<Engine::AsyncOperation> operation = Scenes().LoadSceneAsync(path, levelSceneLoadMode);
    // The handler captures the loader itself, so the loader must live until the operation
    // completes. The path is captured as a copy and does not depend on the routine's own
    // variables.
    operation->OnCompleted([this, path](Engine::AsyncOperation&) { LoadOperationOnCompleted(path); });
    // The handler runs when the operation completes, before the routine resumes.
    Engine::WaitForAsync loaded(operation);
    co_await loaded;
}

void SceneLevelLoader::LoadOperationOnCompleted(const std::string& scenePath) {
    // The scene is found again by its path, the same string that was given to LoadSceneAsync.
    // Until this runs, currentLevelRuntime_ still holds the handle it had before the load.
    currentLevelRuntime_ = Engine::SceneHandle(Scenes().GetSceneByPath(scenePath));
}

Routine SceneLevelLoader::Cleanup(int32_t /*levelIndexToLoad*/, SceneReference /*levelInDatabaseToLoad*/) {
    Log::Info(FormattedLoaderTypeName() + ": Cleaning up");
    // Comes after the old level is gone, as assets it was using could not be released earlier. The
    // call is not awaited, so this phase ends without suspending.
    Scenes().UnloadUnusedAssets();
    co_return;
}

// The first two fields are inherited from the loader base and have to be listed again for this
// type; only levelSceneLoadMode is declared by this class.
VORLAND_REGISTER_TYPE(Engine::RegisterType<SceneLevelLoader>("Vorland.Tessel.Common.LevelManagement.Loaders.SceneLevelLoader")
                          .Field("levelLoadMethodAfterCompletion", &SceneLevelLoader::levelLoadMethodAfterCompletion)
                          .Field("virtualLevelIndexPersistence", &SceneLevelLoader::virtualLevelIndexPersistence)
                          .Field("levelSceneLoadMode", &SceneLevelLoader::levelSceneLoadMode));

}  // namespace Vorland::Tessel::Common::LevelManagement::Loaders
