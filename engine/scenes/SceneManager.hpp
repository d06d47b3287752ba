// SceneManager: loading and unloading scenes from designer data, copying object templates, and
// searching the loaded scenes for components.
//
// A runtime service: Runtime::Current().Service<SceneManager>(). A scene is the file
// "<path>.json" under the assets folder ({"type": "Scene", "objects": [...]}, see ObjectBuilder).
//
// LoadSceneAsync reads and builds the scene inside the call, with every object inactive, so bad data
// throws DataException at once and leaves nothing behind. The operation completes at the end of a
// later frame (the EndOfFrame stage), never inside the call: in single mode every loaded scene except
// the one of objects kept across scenes is destroyed first (their deactivation and destruction
// moments run), then the new scene is added, becomes the active scene, and its objects reach their
// creation and activation moments in hierarchy order; then the operation's completion callbacks run.
// Operations complete in the order they were started. Unloads complete at an end of frame too.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/routines/AsyncOperation.hpp"
#include "engine/scenes/LoadSceneMode.hpp"
#include "engine/scenes/SceneHandle.hpp"

namespace Vorland::Engine {

class AssetDatabase;
class ObjectBuilder;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Loads and activates a scene inside the call (for the host's first scene). The start-up hooks
    // are the host's to run before this (HeadlessHost::Boot); loading never runs them, so engine-level
    // runs stay free of whatever the layers above hook in. Returns the new scene. Not for use from a
    // moment of a scene that a single-mode load replaces (that scene dies inside the call): use
    // LoadSceneAsync there.
    Scene& LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects and forgets the scene at the end of the frame. The scene of
    // objects kept across scenes cannot be unloaded (InvalidOperationException); a scene that is not
    // loaded is an ArgumentException.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene, UnloadSceneOptions options = UnloadSceneOptions::None);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const SceneHandle& scene, UnloadSceneOptions options = UnloadSceneOptions::None);

    // The first loaded scene with that path, or nullptr.
    Scene* GetSceneByPath(const std::string& path) const;
    Scene& GetActiveScene() const;
    void SetActiveScene(Scene& scene);
    // Loaded scenes, the one of objects kept across scenes excluded.
    int sceneCount() const;

    // The path at that position of BuildScenes.json; empty when there is no scene there.
    std::string GetScenePathByBuildIndex(int buildIndex) const;
    int sceneCountInBuildSettings() const;

    // A copy of the template at a world position and rotation, under `parent` (nullptr: a root of the
    // active scene; else in the parent's scene). An active copy's creation and activation moments run
    // inside the call. Bad template data throws DataException and leaves nothing behind.
    SceneObject* Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // The same at the template's own pose (local to `parent` when given).
    SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);

    // The first component of type T in the loaded scenes (scene order, then hierarchy order);
    // components of inactive objects only when asked.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent(includeInactive, [&](Component* c) {
            found = dynamic_cast<T*>(c);
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(includeInactive, [&](Component* c) {
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
            return true;
        });
        return out;
    }

    // Releases assets that nothing references. Assets are handed out as plain pointers, which
    // cannot be counted, so this keeps every asset for now.
    void UnloadUnusedAssets() {}

private:
    struct Pending;
    // Calls `visit` for each live component until it returns false.
    void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) const;
    std::unique_ptr<Pending> Prepare(const std::string& path, LoadSceneMode mode);
    Scene& Commit(Pending& p);
    SceneObject* Copy(const ObjectTemplate& original, Transform* parent, const Vector3* position, const Quaternion* rotation);
    void OnEndOfFrame();
    AssetDatabase& assets() const;

    int stageId_ = 0;
    std::vector<std::unique_ptr<Pending>> pending_;
};

}  // namespace Vorland::Engine
