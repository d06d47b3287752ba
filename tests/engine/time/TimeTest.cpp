// Game time: time scale against game and real waits, the fixed physics step, and refused settings.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/time/Time.hpp"

using namespace Vorland::Engine;

namespace {
// Checks game time against real time on a headless host with chosen frame lengths, so expected
// values follow from simple arithmetic. Waiter notes the real clock when a game wait and a real
// wait resume, which makes the two comparable. StepCounter hooks into the physics stage to count
// its steps. Time is read and set through static functions, and each test builds its own host
// before using them.
class Waiter : public Behaviour {
public:
    // -1 marks a wait that has not resumed; no expected value is near it.
    double gameResumedAt = -1, realResumedAt = -1;
    Routine Game(float s) {
        co_await WaitForSeconds{s};
        gameResumedAt = Time::realtimeSinceStartup();
    }
    Routine Real(float s) {
        co_await WaitForRealSeconds{s};
        realResumedAt = Time::realtimeSinceStartup();
    }
};

// Counts the physics steps and checks the clock seen inside them.
struct StepCounter {
    int steps = 0;
    bool clockOk = true;
    explicit StepCounter(Runtime& rt) {
        // The stage keeps a pointer to this counter, which must therefore stay at the same address
        // while frames run.
        rt.AddStage(FrameStage::PhysicsSimulate, [this] {
            ++steps;
            clockOk = clockOk && Time::inPhysicsStep() && Time::deltaTime() == Time::fixedDeltaTime();
        });
    }
};
}  // namespace

TEST(TimeTest, HalfTimeScaleDoublesGameTimeWaitsButNotRealTimeWaits) {
    HeadlessHost host;  // 1/60 s frames
    auto* w = SceneObject::Create("w")->AddComponent<Waiter>();
    Time::setTimeScale(0.5f);
    w->StartRoutine(w->Game(0.5f));
    w->StartRoutine(w->Real(0.5f));
    host.StepSeconds(1.5);
    EXPECT_NEAR(w->gameResumedAt, 1.0, 0.5 / 60.0) << "0.5 s of game time at half speed takes 1 s";
    EXPECT_NEAR(w->realResumedAt, 0.5, 0.5 / 60.0);
    EXPECT_NEAR(Time::time(), 0.75, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 1.5, 1e-4);
    EXPECT_NEAR(Time::deltaTime(), 0.5f / 60.0f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6);
}

TEST(TimeTest, FixedStepsPerSecondFollowGameTimeWhateverTheFrameRate) {
    // A step is 0.02 s, so a second of game time holds 50 whatever the frame length: at 1/30 s
    // some frames run two steps, at 1/144 s some run none. Scale 0.5 leaves 25, scale 0 none.
    struct Case { float frameTime; float timeScale; int steps; };
    // One second of real time each.
    const Case cases[] = {{1.0f / 60, 1, 50}, {1.0f / 30, 1, 50}, {1.0f / 144, 1, 50}, {0.05f, 1, 50}, {0.02f, 1, 50}, {1.0f / 60, 0.5f, 25}, {1.0f / 60, 0, 0}};
    for (const auto& c : cases) {
        HeadlessHost host{HeadlessOptions{c.frameTime}};
        StepCounter counter(host.runtime());
        Time::setTimeScale(c.timeScale);
        // Rounded, not truncated: 0.05f is slightly above 0.05, so the division gives a little
        // under 20 and a plain cast would run only 19 frames.
        int frames = static_cast<int>(std::lround(1.0 / c.frameTime));
        host.StepFrames(frames);
        EXPECT_EQ(counter.steps, c.steps) << "frame time " << c.frameTime << ", scale " << c.timeScale;
        EXPECT_TRUE(counter.clockOk);
        EXPECT_FALSE(Time::inPhysicsStep());
    }
}

TEST(TimeTest, ALongFrameIsClampedAndCatchesUpOnlyThatMuch) {
    HeadlessHost host;
    StepCounter counter(host.runtime());
    host.runtime().Frame(1.0f);
    // 1/3 s holds 16 whole steps of 0.02 s, or 0.32 s; the remaining 0.013 s is too short for
    // another.
    EXPECT_EQ(counter.steps, 16) << "a 1 s hitch counts as 1/3 s of game time";
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9) << "real time is not clamped";
}

TEST(TimeTest, BadSettingsAreRefusedAndChangeNothing) {
    HeadlessHost host;
    const float bad[] = {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
    for (float v : bad) {
        EXPECT_THROW(Time::setTimeScale(v), ArgumentOutOfRangeException) << v;
        EXPECT_THROW(Time::setFixedDeltaTime(v), ArgumentOutOfRangeException) << v;
    }
    // Zero is refused for the step length only; as a time scale it is valid and stops game time.
    EXPECT_THROW(Time::setFixedDeltaTime(0), ArgumentOutOfRangeException);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    host.runtime().Frame(-1.0f);
    host.runtime().Frame(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::time(), 0.0) << "a negative or NaN frame time counts as no time";
    EXPECT_EQ(Time::frameCount(), 2);
}
