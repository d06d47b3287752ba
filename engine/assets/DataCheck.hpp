// DataCheck: designer data validated ahead of play, every error found rather than the first.
//
// The build's scene list, every asset under a Resources folder, and every scene the list or those
// assets name (a level database's levels, a splash screen's next scene, ...) are read and given a
// trial build that runs nothing and leaves nothing behind. With `everyFile`, also every other asset
// and scene file under the assets folder, whether anything names it or not.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace Vorland::Engine {

class AssetDatabase;
class Scene;
class SceneObject;

struct DataCheckResult {
    std::vector<std::string> errors;  // each names its file and place
    int filesChecked = 0;
    int scenesBuilt = 0;
    bool ok() const { return errors.empty(); }
};

DataCheckResult CheckDesignerData(AssetDatabase& db, bool everyFile);

// One file (`path` without ".json"): a scene gets its trial build, anything else is loaded as an asset.
// Throws the first error.
void CheckDesignerFile(AssetDatabase& db, const std::string& path);

// The scene at `path` built into `staging` as its trial build does, for a closer look at the built
// objects (their lifecycle never runs); the caller takes them down (Scene::DestroyAllObjects).
// Throws the first error, leaving `staging` empty. `ids`, when given, receives the objects by their
// "id" in the scene file.
void BuildSceneForCheck(AssetDatabase& db, const std::string& path, Scene& staging,
                        std::unordered_map<std::string, SceneObject*>* ids = nullptr);

}  // namespace Vorland::Engine
