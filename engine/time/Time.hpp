// Game time: scaled frame delta, the fixed physics step, time scale and real time since start.
#pragma once
#include <cstdint>

namespace Vorland::Engine {

struct TimeState;

// Static access to the clock the runtime hands down (Bind). With none bound, every accessor throws
// InvalidOperationException.
class Time {
public:
    // The clock the accessors read; the runtime binds its own for its lifetime and unbinds with nullptr.
    static void Bind(TimeState* clock);

    // Seconds of game time of the current frame (the fixed step inside physics steps).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Game time since start, scaled.
    static double time();
    static double unscaledTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float s);
    static float timeScale();
    // Negative or non-finite scales are refused with ArgumentOutOfRangeException.
    static void setTimeScale(float s);
    // Real (unscaled) seconds since the host started; the virtual clock in headless runs.
    static double realtimeSinceStartup();
    static int64_t frameCount();
    static bool inPhysicsStep();
};

// The clock's state, owned by the runtime.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double realtime = 0;
    int64_t frameCount = 0;
    bool inPhysicsStep = false;
    double physicsAccumulator = 0;
};

}  // namespace Vorland::Engine
