// Tweens in the frame loop: timing, eases, delay, speed, clocks, kill and completion, targets, awaiting.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tweens.hpp"

using namespace Vorland::Engine;

namespace {
// 1/8 s frames keep the clock exact in binary floating point.
constexpr float kFrame = 0.125f;

// Holds a host with fixed frames, one float to animate and a log for callback order. A test makes
// tweens, steps frames and checks the results; at 0.125 s per frame, four frames are half of a
// one-second tween. The tests mostly ignore who owns a tween: dropping the handle does not stop
// it.
struct TweenTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{kFrame}};
    float value = 0;
    std::vector<std::string> log;
    // Reads the start from value when the tween starts, not when this is called, so a test may
    // change value in between. The closures hold this, so they are valid while the fixture lives.
    Tween FloatTo(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, FloatTweenMovesLinearlyAndEndsExactlyOnceWithItsCallbacksInOrder) {
    value = 2;
    // Two OnComplete calls add up and do not replace each other. The first one logs the value to
    // show that the end has already been written when callbacks run.
    Tween t = FloatTo(10, 1.0f).OnComplete([&] { log.push_back("a:" + std::to_string(value)); }).OnComplete([&] { log.push_back("b"); });
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(value, 2) << "nothing moves before the first tween step";
    // Half of the second has passed: 2 + (10 - 2) * 0.5 = 6.
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(value, 6);
    // Seven of eight frames are done, so the callbacks must still be silent; the next frame ends
    // the tween.
    host.StepFrames(3);
    EXPECT_TRUE(log.empty());
    host.StepFrame();
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(log, (std::vector<std::string>{"a:10.000000", "b"}));
    host.StepFrames(3);
    EXPECT_EQ(log.size(), 2u) << "callbacks run once";
}

TEST_F(TweenTest, NamedEaseShapesTheValue) {
    // The later SetEase replaces the linear one from FloatTo. At half time OutQuad gives 1 - (1 -
    // 0.5)^2 = 0.75.
    FloatTo(1, 1.0f).SetEase(Ease::OutQuad);
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    Tween t = FloatTo(10, 0.5f).SetDelay(0.25f);
    host.StepFrame();
    value = 6;  // changed during the delay: the tween starts from here
    // This frame uses up the 0.25 s delay exactly, so the tween reads 6 as its start and has made
    // no progress yet.
    host.StepFrame();
    EXPECT_EQ(value, 6);
    // Half of the 0.5 s duration: 6 + (10 - 6) * 0.5 = 8. A start read at creation would give 5.
    host.StepFrames(2);
    EXPECT_FLOAT_EQ(value, 8);
    host.StepFrames(2);
    EXPECT_EQ(value, 10);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, SpeedBasedReadsTheDurationAsUnitsPerSecond) {
    value = 0;
    Tween t = FloatTo(4, 8.0f).SetSpeedBased();  // 4 units at 8 per second: half a second
    host.StepFrames(2);
    EXPECT_FLOAT_EQ(value, 2);
    // The distance is known once the start has been read, so the duration is checked after
    // stepping: 4 / 8 = 0.5 s.
    EXPECT_FLOAT_EQ(t.Duration(), 0.5f);
    host.StepFrames(2);
    EXPECT_TRUE(t.IsComplete());
}

TEST_F(TweenTest, ScaledClockByDefaultRealTimeOnRequest) {
    float real = 0;
    Tween scaled = FloatTo(1, 1.0f);
    Tween unscaled = Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1, 1.0f).SetEase(Ease::Linear).SetRealTime();
    // A zero scale freezes the scaled clock while frames still take real time, so the second tween
    // gets 4 * 0.125 = 0.5 s and the first gets nothing.
    Time::setTimeScale(0);
    host.StepFrames(4);
    EXPECT_EQ(value, 0);
    EXPECT_FLOAT_EQ(real, 0.5f);
    EXPECT_TRUE(scaled.IsPlaying());
    EXPECT_TRUE(unscaled.IsPlaying());
}

