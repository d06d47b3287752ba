// LiveRegistration: the liveness test of the static menu registrations, aware of deferred destruction.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scenes/SceneManager.hpp"

namespace Vorland::Tessel::Common::MenuManagement {

// True when `component` is live and will stay so: neither it nor its scene object nor any ancestor
// of that object is scheduled for destruction at the end of this frame. A level replaced inside one
// frame (its root destroyed, the next one instantiated at once) keeps its menus live until the end
// of the frame; the next level's menus must not yield to them.
template <class T>
bool IsLiveRegistration(const Vorland::Engine::Ref<T>& component) {
    T* c = component.get();
    if (!c || c->IsDestroyPending()) return false;
    for (const Vorland::Engine::Transform* t = &c->transform(); t; t = t->parent())
        if (t->sceneObject().IsDestroyPending()) return false;
    return true;
}

// The first component of type T in the loaded scenes, inactive objects included, preferring one
// that is not about to be destroyed; empty when there is none.
template <class T>
Vorland::Engine::Ref<T> FindLoadedComponent() {
    Vorland::Engine::ServiceTable* services = Vorland::Engine::TryServices();
    if (!services) return {};
    auto found = services->Get<Vorland::Engine::SceneManager>().template FindObjectsOfType<T>(true);
    for (T* candidate : found)
        if (IsLiveRegistration(Vorland::Engine::Ref<T>(candidate))) return Vorland::Engine::Ref<T>(candidate);
    return found.empty() ? Vorland::Engine::Ref<T>() : Vorland::Engine::Ref<T>(found.front());
}

// The engine's object equality: the same object, or both absent (empty or destroyed).
template <class A, class B>
bool EngineEquals(const Vorland::Engine::Ref<A>& a, const Vorland::Engine::Ref<B>& b) {
    if (!a && !b) return true;
    return a && b && static_cast<const Vorland::Engine::Object*>(a.get()) == static_cast<const Vorland::Engine::Object*>(b.get());
}

}  // namespace Vorland::Tessel::Common::MenuManagement
