// Extensions: starting resumable routines on a given host or on the run's or the scene's routine host.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/routines/RoutineScheduler.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

// Starts the routine on the host (its first step runs inside the call) and returns its handle. It
// advances while the host is alive and active, and stops for good when the host is deactivated or
// destroyed. The host must be active and enabled (InvalidOperationException otherwise).
Engine::RoutineHandle StartRoutineIn(Engine::Routine routine, Engine::Behaviour& host);
// On GlobalBehaviourSurrogate::Instance(): the routine survives scene changes.
Engine::RoutineHandle StartRoutineInGlobalSurrogate(Engine::Routine routine);
// On SceneBehaviourSurrogate::Instance(): the routine stops when the active scene is unloaded.
Engine::RoutineHandle StartRoutineInSceneSurrogate(Engine::Routine routine);

}  // namespace Vorland::Tessel::Common::Utility::Extensions
