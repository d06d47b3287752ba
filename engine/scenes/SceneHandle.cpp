// SceneHandle: validity by the run's list of loaded scenes (through its scene manager), never by a stored pointer.
#include "engine/scenes/SceneHandle.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scenes/SceneManager.hpp"

namespace Vorland::Engine {

SceneHandle::SceneHandle(const Scene* scene) {
    if (scene && scene->IsValid()) {
        handle_ = scene->handle();
        path_ = scene->path();
    }
}

Scene* SceneHandle::get() const {
    if (handle_ == 0) return nullptr;
    LifecycleHost* host = LifecycleHost::TryCurrent();
    const SceneManager* scenes = host ? host->services().TryGet<SceneManager>() : nullptr;
    if (!scenes) return nullptr;
    for (auto& s : scenes->scenes())
        if (s->handle() == handle_) return s->isLoaded() ? s.get() : nullptr;
    return nullptr;
}

bool SceneHandle::IsValid() const { return get() != nullptr; }

}  // namespace Vorland::Engine
