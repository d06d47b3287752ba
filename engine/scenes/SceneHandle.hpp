// SceneHandle: a value that names one loaded scene and tells, safely, whether it is still loaded.
#pragma once
#include <string>

namespace Vorland::Engine {

class Scene;

class SceneHandle {
public:
    // The empty handle, which is not a valid scene.
    SceneHandle() = default;
    explicit SceneHandle(const Scene* scene);

    // True while the scene is loaded; false for the empty handle and after the scene's unload
    // (scene handles are never reused in a run).
    bool IsValid() const;
    // The scene while it is loaded, else nullptr.
    Scene* get() const;
    // The scene's path, also after it was unloaded; empty for the empty handle.
    const std::string& path() const { return path_; }
    int value() const { return handle_; }
    bool operator==(const SceneHandle& o) const { return handle_ == o.handle_; }

private:
    int handle_ = 0;
    std::string path_;
};

}  // namespace Vorland::Engine