TEST_F(TweenTest, ZeroDurationEndsAtTheFirstStep) {
    // A zero duration is a valid argument: the first step writes the end and runs the callback.
    Tween t = FloatTo(3, 0).OnComplete([&] { log.push_back("done"); });
    host.StepFrame();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompletionJumpsToTheEnd) {
    Tween stopped = FloatTo(8, 1.0f).OnComplete([&] { log.push_back("stopped"); });
    host.StepFrames(4);
    stopped.Kill();
    EXPECT_TRUE(stopped.IsKilled());
    // One more second would have finished the tween, so a value still at 4 shows that it really
    // stopped.
    host.StepFrames(8);
    EXPECT_FLOAT_EQ(value, 4);

    Tween completed = FloatTo(20, 1.0f).OnComplete([&] { log.push_back("completed"); });
    // No frame runs between creation and kill, so the end value and the callback both come from
    // inside this call.
    completed.Kill(true);  // not started yet: reads its start, then writes its end
    EXPECT_EQ(value, 20);
    EXPECT_TRUE(completed.IsComplete());
    // The missing "stopped" entry shows that a plain kill runs no completion callback.
    EXPECT_EQ(log, std::vector<std::string>{"completed"});
}

TEST_F(TweenTest, KillingEmptyEndedOrKilledHandlesDoesNothing) {
    // A default handle refers to no tween, and both kinds of kill accept it.
    Tween empty;
    EXPECT_EQ(empty.state(), TweenState::None);
    empty.Kill();
    empty.Kill(true);
    Tween done = FloatTo(1, 0);
    host.StepFrame();
    // The first ending decides the state: killing a completed tween leaves it complete.
    done.Kill();
    EXPECT_TRUE(done.IsComplete());
    Tween killed = FloatTo(5, 1.0f).OnComplete([&] { log.push_back("x"); });
    killed.Kill();
    // The tween is already killed, so asking for completion neither jumps to 5 nor runs the
    // callback; value keeps the 1 written by done.
    killed.Kill(true);
    EXPECT_TRUE(killed.IsKilled());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = FloatTo(1, 1.0f);
    host.StepFrames(2);
    t.Pause();
    // These four frames pass while paused and must not count, so after resuming two more frames
    // give 0.25 + 0.25 = 0.5.
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    host.StepFrames(2);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, InvalidArgumentsThrow) {
    auto get = [] { return 0.0f; };
    auto set = [](float) {};
    EXPECT_THROW(Tweens::To(get, set, 1, -1.0f), ArgumentOutOfRangeException);
    // NaN compares false with everything, so a plain "less than zero" check would not catch it.
    EXPECT_THROW(Tweens::To(get, set, 1, std::numeric_limits<float>::quiet_NaN()), ArgumentOutOfRangeException);
    // The braces make an empty function for the getter; the next line does the same for the
    // setter.
    EXPECT_THROW(Tweens::To({}, set, 1, 1.0f), ArgumentException);
    EXPECT_THROW(Tweens::To(get, std::function<void(float)>{}, 1, 1.0f), ArgumentException);
    // FloatTo has created its tween before SetDelay throws, and that tween stays active. It is the
    // one counted at the end of the test.
    EXPECT_THROW(FloatTo(1, 1).SetDelay(-0.5f), ArgumentOutOfRangeException);
    auto* o = SceneObject::Create("o");
    // The fourth argument is the number of jumps, and zero jumps is out of range.
    EXPECT_THROW(Tweens::LocalJump(o->transform(), {}, 1, 0, 1), ArgumentOutOfRangeException);
    EXPECT_EQ(TweenManager::Current().activeCount(), 1) << "only the float tween above was created";
}

TEST_F(TweenTest, TransformTweensReachTheirEnds) {
    auto* parent = SceneObject::Create("parent");
    parent->transform().setLocalPosition({10, 0, 0});
    auto* o = SceneObject::Create("o");
    o->transform().SetParent(&parent->transform(), false);
    Transform& t = o->transform();
    Quaternion q = Quaternion::Euler(0, 90, 0);
    // Move takes a world position. With the parent at x = 10, world (12, 2, 0) is local (2, 2, 0).
    // The three tweens change different parts of one transform, so they can run together.
    Tweens::Move(t, {12, 2, 0}, 0.5f);
    Tweens::LocalRotate(t, q, 0.5f);
    Tweens::Scale(t, {2, 2, 2}, 0.5f);
    host.StepFrames(4);
    // Position, rotation and scale are compared exactly, so the last step has to land on the given
    // end and not on a value that is merely close.
    EXPECT_EQ(t.position(), (Vector3{12, 2, 0}));
    EXPECT_EQ(t.localPosition(), (Vector3{2, 2, 0}));
    EXPECT_EQ(t.localRotation(), q);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, SnappingWritesWholeNumbers) {
    auto* o = SceneObject::Create("o");
    Tweens::LocalMove(o->transform(), {3, 0, -3}, 1.0f, true).SetEase(Ease::Linear);
    host.StepFrames(3);  // 0.375 of the way: (1.125, 0, -1.125)
    // -1.125 becomes -1, so the value is rounded to the nearest whole number; rounding down would
    // give -2.
    EXPECT_EQ(o->transform().localPosition(), (Vector3{1, 0, -1}));
}

