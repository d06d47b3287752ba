// Tween settings: delay always, exactly one easing source, speed-based mode only switched on.
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/motion/BaseTweenSettings.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Snapshotting;

namespace {
// Applies BaseTweenSettings to tweens over a plain float and reads the effect from the tween
// handle or from the stepped value. The host advances 0.125 s per step, so 4 steps are 0.5 s. The
// settings must be filled before ApplySettings, which carries them over to the tween it is given.
struct BaseTweenSettingsTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{0.125f}};
    float value = 0;
    BaseTweenSettings settings;
    Tween Make(float end, float duration) {
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
};

TEST_F(BaseTweenSettingsTest, DefaultRecordSetsNoDelayAndTheZeroEaseAndReturnsTheSameTween) {
    EXPECT_EQ(settings.Duration, 0);
    // The delay of 0.5 and the OutQuad ease differ from the record's zero values, so the checks
    // below can see both being overwritten.
    Tween t = Make(1, 1.0f).SetDelay(0.5f);
    ASSERT_EQ(t.GetEase(), Ease::OutQuad);
    Tween back = settings.ApplySettings(t);
    EXPECT_TRUE(back == t);
    EXPECT_EQ(t.Delay(), 0) << "the delay is set also when it is 0";
    EXPECT_EQ(t.GetEase(), Ease::Linear);
    EXPECT_FALSE(t.IsSpeedBased());
    EXPECT_TRUE(t.IsPlaying()) << "neither started again nor killed";
}

TEST_F(BaseTweenSettingsTest, CustomCurveReplacesTheNamedEase) {
    BaseTweenSettingsFields::customCurve(settings) = true;
    BaseTweenSettingsFields::ease(settings) = Ease::InQuad;
    BaseTweenSettingsFields::curve(settings) = AnimationCurve::Linear(0, 0, 1, 1);
    BaseTweenSettingsFields::delay(settings) = 0.25f;
    settings.ApplySettings(Make(1, 1.0f));
    host.StepFrames(2);
    EXPECT_EQ(value, 0) << "still in the delay";
    // Six steps make 0.75 s; less the 0.25 s delay, half of the one-second tween has run. The
    // linear curve gives 0.5 there, InQuad would give 0.25.
    host.StepFrames(4);
    EXPECT_FLOAT_EQ(value, 0.5f) << "the linear curve, not InQuad";
}

TEST_F(BaseTweenSettingsTest, SpeedBasedIsSwitchedOnButNeverOff) {
    Tween t = Make(4, 8.0f).SetSpeedBased();
    // speedBased is still false in the record here, and that leaves the tween's own switch alone.
    settings.ApplySettings(t);
    EXPECT_TRUE(t.IsSpeedBased());
    BaseTweenSettingsFields::speedBased(settings) = true;
    Tween u = settings.ApplySettings(Make(4, 8.0f));
    EXPECT_TRUE(u.IsSpeedBased());
    // Speed-based, 8 means units per second: 4 / 8 = 0.5 s, or 4 steps. Taken as a duration it
    // would need 64.
    host.StepFrames(4);
    EXPECT_TRUE(u.IsComplete()) << "4 units at 8 per second";
}

}  // namespace
