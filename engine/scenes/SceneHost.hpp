// SceneHost: the run's list of scenes, which the scene manager loads into and unloads from. The
// runtime owns the scenes (objects of every layer live in them) and implements this; the scene
// manager is handed it when the runtime makes it.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Vorland::Engine {

class Scene;

class SceneHost {
public:
    // Every scene of the run in order of creation, the one of objects kept across scenes included.
    virtual const std::vector<std::unique_ptr<Scene>>& scenes() const = 0;
    // The scene new objects go to (made, empty, when there is none).
    virtual Scene& activeScene() = 0;
    virtual void setActiveScene(Scene* s) = 0;
    // The scene that holds objects that survive scene changes.
    virtual Scene& persistentScene() = 0;
    virtual Scene& CreateScene(const std::string& path) = 0;
    // Destroys every object of the scene now and forgets the scene.
    virtual void DestroyScene(Scene& s) = 0;
    // The first loaded scene with that path, or nullptr.
    virtual Scene* FindSceneByPath(const std::string& path) const = 0;

protected:
    SceneHost() = default;
    ~SceneHost() = default;
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;
};

}  // namespace Vorland::Engine
