// The routine hosts: found or created on first access, one per run and one per active scene.
#include "framework/utility/BehaviourSurrogates.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"

namespace Vorland::Tessel::Common::Utility {

namespace {
// Gives the first match in the scene's object order. Objects and components already marked for
// destruction are skipped, so a caller never adopts a host that is about to vanish; null tells it
// to look elsewhere or create one.
template <class T>
T* FindIn(const Engine::Scene& scene) {
    for (const auto& o : scene.objects())
        if (o->IsAlive() && !o->IsDestroyPending())
            if (T* t = o->GetComponent<T>(); t && !t->IsDestroyPending()) return t;
    return nullptr;
}
}  // namespace

GlobalBehaviourSurrogate& GlobalBehaviourSurrogate::Instance() {
    // A cached host that is pending destruction counts as gone and falls through to a new search.
    if (GlobalBehaviourSurrogate* live = _instance().get(); live && !live->IsDestroyPending()) return *live;
    Engine::LifecycleHost& host = Engine::LifecycleHost::Current();
    GlobalBehaviourSurrogate* found = FindIn<GlobalBehaviourSurrogate>(host.persistentScene());
    const auto& scenes = host.services().Get<Engine::SceneManager>().scenes();
    // Runs only while nothing is found, so a host in the persistent scene wins over one in a
    // loaded scene.
    for (size_t i = 0; !found && i < scenes.size(); ++i) found = FindIn<GlobalBehaviourSurrogate>(*scenes[i]);
    if (!found) found = Engine::SceneObject::Create("GlobalBehaviourSurrogate")->AddComponent<GlobalBehaviourSurrogate>();
    // Also needed for a found host, which may sit in an ordinary scene and would be lost with it.
    found->sceneObject().KeepAcrossScenes();
    _instance() = Engine::Ref<GlobalBehaviourSurrogate>(found);
    return *found;
}

SceneBehaviourSurrogate& SceneBehaviourSurrogate::Instance() {
    Engine::Scene& active = Engine::LifecycleHost::Current().activeScene();
    // The scene check matters after a switch: a host still alive in scene A must not serve scene
    // B.
    if (SceneBehaviourSurrogate* live = _instance().get(); live && !live->IsDestroyPending() && live->sceneObject().scene() == &active)
        return *live;
    SceneBehaviourSurrogate* found = FindIn<SceneBehaviourSurrogate>(active);
    if (!found) found = Engine::SceneObject::Create("SceneBehaviourSurrogate", &active)->AddComponent<SceneBehaviourSurrogate>();
    // Replaces the slot's single entry; when A becomes active again, the search finds A's host
    // instead of creating a second.
    _instance() = Engine::Ref<SceneBehaviourSurrogate>(found);
    return *found;
}

VORLAND_REGISTER_TYPE(Engine::RegisterType<GlobalBehaviourSurrogate>("Vorland.Tessel.Common.Utility.GlobalBehaviourSurrogate"));
VORLAND_REGISTER_TYPE(Engine::RegisterType<SceneBehaviourSurrogate>("Vorland.Tessel.Common.Utility.SceneBehaviourSurrogate"));

}  // namespace Vorland::Tessel::Common::Utility
