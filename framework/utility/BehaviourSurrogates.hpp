// GlobalBehaviourSurrogate and SceneBehaviourSurrogate: empty components that host routines for the whole run or for one scene.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/RunLocal.hpp"

namespace Vorland::Tessel::Common::Utility {

// The host of the whole run. Instance() gives the live one: the one found first, or one created on
// a new scene object named "GlobalBehaviourSurrogate"; either way it is moved to the scene that
// survives scene changes, so its routines keep running across scene loads.
class GlobalBehaviourSurrogate final : public Engine::Behaviour {
public:
    static GlobalBehaviourSurrogate& Instance();

private:
    // The live one of the run being hosted (RunLocal): a run never hosts its routines on another's.
    struct Slot {
        Engine::Ref<GlobalBehaviourSurrogate> _instance;
    };
    static Engine::Ref<GlobalBehaviourSurrogate>& _instance() { return Engine::RunLocal<Slot>::Get()._instance; }
};

// The host of the active scene: found there or created there on a new scene object named
// "SceneBehaviourSurrogate" on first access from that scene; it goes away with its scene, and
// the routines started on it stop with it.
class SceneBehaviourSurrogate final : public Engine::Behaviour {
public:
    static SceneBehaviourSurrogate& Instance();

private:
    // The one of the run being hosted (RunLocal), as above.
    struct Slot {
        Engine::Ref<SceneBehaviourSurrogate> _instance;
    };
    static Engine::Ref<SceneBehaviourSurrogate>& _instance() { return Engine::RunLocal<Slot>::Get()._instance; }
};

}  // namespace Vorland::Tessel::Common::Utility
