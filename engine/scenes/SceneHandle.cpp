// SceneHandle: validity by the runtime's list of loaded scenes, never by a stored pointer.
#include "engine/scenes/SceneHandle.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/core/Scene.hpp"

namespace Vorland::Engine {

SceneHandle::SceneHandle(const Scene* scene) {
    if (scene && scene->IsValid()) {
        handle_ = scene->handle();
        path_ = scene->path();
    }
}

Scene* SceneHandle::get() const {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || handle_ == 0) return nullptr;
    for (auto& s : rt->scenes())
        if (s->handle() == handle_) return s->isLoaded() ? s.get() : nullptr;
    return nullptr;
}

bool SceneHandle::IsValid() const { return get() != nullptr; }

}  // namespace Vorland::Engine