TEST_F(TweenTest, LocalJumpArcsAboveThePathAndLands) {
    auto* o = SceneObject::Create("o");
    // The arc has height 2 and one jump on top of a straight path to x = 4. At half time x is 2
    // and y is at its peak; at the end y is back to 0.
    Tweens::LocalJump(o->transform(), {4, 0, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 2) << "the top of the only jump, half way";
    host.StepFrames(4);
    EXPECT_EQ(o->transform().localPosition(), (Vector3{4, 0, 0}));
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutWritingOrCallbacks) {
    auto* o = SceneObject::Create("o");
    Tween move = Tweens::LocalMove(o->transform(), {5, 0, 0}, 1.0f).OnComplete([&] { log.push_back("move"); });
    auto* owner = SceneObject::Create("owner");
    int writes = 0;
    // The setter does not touch owner; SetTarget alone ties the life of this tween to that object.
    Tween f = Tweens::To([] { return 0.0f; }, [&](float) { ++writes; }, 1, 1.0f).SetTarget(owner).OnComplete([&] { log.push_back("f"); });
    // One frame lets both tweens start and write, so the count taken next can show that no write
    // follows the destruction.
    host.StepFrame();
    int before = writes;
    Object::DestroyImmediate(o);
    Object::DestroyImmediate(owner);
    // 1.25 s runs past both planned ends, where a live tween would have called its callback.
    host.StepFrames(10);
    EXPECT_TRUE(move.IsKilled());
    EXPECT_TRUE(f.IsKilled());
    EXPECT_EQ(writes, before);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, KillByTargetTakesOnlyThatTargetsTweens) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    Tween a1 = Tweens::LocalMove(a->transform(), {1, 0, 0}, 1.0f);
    Tween a2 = Tweens::Scale(a->transform(), {3, 3, 3}, 1.0f);
    Tween b1 = Tweens::LocalMove(b->transform(), {1, 0, 0}, 1.0f);
    // A float tween has no target by itself; setting one puts it in the group that the kill below
    // takes, hence 3 and not 2.
    Tween f = FloatTo(1, 1.0f).SetTarget(&a->transform());
    host.StepFrame();
    EXPECT_EQ(Tweens::Kill(&a->transform(), true), 3);
    EXPECT_EQ(a->transform().localScale(), (Vector3{3, 3, 3}));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(a1.IsComplete() && a2.IsComplete() && f.IsComplete());
    EXPECT_TRUE(b1.IsPlaying());
    // The tweens of a have already ended, so nothing is left to kill and the count is 0.
    EXPECT_EQ(Tweens::Kill(&a->transform()), 0);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensInsideTheStep) {
    Tween other = FloatTo(100, 10.0f);
    Tween later;
    float second = 0;
    // The zero duration makes this callback run inside the very first step, while the long tween
    // is still active.
    Tween first = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0).OnComplete([&] {
        other.Kill();
        later = Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1, 0);
    });
    host.StepFrame();
    EXPECT_TRUE(other.IsKilled());
    EXPECT_TRUE(later.IsPlaying()) << "a tween made inside the step first advances at the next one";
    // The second step ends the zero-length later tween, which leaves the manager with no active
    // tweens.
    host.StepFrame();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(TweenManager::Current().activeCount(), 0);
}

