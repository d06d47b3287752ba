// Sequences: joined and appended tweens, appended callbacks, completion and kill, and filling rules.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tweens.hpp"

using namespace Vorland::Engine;

namespace {
// Steps a headless host a known number of frames and then compares the floats, the log and the
// handle states with values worked out by hand. To makes linear tweens that write straight into a
// or b, and callbacks append to log, so both progress and call order can be read back. A frame is
// 0.125 s, so 8 frames make one second. Sequences are filled before the first frame, because a
// started one refuses more content.
constexpr float kSequenceFrame = 0.125f;

// The test framework builds a fresh fixture for each test, so a, b and log start at zero and
// empty, and the host begins a new run.
struct SequenceTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{kSequenceFrame}};
    float a = 0, b = 0;
    std::vector<std::string> log;
    // The getter and setter hold v by reference, so the float must outlive the tween; the tests
    // pass fixture fields. Linear easing makes each expected value a plain fraction of the way.
    Tween To(float& v, float end, float duration) {
        return Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
    void Log(std::string s) { log.push_back(std::move(s)); }
};

TEST_F(SequenceTest, JoinedTweensRunTogetherAppendedOnesAfterThenCallbacksInOrder) {
    // Timeline: both joined tweens run from 0 to 0.5 s, "mid" sits at 0.5 s, the appended tween
    // runs from 0.5 to 1.0 s, and "end" sits at 1.0 s.
    Sequence s = Tweens::NewSequence();
    s.Join(To(a, 1, 0.5f).OnComplete([&] { Log("a done"); }))
        .Join(To(b, 2, 0.5f))
        .AppendCallback([&] { Log("mid"); })
        .Append(To(a, 3, 0.5f))
        .AppendCallback([&] { Log("end"); });
    s.OnComplete([&] { Log("sequence"); });
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // 0.25 s is half of the joined tweens: a is 1 * 0.5 and b is 2 * 0.5.
    host.StepFrames(2);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    // At 0.5 s the tween's own completion callback comes before the sequence callback placed at
    // the same time.
    host.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "mid"}));
    // 0.25 s into the appended tween: 1 + (3 - 1) * 0.5 = 2.
    host.StepFrames(2);
    EXPECT_FLOAT_EQ(a, 2.0f) << "the appended tween starts from where the first one ended";
    host.StepFrames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "mid", "end", "sequence"}));
}

