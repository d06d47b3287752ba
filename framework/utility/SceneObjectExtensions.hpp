// Extensions: accessors that first apply the engine's liveness test and give no object (or a default) when it fails.
#pragma once
#include <type_traits>
#include <utility>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

namespace detail {
// A Ref: set and not destroyed. A raw pointer: not null and not destroyed (the engine keeps a
// destroyed object's memory until the end of the frame, so the test itself is safe until then).
template <class T>
T* Live(const Engine::Ref<T>& r) { return r.get(); }
template <class T>
T* Live(T* p) { return p && p->IsAlive() ? p : nullptr; }
}  // namespace detail

// getter(object) when the object is alive, otherwise defaultVal.
template <class Handle, class Getter, class TOut>
TOut Maybe(const Handle& object, Getter&& getter, TOut defaultVal) {
    if (auto* live = detail::Live(object)) return std::forward<Getter>(getter)(*live);
    return defaultVal;
}

// The component's scene object, or nullptr.
template <class Handle>
Engine::SceneObject* MaybeSceneObject(const Handle& component) {
    auto* live = detail::Live(component);
    return live ? &live->sceneObject() : nullptr;
}

// The transform of a component or a scene object, or nullptr.
template <class Handle>
Engine::Transform* MaybeTransform(const Handle& componentOrSceneObject) {
    auto* live = detail::Live(componentOrSceneObject);
    return live ? &live->transform() : nullptr;
}

// The first TComp on the scene object (for a component: on its scene object), or nullptr.
template <class TComp, class Handle>
TComp* MaybeGetComponent(const Handle& sceneObjectOrComponent) {
    auto* live = detail::Live(sceneObjectOrComponent);
    return live ? live->template GetComponent<TComp>() : nullptr;
}

}  // namespace Vorland::Tessel::Common::Utility::Extensions