TEST_F(TweenTest, SettersMayKillPauseAndCreateTweensOfTheSameKindMidStep) {
    // Three tweens whose setters share one type are written together: the first one's setter kills
    // the third, pauses the second and starts a fourth, all inside the same step.
    float v[4] = {0, 0, 0, 0};
    // The setters read these handles by reference, and no setter runs before a frame is stepped,
    // so the array is filled in time.
    Tween t[4];
    // A std::function can be captured by reference inside its own body, which lets the first
    // setter make the fourth tween. The index is a captured value and not part of the type, so all
    // the setters share one closure type.
    std::function<Tween(int, float)> make = [&](int i, float end) {
        return Tweens::To([&v, i] { return v[i]; }, [&v, &t, &make, i](float x) {
            v[i] = x;
            // The first frame writes 0.125 and the second 0.25, so this branch is entered in the
            // second step. The IsActive check keeps it from running again once t[2] is killed.
            if (i == 0 && x >= 0.25f && t[2].IsActive()) {
                t[2].Kill();
                t[1].Pause();
                t[3] = make(3, 1);
            }
        }, end, 1.0f).SetEase(Ease::Linear);
    };
    t[0] = make(0, 1);
    t[1] = make(1, 1);
    t[2] = make(2, 1);
    host.StepFrame();  // every tween starts and writes through the slow path, one by one
    host.StepFrame();  // the batched write
    EXPECT_FLOAT_EQ(v[0], 0.25f);
    EXPECT_FLOAT_EQ(v[2], 0.125f) << "killed before its batched write";
    EXPECT_TRUE(t[2].IsKilled());
    EXPECT_TRUE(t[3].IsPlaying());
    // The pause falls in the middle of a step, so the test takes whatever v[1] holds now and asks
    // only that it stays there.
    const float held = v[1];
    // Three frames give the fourth tween 3 * 0.125 = 0.375, so the step that created it added no
    // progress.
    host.StepFrames(3);
    EXPECT_EQ(v[1], held) << "paused";
    EXPECT_FLOAT_EQ(v[3], 0.375f) << "the tween made mid-step first advanced at the next step";
}

TEST_F(TweenTest, RoutineWaitsForCompletionOrKill) {
    // Waits on its own tween and logs its state on resuming. Both fields must be set before the
    // routine starts, because Run uses them.
    struct Waiter : Behaviour {
        Tween tween;
        std::vector<std::string>* log = nullptr;
        // The name is taken by value, so the coroutine keeps its own copy across the wait; a
        // reference to the temporary string would dangle.
        Routine Run(std::string name) {
            co_await tween.WaitForCompletion();
            log->push_back(name + " resumed " + std::to_string(static_cast<int>(tween.state())));
        }
    };
    auto* o = SceneObject::Create("o");
    auto* completes = o->AddComponent<Waiter>();
    auto* killed = o->AddComponent<Waiter>();
    completes->log = killed->log = &log;
    completes->tween = FloatTo(1, 0.25f);
    killed->tween = FloatTo(1, 10.0f);
    completes->StartRoutine(completes->Run("completes"));
    killed->StartRoutine(killed->Run("killed"));
    host.StepFrames(2);
    EXPECT_TRUE(log.empty()) << "the tween ends in the tween step, after the routine step";
    // The third frame resumes the first waiter, one frame after its tween ended. The other waiter
    // resumes in the frame after its kill.
    host.StepFrame();
    killed->tween.Kill();
    host.StepFrame();
    // 3 and 4 are the numeric TweenState values for complete and killed, so reordering that enum
    // changes these strings.
    EXPECT_EQ(log, (std::vector<std::string>{"completes resumed 3", "killed resumed 4"}));
}

// Uses no fixture, because the host has to be destroyed in the middle of the test while the handle
// lives on.
TEST(TweenRunTest, HandlesOutliveTheRunAsKilled) {
    Tween kept;
    // Declared outside the inner scope so that the float outlives the host whose tween reads and
    // writes it.
    float v = 0;
    {
        HeadlessHost host;
        kept = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1.0f);
        host.StepFrame();
    }
    EXPECT_TRUE(kept.IsKilled());
    // Chained calls on a handle whose run is over are accepted without effect, and Kill(true) does
    // not turn killed into complete.
    kept.SetEase(Ease::InQuad).OnComplete([] {}).Kill(true);
    EXPECT_TRUE(kept.IsKilled());
}

}  // namespace