TEST_F(SequenceTest, KillWithCompletionJumpsToTheEndWithoutCallbacksInside) {
    auto* o = SceneObject::Create("o");
    Sequence s = Tweens::NewSequence();
    Tween inner = To(a, 4, 1.0f).OnComplete([&] { Log("inner"); });
    // The move joins at time 0, while the tween of b is appended and would begin at 1.0 s.
    s.Join(inner).Join(Tweens::LocalMove(o->transform(), {1, 2, 3}, 1.0f)).Append(To(b, 7, 1.0f)).AppendCallback([&] { Log("appended"); });
    s.OnComplete([&] { Log("own"); });
    // Only 0.25 s of 2 s has passed, so b has not begun moving when the kill must still bring it
    // to 7.
    host.StepFrames(2);
    s.Kill(true);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(o->transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(log, std::vector<std::string>{"own"});
    EXPECT_TRUE(s.IsComplete());
    EXPECT_TRUE(inner.IsComplete());
    // 2.5 s is longer than the whole sequence, so a callback that was merely postponed would show
    // up in the log.
    host.StepFrames(20);
    EXPECT_EQ(log, std::vector<std::string>{"own"});
}

TEST_F(SequenceTest, KillWithoutCompletionStopsEverythingInside) {
    Sequence s = Tweens::NewSequence();
    Tween inner = To(a, 1, 1.0f);
    s.Join(inner).AppendCallback([&] { Log("appended"); });
    host.StepFrames(4);
    s.Kill();
    // 1.25 s more runs past the planned end at 1.0 s, so a tween still alive would have moved a
    // beyond 0.5.
    host.StepFrames(10);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_TRUE(inner.IsKilled());
    EXPECT_TRUE(log.empty());
    inner.Kill(true);  // a tween inside a sequence is controlled through it
    EXPECT_FLOAT_EQ(a, 0.5f);
}

TEST_F(SequenceTest, EmptySequenceCompletesAtItsFirstStepRunningItsCallbacks) {
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([&] { Log("first"); }).AppendCallback([&] { Log("second"); });
    // Callbacks take no time, so the duration stays 0, yet they wait for a step instead of running
    // while being appended.
    EXPECT_EQ(s.Duration(), 0);
    EXPECT_TRUE(log.empty());
    host.StepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, AppendedCallbackMayReplaceItsOwnSequence) {
    Sequence next;
    Sequence s = Tweens::NewSequence();
    s.Join(To(a, 1, 0.25f)).AppendCallback([&] {
        // Completing the sequence from its own callback skips the callbacks after it, which is why
        // "never" stays out of the log.
        s.Kill(true);
        next = Tweens::NewSequence();
        next.Join(To(a, 0, 0.25f)).AppendCallback([&] { Log("next"); });
    }).AppendCallback([&] { Log("never"); });
    // 0.25 s brings a to 1 and runs the replacing callback; the new sequence then needs another
    // two frames to bring a back to 0.
    host.StepFrames(2);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_TRUE(next.IsPlaying());
    host.StepFrames(2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(log, std::vector<std::string>{"next"});
}

TEST_F(SequenceTest, DelayAndIntervalsShiftTheTimeline) {
    Sequence s = Tweens::NewSequence();
    // Three waits add up: 0.25 s of sequence delay, 0.25 s of interval and 0.25 s of tween delay.
    // The tween moves from 0.75 to 1.0 s, so six frames leave a at 0 and the seventh is half way.
    s.AppendInterval(0.25f).Append(To(a, 1, 0.25f).SetDelay(0.25f));
    s.SetDelay(0.25f);
    host.StepFrames(6);
    EXPECT_EQ(a, 0);
    host.StepFrame();
    EXPECT_FLOAT_EQ(a, 0.5f);
    host.StepFrame();
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, SequenceTargetAndDestroyedTweenTargets) {
    auto* owner = SceneObject::Create("owner");
    auto* moved = SceneObject::Create("moved");
    Sequence s = Tweens::NewSequence();
    s.Join(Tweens::LocalMove(moved->transform(), {8, 0, 0}, 1.0f).SetEase(Ease::Linear)).Join(To(a, 1, 1.0f));
    // The sequence is tied to owner, not to the object moved inside it, so destroying moved ends
    // one part and not the whole.
    s.SetTarget(&owner->transform());
    host.StepFrames(2);
    Object::DestroyImmediate(moved);  // the move inside stops; the rest goes on
    host.StepFrames(6);
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(s.IsComplete());

    Sequence t = Tweens::NewSequence();
    t.Join(To(b, 1, 1.0f)).AppendCallback([&] { Log("t"); });
    t.SetTarget(&owner->transform());
    host.StepFrame();
    // The count is 1: the finished s is not counted again, and t counts as one entry.
    EXPECT_EQ(Tweens::Kill(&owner->transform()), 1);
    EXPECT_TRUE(t.IsKilled());
    EXPECT_TRUE(log.empty());
}

TEST_F(SequenceTest, FillingRulesAreChecked) {
    Sequence s = Tweens::NewSequence();
    Tween started = To(a, 1, 1.0f);
    Tween fresh = To(b, 1, 1.0f);
    s.Join(fresh);
    // One frame starts both the loose tween and s, which the "already started" and "the sequence
    // has started" checks depend on.
    host.StepFrame();
    Sequence other = Tweens::NewSequence();
    EXPECT_THROW(other.Append(started), InvalidOperationException) << "already started";
    EXPECT_THROW(other.Append(fresh), InvalidOperationException) << "already in a sequence";
    EXPECT_THROW(s.Append(To(a, 2, 1.0f)), InvalidOperationException) << "the sequence has started";
    EXPECT_THROW(other.Join(other), InvalidOperationException);
    EXPECT_THROW(other.Join(Tween{}), ArgumentException);
    // A default Sequence refers to no sequence, so filling it throws instead of creating one.
    EXPECT_THROW(Sequence{}.AppendCallback([] {}), InvalidOperationException);
}

TEST_F(SequenceTest, NestedSequencePlaysInsideItsParent) {
    Sequence inner = Tweens::NewSequence();
    inner.Append(To(a, 1, 0.25f)).Append(To(b, 1, 0.25f));
    Sequence outer = Tweens::NewSequence();
    outer.Append(inner).AppendCallback([&] { Log("outer"); });
    // The inner sequence counts with its full length, 0.25 + 0.25 s, and finishes together with
    // its parent after four frames.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    host.StepFrames(4);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(inner.IsComplete());
    EXPECT_EQ(log, std::vector<std::string>{"outer"});
}

}  // namespace
