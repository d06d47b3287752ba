// Extensions: the routine-start functions.
#include "framework/utility/RoutineExtensions.hpp"
#include <utility>
#include "framework/utility/BehaviourSurrogates.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

// Hands a routine to a host behaviour's StartRoutine. The two surrogate variants only choose the
// host and come through here, moving the routine at each hand-over so that it is not copied on the
// way.
Engine::RoutineHandle StartRoutineIn(Engine::Routine routine, Engine::Behaviour& host) { return host.StartRoutine(std::move(routine)); }

Engine::RoutineHandle StartRoutineInGlobalSurrogate(Engine::Routine routine) {
    return StartRoutineIn(std::move(routine), GlobalBehaviourSurrogate::Instance());
}

Engine::RoutineHandle StartRoutineInSceneSurrogate(Engine::Routine routine) {
    return StartRoutineIn(std::move(routine), SceneBehaviourSurrogate::Instance());
}

}  // namespace Vorland::Tessel::Common::Utility::Extensions
