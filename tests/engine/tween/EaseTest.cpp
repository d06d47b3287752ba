// Named eases and keyframed curves: end points, known values, overshoot, and curve evaluation.
#include <gtest/gtest.h>
#include "engine/tween/AnimationCurve.hpp"
#include "engine/tween/Ease.hpp"

using namespace Vorland::Engine;

// Evaluates eases and curves at chosen points and compares the results with values that can be
// worked out by hand. Eases are walked by number from 0 to EaseCount - 1, so a new one falls under
// the end-point and name checks as soon as the count includes it. A number outside that range
// still evaluates, as a linear ease.
TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (int32_t i = 0; i < EaseCount; ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(e, 0.0f), 0.0f, 1e-6f) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1.0f), 1.0f, 1e-6f) << EaseName(e);
        EXPECT_STRNE(EaseName(e), "");
    }
    EXPECT_STREQ(EaseName(static_cast<Ease>(EaseCount)), "");
    EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(-3), 0.3f), 0.3f) << "an unknown value eases linearly";
}

TEST(EaseTest, KnownValues) {
    struct Case { Ease ease; float p; float expected; };
    // InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, OutSine at 1/3 is the sine of 30 degrees, and
    // InExpo at 0.5 is 2^-5 = 0.03125. The InOut eases at 0.5 show that their two halves meet in
    // the middle.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::InOutExpo, 0.5f, 0.5f},
        {Ease::OutCirc, 1.0f, 1.0f},
        {Ease::InOutCirc, 0.5f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.p), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.p;
}

TEST(EaseTest, BackAndElasticOvershoot) {
    // These results lie outside 0 to 1, so an Evaluate that clamped its output would fail here.
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(AnimationCurveTest, EvaluatesBetweenKeysAndClampsOutside) {
    AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(9.0f), 4.0f);
    AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // With s = 0.25 this is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.25f), 0.15625f) << "flat tangents: 3s^2 - 2s^3";
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurveTest, KeysAreKeptInTimeOrderAndInfiniteTangentsStep) {
    AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(c.keys().front().time, 0);
    // Returns the index of the new key: 0.5 falls between the keys at 0 and 1.
    EXPECT_EQ(c.AddKey(0.5f, 5), 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5);
    // The infinite tangent on the first key holds its value 0 until the key at 1, where a finite
    // one would give a gradual rise.
    AnimationCurve step({{0, 0, 0, INFINITY}, {1, 1, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.7f), 0.0f);
}
