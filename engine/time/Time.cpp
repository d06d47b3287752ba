// Static access to the bound clock.
#include "engine/time/Time.hpp"
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

namespace {
// Serves the static time accessors from a single bound TimeState that is pointed to, not owned.
// Reads and writes go through T(), which checks the binding on each call, so the clock must
// outlive its binding.
TimeState* g_clock = nullptr;
TimeState& T() {
    if (!g_clock) throw InvalidOperationException(NoCurrentRunMessage);
    return *g_clock;
}
}  // namespace

void Time::Bind(TimeState* clock) { g_clock = clock; }

// No switch on inPhysicsStep here, unlike the next two: the field itself has to hold the fixed
// step during physics steps.
float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().inPhysicsStep ? T().fixedDeltaTime : T().unscaledDeltaTime; }
double Time::time() { return T().inPhysicsStep ? T().fixedTime : T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::setFixedDeltaTime(float s) {
    // Written as a negated comparison so that NaN, which fails s > 0, is refused too; isfinite
    // then stops infinity. Runs before T(), so a bad value throws this even with no clock bound.
    if (!(s > 0) || !std::isfinite(s)) throw ArgumentOutOfRangeException("fixedDeltaTime", std::to_string(s), "The fixed step must be a positive number of seconds.");
    T().fixedDeltaTime = s;
}
float Time::timeScale() { return T().timeScale; }
void Time::setTimeScale(float s) {
    if (!(s >= 0) || !std::isfinite(s)) throw ArgumentOutOfRangeException("timeScale", std::to_string(s), "The time scale must be zero or positive.");
    T().timeScale = s;
}
double Time::realtimeSinceStartup() { return T().realtime; }
int64_t Time::frameCount() { return T().frameCount; }
bool Time::inPhysicsStep() { return T().inPhysicsStep; }

}  // namespace Vorland::Engine
